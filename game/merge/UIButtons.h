#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

// The merge panel's actions: buy an archer (coins, else a rewarded ad), start the battle, switch
// the projectile in battle, save the board.
class UIButtons final : public engine::Component {
public:
    engine::Handle<engine::Button> buyButton;  // not pressable while a purchase ad is on screen
    bool reciveAd = false;

    void BuyUnit();
    void StartGame();
    void ChangeSelection(int i);
    void SaveUnits();

private:
    engine::Coroutine StageAfterFrame();
};

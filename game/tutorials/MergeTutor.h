#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Button;
}

// The second level teaches the board: buy two archers, then merge them. Finishing it ends the
// merge tutorial for good.
class MergeTutor final : public InitObject {
public:
    engine::Handle<engine::GameObject> tutorBuy;    // asks to buy an archer
    engine::Handle<engine::GameObject> tutorMerge;  // asks to merge two archers
    engine::Handle<engine::Button> startGameB;
    engine::Handle<engine::Button> buyB;

    void StartObject() override;

private:
    engine::Coroutine Sequence();
};

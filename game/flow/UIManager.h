#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"

// Settles the end of a level: the only caller of GameManager::OnLevelEnd, keeper of the win and
// lose windows and of the preference changes that select the next level.
class UIManager final : public InitObject {
public:
    static inline engine::Handle<UIManager> Instance;

    engine::Handle<engine::GameObject> deathUI;
    engine::Handle<engine::GameObject> winUI;
    engine::Handle<engine::GameObject> coinsAdd;
    engine::Handle<engine::GameObject> chestWindow;  // the key chest screen
    std::string coinsText;  // the coins-earned label's text
    Template::Tweaks::Event<> OnEnd;
    bool winStarted = false;

    void Awake() override;
    void StartObject() override;
    void UpdateObject() override {}

    void Win();
    void Loose();
    void OnNextButtonCalculations();
    void DrawCoins();
    void DrawCoins(int earned);
    void NextAds();
    void NextLevel();
    bool OpenChests();
    void Restart();
    void RestartOnly();

private:
    engine::Coroutine ShowWinWindowLater();
};

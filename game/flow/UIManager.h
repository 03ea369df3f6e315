#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine
class UIAnimate;
class UIWeaponEnabler;

// Settles the end of a level: the only caller of GameManager::OnLevelEnd, keeper of the level
// text, the win and lose windows, the coins-earned label, the input locker and of the preference
// changes that select the next level.
class UIManager final : public InitObject {
public:
    static inline engine::Handle<UIManager> Instance;

    engine::Handle<engine::Text> levelCount;
    engine::Handle<engine::GameObject> deathUI;
    engine::Handle<engine::GameObject> winUI;
    engine::Handle<engine::GameObject> coinsAdd;  // a Text among its children shows the amount
    engine::Handle<UIAnimate> tapToPlay;
    engine::Handle<UIWeaponEnabler> weaponOpener;
    engine::Handle<engine::GameObject> cheatButton;
    engine::Handle<engine::Button> nextBtn;
    engine::Handle<engine::RectTransform> lockerUI;
    engine::Handle<engine::GameObject> chestWindow;  // the key chest screen
    Template::Tweaks::Event<> OnEnd;
    bool winStarted = false;

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;
    void UpdateObject() override {}

    void Win();
    void Loose();
    void OnNextButtonCalculations();
    void DrawCoins();
    void DrawCoins(int earned);
    void NextAds(engine::Button* btn);
    void NextLevel();
    bool OpenChests();
    void Restart();
    void RestartOnly();
    void UpdateLevelText(int32_t lang);
    void DisableLocker();
    void OpenOptions();

private:
    engine::Coroutine ShowWinWindowLater();
};

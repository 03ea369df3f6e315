#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class Animator;
class Image;
}  // namespace engine
class DailyMissions;
class UIMissionCoinExplode;
class WindowAnimations;

// The missions window's chest: its bar empties as the set's quests are claimed, and with the
// last one it opens and pays the set's reward, once.
class UIChest final : public engine::Component {
public:
    static inline engine::Handle<UIChest> Instance;

    engine::Handle<WindowAnimations> window;
    engine::Handle<UIMissionCoinExplode> explode;
    engine::Handle<engine::Animator> finalAnimation;
    engine::Handle<engine::Animation> finalAnimationUI;
    engine::Handle<engine::Image> bar;
    engine::Handle<DailyMissions> missions;

    void Awake() override;
    void OnDestroy() override;

    // The quests claimed when this call paid or animated, else 0.
    int UpdateBar(DailyMissions& set);
    void JumpAnimation();
    void OpenAnimation();
    void ResetAnimation();
    void OpenWithoutAnimation();
};

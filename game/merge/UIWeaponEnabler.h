#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/save/GameDataObject.h"

namespace engine {
class Animation;
class Image;
struct Sprite;
}  // namespace engine

// One weapon that unlocks after a number of completed levels.
struct WeaponEnabler {
    const engine::Sprite* sprite = nullptr;  // the weapon's picture
    engine::Handle<engine::GameObject> button;  // its button in battle
    int openLevel = 0;
    GameDataObject::TutorialLevels::TutorType tutorialName = GameDataObject::TutorialLevels::TutorType::BombTutorial;
};

// The progress toward the next weapon: a bar filled by completed levels, an unlock animation at
// the end of a level, the first weapon's button once it is unlocked, and the weapon's tutorial
// level chosen on the level that completes the unlock.
class UIWeaponEnabler final : public InitObject {
public:
    struct Clip {
        std::string name;
        float length = 1;
    };

    std::vector<WeaponEnabler> enabler;  // in unlock order
    engine::Handle<engine::GameObject> holder;
    engine::Handle<engine::GameObject> luchi;
    engine::Handle<engine::Image> back;
    engine::Handle<engine::Image> forward;
    float delay = 0.5f;  // seconds before the bar moves
    float time = 0;
    int level = -1;
    int current = -1;
    engine::Handle<engine::Animation> animation;
    Clip animationClips[2] = {{"OpenPanel", 1}, {"OpenPanel2", 1}};

    void Awake() override;
    void StartObject() override;
    void UpdateObject() override;

    void Enable();
    void EnableChangeLevel();
    void TurnCheck();
    float Progress() const;  // level / openLevel of the next weapon, clamped to [0, 1]
};

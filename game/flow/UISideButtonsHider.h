#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
}

// The side buttons (missions and the like) exist from level number minLevel + 1 on; on that
// first level the missions button presents itself with its "MissionButton" clip.
class UISideButtonsHider final : public engine::Component {
public:
    int minLevel = 6;
    engine::Handle<engine::Animation> buttonQuestsAnim;

    void Awake() override;
};

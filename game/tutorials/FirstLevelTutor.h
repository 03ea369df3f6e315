#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

// The first level is played without the merge buttons: they are moved out of sight.
class FirstLevelTutor final : public engine::Component {
public:
    engine::Handle<engine::RectTransform> buttons;  // the merge buttons

    void Start() override;
};

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A button of the chest screen that pops in whenever it shows.
class ButtonStart final : public engine::Component {
public:
    void OnEnable() override;

private:
    engine::Vector3 scale{1, 1, 1};
    bool scaleKnown = false;
};

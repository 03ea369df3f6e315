#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/InitObject.h"

// Turns its object smoothly towards a target, keeping the depth and distance it saw when enabled.
class SmoothLookAt final : public InitObject {
public:
    engine::Handle<engine::Transform> target;
    float speed = 1;
    engine::Vector3 pos{0, 0, 0};  // the target's position when this was enabled

    void Awake() override;
    void OnEnable() override;
    void UpdateObject() override;
};

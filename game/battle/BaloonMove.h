#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// Glides its object to a point when the level starts.
class BaloonMove final : public engine::Component {
public:
    engine::Handle<engine::Transform> point;
    float time = 1;  // seconds

    void Start() override;
};

#pragma once
#include "engine/core/Math.h"
#include "game/flow/InitObject.h"

// Spins a bomb about a random axis while it flies.
class BombRotator final : public InitObject {
public:
    engine::Vector3 axis{0, 0, 0};

    // The frame step sleeps while the bomb is off: pooled bombs wait by the hundred.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void UpdateObject() override;
};

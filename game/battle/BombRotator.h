#pragma once
#include "engine/core/Math.h"
#include "game/flow/InitObject.h"

// Spins a bomb about a random axis while it flies.
class BombRotator final : public InitObject {
public:
    engine::Vector3 axis{0, 0, 0};

    void Awake() override;
    void Start() override;
    void UpdateObject() override;
};

#pragma once
#include "engine/core/Math.h"
#include "game/flow/InitObject.h"

// The battle camera. Stand-in until the battle lands.
class CameraFollow final : public InitObject {
public:
    engine::Vector3 globalOffcet{0, 0, 0};
};

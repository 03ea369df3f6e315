#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

// The battle camera. Stand-in until the battle lands.
class CameraFollow final : public InitObject {
public:
    static inline engine::Handle<CameraFollow> Instance;
    engine::Vector3 globalOffcet{0, 0, 0};
    void SetParticles() {}
};

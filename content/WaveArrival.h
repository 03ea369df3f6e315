#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

// The arrival of a reinforcement wave: the wave is built where it comes from and glides to its
// place; the wave's animator speed (set when the wave is sent) scales the glide.
class WaveArrival final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    engine::Vector3 place{0, 0, 0};  // local position the wave ends at
    float duration = 1.5f;           // seconds at speed 1

    void Start() override;
};

/*
 * Turns off contact between pairs of physics layers in one pass; pairs not listed here are left as
 * the engine has them.
 */
#include "content/Layers.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace content {

void SetupPhysicsLayers() {
    using engine::Physics;
    for (int l = 0; l < engine::LayerMask::LayerCount; ++l) Physics::IgnoreLayerCollision(Layers::GroundArrows, l);
    Physics::IgnoreLayerCollision(Layers::ArrowsPlayer, Layers::Player);
    Physics::IgnoreLayerCollision(Layers::AllArrows, Layers::Enemie);
    // Covers each projectile layer against itself and the other: 10-10, 10-11, 11-10 and 11-11.
    for (int a : {Layers::ArrowsPlayer, Layers::AllArrows})
        for (int b : {Layers::ArrowsPlayer, Layers::AllArrows}) Physics::IgnoreLayerCollision(a, b);
    Physics::IgnoreLayerCollision(Layers::Player, Layers::Player);
    Physics::IgnoreLayerCollision(Layers::Enemie, Layers::Enemie);
}

}  // namespace content

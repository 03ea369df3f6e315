/*
 * Eases the rotation towards a point with the target's current height but the x and z saved in
 * OnEnable, so only the target's vertical movement is followed.
 */
#include "game/battle/SmoothLookAt.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"

void SmoothLookAt::Awake() {
    RegisterUpdate();
}

void SmoothLookAt::OnEnable() {
    if (target) pos = target->position();
}

void SmoothLookAt::UpdateObject() {
    if (!isActiveAndEnabled() || !target) return;
    engine::Transform& t = transform();
    const engine::Vector3 look(pos.x, target->position().y, pos.z);
    const engine::Vector3 dir = look - t.position();
    if (glm::length(dir) < 1e-5f) return;
    // At speed 1 a 0.02 s frame covers 2% of the remaining turn.
    t.SetRotation(engine::Slerp(t.rotation(), engine::LookRotation(dir), engine::Time::deltaTime() * speed));
}

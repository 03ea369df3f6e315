/*
 * UpdateObject is registered once in Awake but left asleep; enabling the component wakes it and
 * disabling it puts it back.
 */
#include "game/battle/BombRotator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void BombRotator::Awake() {
    RegisterUpdate();
    SetUpdateAsleep(true);
}

void BombRotator::OnEnable() { SetUpdateAsleep(false); }
void BombRotator::OnDisable() { SetUpdateAsleep(true); }

void BombRotator::Start() {
    // Drawn once; its length is at most 1 and scales the spin as well.
    axis = engine::Random::insideUnitSphere();
}

void BombRotator::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    transform().Rotate(axis * 100.0f * engine::Time::deltaTime(), engine::Space::Self);
}

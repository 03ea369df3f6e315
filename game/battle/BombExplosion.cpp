/*
 * Explosion picks the crew to hurt, from the bomb's arrow or else the level's enemy, then damages
 * its archers and after that its buildings. DamageAt sets each archer's damage by distance, while
 * buildings get no amount, only a Demolish call or a push. Each pass copies its targets into a
 * scratch list of handles first and tests each handle again when its turn comes, because earlier
 * victims can change what the later ones look like.
 */
#include "game/battle/BombExplosion.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Destroyable.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/HitFeedback.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

BombExplosion::BombExplosion() {
    // Room made with the bomb, so its first blast in a battle allocates nothing.
    victims.reserve(32);
    // A blast at a building meets its parts and the projectiles stuck in them.
    if (hits.capacity() < 256) hits.reserve(256);
    if (hitObjects.capacity() < 256) hitObjects.reserve(256);
}

void BombExplosion::Awake() {
    explosionLayerMask = engine::LayerMask::GetMask({"Default", "AllArrows", "Enemie"});
}

void BombExplosion::Explosion() {
    BastionMans* crew = nullptr;
    if (arrow) {
        crew = arrow->GetMans();
    } else if (LevelManager* level = GameManager::CurrentLevel.get()) {
        if (Bastion* enemy = level->Enemy()) crew = enemy->GetMans();
    }
    // An arrow without a crew ends the blast here; the enemy crew is not tried in its place.
    if (!crew) return;
    MansExplosion(*crew);
    BuildingsExplosion(*crew);
}

float BombExplosion::DamageAt(float distance) const {
    const float r = damageRadius;
    if (!(r > 0)) return 0;  // no radius, no blast: avoids 0/0
    // With radius 1 and maxDamage 10, distance 0.25 clamps to -0.75 and gives 7.5; distance 2
    // clamps to 0 and gives exactly 0, which MansExplosion tests for.
    return maxDamage * std::fabs(engine::Mathf::Clamp(distance - r, -r, 0.0f)) / r;
}

void BombExplosion::MansExplosion(BastionMans& mans) {
    const engine::Vector3 centre = transform().position();
    // Deaths take archers out of the crew's list while we walk it.
    victims.assign(mans.arrowmans.begin(), mans.arrowmans.end());
    for (const engine::Handle<Arrowman>& handle : victims) {
        Arrowman* man = handle.get();
        if (!man) continue;
        ArrowmanData* data = man->GetData();
        if (!data) continue;
        const float damage = DamageAt(glm::distance(man->transform().position(), centre));
        if (damage == 0 || data->godMode) continue;
        // Reported before TakeDamage, while isDead still tells whether the man was alive when the
        // blast came.
        if (!data->isDead) HitFeedback::Report(*data, engine::Mathf::RoundToInt(damage), false);
        if (!data->TakeDamage(engine::Mathf::RoundToInt(damage))) continue;
        if (GameManager::GameData) {
            const engine::Vector3 force = GameManager::GameData->enventDeathForce;
            man->Death(engine::Vector2(force.x, force.y));
        } else {
            man->Death();
        }
    }
}

void BombExplosion::BuildingsExplosion(BastionMans& mans) {
    // A null bastion fails the cast too, so only an enemy crew's buildings are hit.
    if (!dynamic_cast<Enemy_Bastion*>(mans.GetBastion())) return;
    const engine::Vector3 centre = transform().position();
    // With the default 3, the sphere sweeps 3 units down and so covers from 3 above the centre to
    // 6 below it.
    engine::Physics::SphereCastAll(hits, centre, destructionRadius, engine::Vector3(0, -1, 0), destructionRadius,
                                   explosionLayerMask);
    // Hit objects can be knocked loose (and re-parented) by an earlier hit of this loop.
    hitObjects.clear();
    for (const engine::RaycastHit& hit : hits) hitObjects.emplace_back(hit.transform);
    for (const engine::Handle<engine::Transform>& handle : hitObjects) {
        engine::Transform* hitTransform = handle.get();
        if (!hitTransform) continue;
        // A part's building is its grandparent. Many parts of one building can be hit, but
        // Demolish clears canBoom, so the repeats do nothing. Parts it has just detached have no
        // parent when their turn comes and take the push below.
        if (engine::Transform* parent = hitTransform->parent()) {
            if (engine::Transform* building = parent->parent())
                if (Destroyable* destroyable = building->GetComponent<Destroyable>())
                    destroyable->Demolish(centre);
        } else if (engine::Rigidbody* body = hitTransform->GetComponent<engine::Rigidbody>()) {
            body->AddExplosionForce(1000, centre, 10);
        }
    }
    hitObjects.clear();  // no handles kept past the blast
}

/*
 * Looks up projectile templates and cooldowns in a nested table, bullet id first and weapon type
 * second. GetBullet rejects a bad index with an error and null, while GetCooldown falls back
 * without logging. Awake publishes the object through Instance.
 */
#include "game/battle/SelectedBullet.h"

#include <string>

#include "engine/core/Log.h"

void SelectedBullet::Awake() {
    Instance = this;
}

const engine::Template* SelectedBullet::GetBullet(int id, int type) const {
    if (id < 0 || id >= static_cast<int>(bullets.size()) || type < 0 ||
        type >= static_cast<int>(bullets[static_cast<size_t>(id)].bulletTypes.size())) {
        engine::Log::Error("SelectedBullet: no projectile for bullet " + std::to_string(id) +
                           ", weapon type " + std::to_string(type));
        return nullptr;
    }
    const engine::Template* t = bullets[static_cast<size_t>(id)].bulletTypes[static_cast<size_t>(type)].arrow;
    if (!t)
        engine::Log::Error("SelectedBullet: projectile template missing for bullet " + std::to_string(id) +
                           ", weapon type " + std::to_string(type));
    return t;
}

float SelectedBullet::GetCooldown(int id, int type) const {
    if (id < 0 || id >= static_cast<int>(bullets.size())) return 0;
    const std::vector<Bullet>& types = bullets[static_cast<size_t>(id)].bulletTypes;
    // Must come before the fallback, which reads entry 0: with two types, type 5 becomes 0, but an
    // empty list has no entry to read.
    if (types.empty()) return 0;
    if (type < 0 || type >= static_cast<int>(types.size())) type = 0;
    return types[static_cast<size_t>(type)].cooldown;
}

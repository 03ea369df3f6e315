#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// The look of one projectile kind in an archer's hands.
struct WeaponVisuals {
    engine::Handle<engine::GameObject> weapon;
    int layer = 0;          // animation layer
    std::string animation;  // animation state played on `layer`
};

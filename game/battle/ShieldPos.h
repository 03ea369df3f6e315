#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// An anchor the shield moves to: a parent and a local pose under it.
struct ShieldPos {
    engine::Handle<engine::Transform> parent;
    engine::Vector3 localPos{0, 0, 0};
    engine::Vector3 localRot{0, 0, 0};  // Euler angles, degrees
};

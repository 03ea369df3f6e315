#pragma once
// Internal to engine/physics: conversions between the engine's glm types and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace engine {

inline btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 Gl(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion Gl(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine

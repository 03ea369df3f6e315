/*
 * Ties colliders to PhysicsWorld through their lifecycle: a serial number at construction,
 * Register on Awake, Enlist on enabling and Unregister on destruction. The concrete types turn
 * their fields into a ColliderShape, and attachedRigidbody finds the owning body through a cache.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() : serialNo(PhysicsWorld::Get().NextColliderSerial()) {}

Collider::~Collider() { PhysicsWorld::Get().Unregister(*this); }

void Collider::Awake() { PhysicsWorld::Get().Register(*this); }

void Collider::OnEnable() { PhysicsWorld::Get().Enlist(*this); }

void Collider::OnDestroy() { PhysicsWorld::Get().Unregister(*this); }

// The epoch is compared before cachedBody is dereferenced, and that order matters: a freed body is
// never touched. A null answer is cached too, so a static collider doesn't search on every call.
Rigidbody* Collider::attachedRigidbody() const {
    const PhysicsWorld& w = PhysicsWorld::Get();
    const uint32_t hierarchy = transform().hierarchyVersion();
    // The epoch moves when any body is made or freed, so a matching one means cachedBody is alive.
    if (cachedBodyEpoch != w.BodyEpoch() || cachedHierarchy != hierarchy || (cachedBody && cachedBody->IsDestroying())) {
        cachedBody = gameObject().GetComponentInParent<Rigidbody>(true);
        cachedBodyEpoch = w.BodyEpoch();
        cachedHierarchy = hierarchy;
    }
    return cachedBody;
}

ColliderShape BoxCollider::Shape() const {
    // Fields a kind doesn't set keep their defaults, so they never make two shapes of that kind
    // compare unequal.
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace engine

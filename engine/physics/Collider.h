#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Rigidbody;
struct ColliderState;

// The other side of a new solid contact, as seen by one side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its rigid body, or null for a static collider
    GameObject* gameObject = nullptr;  // the rigid body's object if any, else the collider's
    Transform* transform = nullptr;    // likewise
    Vector3 relativeVelocity{0};       // the other side's velocity minus ours, before the step
    Vector3 point{0};                  // world point of the contact
};

// Plain description of a collider's shape in its object's local frame, before scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{0};
    Vector3 size{1};  // box edges
    float radius = 0.5f;
    float height = 2;   // capsule, end to end
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

// A shape on an object. It belongs to the nearest rigid body at or above its object; with none
// it is static. The object's layer is its layer and its lossy scale scales it.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;  // reports trigger contacts and pushes nothing

    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape Shape() const = 0;
    uint32_t serial() const { return serialNo; }  // creation order since the last reset

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    Collider();

private:
    friend class PhysicsWorld;
    std::unique_ptr<ColliderState> state;
    uint32_t serialNo = 0;
    // attachedRigidbody's answer, kept until this object is reparented or bodies come or go.
    mutable Rigidbody* cachedBody = nullptr;
    mutable uint64_t cachedBodyEpoch = 0;
    mutable uint32_t cachedHierarchy = 0;
};

class BoxCollider final : public Collider {
public:
    Vector3 center{0};
    Vector3 size{1};
    ColliderShape Shape() const override;
};

class SphereCollider final : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    ColliderShape Shape() const override;
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // 0 x, 1 y, 2 z
    ColliderShape Shape() const override;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct BodyState;

enum class ForceMode {
    Force,           // newtons, over the next step
    Impulse,         // newton-seconds, now
    VelocityChange,  // m/s, now, whatever the mass
    Acceleration,    // m/s², over the next step, whatever the mass
};

// A body moved by the physics world. Dynamic bodies drive their transform (the pose is written
// back after each step; moving the transform by hand teleports the body); kinematic bodies follow
// their transform. Settings are plain fields read at each step and before each operation.
// Switched off (SetEnabled(false)), a body leaves the world with its solid colliders until it is
// switched on again, keeping its settings and its Bullet side: a pooled projectile lands and
// flies again with the one body.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;             // kg
    float drag = 0;             // per second: velocity shrinks by 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;  // likewise for the spin
    bool useGravity = true;
    bool isKinematic = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);  // ignored while kinematic
    Vector3 angularVelocity() const;     // radians per second, world axes
    void SetAngularVelocity(const Vector3& w);

    // All of these do nothing on a kinematic body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `explosionPosition` through the centre of mass, scaled by
    // 1 - distance / radius and nothing at or beyond the radius. A body exactly at the centre is
    // pushed straight up.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           ForceMode mode = ForceMode::Force);

    Vector3 position() const;  // the object's world position
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

private:
    friend class PhysicsWorld;
    BodyState& Ready() const;  // the body, brought up to date with the fields
    std::unique_ptr<BodyState> state;
    uint32_t serial = 0;
    bool awake = false;  // its transform is a stamp boundary
};

}  // namespace engine

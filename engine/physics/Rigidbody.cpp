/*
 * Gives a rigid body its script-side face, while the Bullet body itself lives in a BodyState kept
 * by PhysicsWorld. Calls that change motion first go through Ready, which has the world refresh
 * that state from the current fields and colliders, and then act on the Bullet body directly.
 * Plain getters skip the refresh and fall back to zero or false while no state exists. Lifecycle
 * callbacks keep the world's lists in step, and creation, Awake and destruction also advance its
 * body epoch so that colliders look their body up again.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() : serial(PhysicsWorld::Get().NextBodySerial()) {
    PhysicsWorld::Get().BodiesChanged();
}

Rigidbody::~Rigidbody() {
    PhysicsWorld::Get().Unregister(*this);
    PhysicsWorld::Get().BodiesChanged();
}

void Rigidbody::Awake() {
    // The body collects the colliders below it by itself; its bones' poses are nothing to the body above.
    transform().SetStampBoundary(true);
    awake = true;
    PhysicsWorld::Get().Register(*this);
    PhysicsWorld::Get().BodiesChanged();
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Enlist(*this); }

void Rigidbody::OnDisable() {
    // Switched off itself; an object going inactive leaves at the next step, as it always has.
    if (!enabled()) PhysicsWorld::Get().Leave(*this);
}

void Rigidbody::OnDestroy() {
    transform().SetStampBoundary(false);
    awake = false;
    PhysicsWorld::Get().Unregister(*this);
    PhysicsWorld::Get().BodiesChanged();
}

BodyState& Rigidbody::Ready() const {
    // The world owns the Bullet side; bringing it up to date changes nothing a caller can see.
    return PhysicsWorld::Get().Refresh(const_cast<Rigidbody&>(*this));
}

Vector3 Rigidbody::velocity() const {
    return state ? Gl(state->body->getLinearVelocity()) : Vector3(0);
}

// Ignored on a kinematic body. Activation is forced because Bullet does not integrate a sleeping
// body, so a new velocity alone would not move it.
void Rigidbody::SetVelocity(const Vector3& v) {
    BodyState& s = Ready();
    if (s.kinematic) return;
    s.body->setLinearVelocity(Bt(v));
    s.body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return state ? Gl(state->body->getAngularVelocity()) : Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    BodyState& s = Ready();
    if (s.kinematic) return;
    s.body->setAngularVelocity(Bt(w));
    s.body->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    BodyState& s = Ready();
    if (s.kinematic) return;
    btRigidBody& b = *s.body;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying by it first cancels out: 3 m/s²
            // on a mass of 2 applies 6 N.
            b.applyCentralForce(Bt(force * s.appliedMass));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + Bt(force));
            break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    BodyState& s = Ready();
    if (s.kinematic) return;
    btRigidBody& b = *s.body;
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(Bt(torque));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(Bt(torque));
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + Bt(torque));
            break;
        case ForceMode::Acceleration: {
            const btMatrix3x3& inv = b.getInvInertiaTensorWorld();
            // Torque for a wanted angular acceleration is the inertia tensor times it, and Bullet
            // stores only the inverse. A singular inverse, as when an axis has zero inverse
            // inertia, cannot be inverted, so no torque is applied.
            if (inv.determinant() != 0) b.applyTorque(inv.inverse() * Bt(torque));
            break;
        }
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, ForceMode mode) {
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(explosionRadius > 0)) return;
    Ready();  // the centre of mass follows the colliders
    const Vector3 away = worldCenterOfMass() - explosionPosition;
    const float distance = glm::length(away);
    if (distance >= explosionRadius) return;
    // At the centre of the blast there is no direction to normalise, so the push goes straight up.
    const Vector3 direction = distance > 1e-6f ? away / distance : Vector3(0, 1, 0);
    // Falls off linearly to nothing at the radius: force 100, radius 5 and distance 2 give 100 *
    // (1 - 0.4) = 60.
    AddForce(direction * (explosionForce * (1 - distance / explosionRadius)), mode);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    const Vector3 com = state ? state->com : Vector3(0);
    // The stored centre is already unscaled, so only rotation and position apply; scaling it here
    // would count the scale wrongly.
    return t.position() + glm::normalize(t.rotation()) * com;
}

void Rigidbody::Sleep() {
    BodyState& s = Ready();
    if (!s.inWorld || s.kinematic) return;
    // Velocities are cleared first, so the body does not resume its old motion when woken.
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
    s.body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    BodyState& s = Ready();
    if (!s.kinematic) s.body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state && state->inWorld && !state->kinematic &&
           state->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine

/*
 * Enrols the joint with PhysicsWorld in Awake and withdraws it in both OnDestroy and the
 * destructor, so Unregister can see the same joint twice.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    PhysicsWorld::Get().Unregister(*this);
}

void CharacterJoint::Awake() {
    PhysicsWorld::Get().Register(*this);
}

void CharacterJoint::OnDestroy() {
    PhysicsWorld::Get().Unregister(*this);
}

bool CharacterJoint::IsHolding() const {
    return state && state->inWorld;
}

}  // namespace engine

#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct JointState;

// Ties the rigid body on this object to `connectedBody` at one shared point, the way a ragdoll's
// limbs hang from its trunk: they move as one figure and bend only within the limits. The joint
// takes hold once either body is dynamic, with the pose the two have at that moment as its rest;
// while both are kinematic it lets go, so an animated skeleton moves freely.
class CharacterJoint final : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Handle<Rigidbody> connectedBody;
    Vector3 anchor{0};      // the shared point, in this object's frame
    Vector3 axis{0, 1, 0};  // the twist axis, in this object's frame
    float swingLimit = 45;  // degrees the axis may tip either way
    float twistLimit = 20;  // degrees it may turn about itself either way

    void Awake() override;
    void OnDestroy() override;

    bool IsHolding() const;  // the joint acts in the physics world now

private:
    friend class PhysicsWorld;
    std::unique_ptr<JointState> state;
};

}  // namespace engine

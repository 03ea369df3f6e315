#pragma once
// Internal to engine/physics: the Bullet world behind Rigidbody, Collider and Physics.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct BodyState;

// What a Bullet collision object stands for; read by the pair filter and the contact reader.
struct ObjectTag {
    BodyState* body = nullptr;        // a rigid body's own object (its solid colliders)
    ColliderState* single = nullptr;  // a static collider, or a trigger (riding a body or not)
    uint32_t bodySerial = 0;          // the rigid body it is or rides on; 0 for static
    uint32_t layers = 0;              // layer bits of its colliders
    bool dynamic = false;             // a non-kinematic rigid body, or rides one
    bool trigger = false;
    bool collides = false;  // has a shape that may touch something
    bool operator==(const ObjectTag&) const = default;
};

// One solid collider's part of a rigid body's shape; a change in any field rebuilds the body.
struct ChildKey {
    uint32_t serial = 0;
    ColliderShape shape;
    Matrix4 local{1};  // collider frame to body frame, body scale included
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};  // the collider's lossy scale
    int layer = 0;
    bool operator==(const ChildKey&) const = default;
};

struct BodyState {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> leaves;
    std::vector<Handle<Collider>> colliders;  // child index -> collider
    std::vector<int> childLayers;
    std::vector<ChildKey> key;
    ObjectTag tag;
    bool built = false;
    bool inWorld = false;  // in the step: in Bullet's world, or moved alone
    // A dynamic body with no solid collider meets nothing: it moves alone, outside Bullet's world
    // (an arrow in flight would cost Bullet's broadphase, solver and islands at every step).
    bool alone = false;
    bool jointed = false;  // a joint ties it to another: it stays in Bullet's world
    bool kinematic = false;
    bool typed = false;  // the kinematic flag and mass have been applied once
    float appliedMass = 0;
    uint64_t epoch = 0;  // layer matrix version it was added under
    Vector3 com{0};      // centre of mass in the object's rotated, unscaled frame
    bool posed = false;  // readPos/readRot hold the transform as last set or written
    Vector3 readPos{0};
    Quaternion readRot{1, 0, 0, 0};
    Vector3 preVelocity{0};  // before the step, for contact reports
    bool activeInStep = true;  // awake when the step began, so its contacts were looked at
    bool warned = false;     // a bad mass or pose has been logged
    // What the colliders were collected under; while all of it holds, only their own fields can change.
    uint64_t collectedStructure = 0;
    uint64_t collectedStamp = 0;  // the body's transform's structure stamp
    uint64_t collectedPoses = 0;  // and its poses stamp, which matters only when not flat
    bool collectedFlat = false;   // every collider sits on the body's own object
    bool collectedSkipped = false;  // a subtree was left out for its non-finite pose
    Vector3 collectedScale{1};    // the body's lossy scale, part of every child's frame
    bool registered = false;      // in the world's list of bodies
    bool listed = false;          // in its list of bodies that may be live
    uint32_t placedVersion = 0;  // the transform's pose version when the body was last placed or written
    uint32_t finiteVersion = 0;  // the pose version last found finite
    // The drags and step the body's damping was worked out for (a pow each, so kept).
    float dampedDrag = -1, dampedAngularDrag = -1, dampedDt = -1;
    btTransform written = btTransform::getIdentity();  // Bullet's pose when last placed or written back
    float stillTime = -1;  // seconds within reach of the still pose; negative when asleep or unset
    btVector3 stillOrigin{0, 0, 0};
    btQuaternion stillRotation = btQuaternion::getIdentity();
};

struct ColliderState {
    Collider* owner = nullptr;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexShape> shape;
    ObjectTag tag;
    ColliderShape shapeKey;
    Vector3 scaleKey{1};
    int layer = 0;
    int warnedLayer = 0;  // last bad layer value logged
    bool warnedPose = false;
    bool wasTrigger = false;
    bool listed = false;  // in the world's list of colliders that may be live
    uint32_t poseVersion = 0;  // the transform's pose version `pose` was taken at
    uint32_t finiteVersion = 0;  // the pose version last found finite
    bool built = false;
    bool inWorld = false;
    uint64_t epoch = 0;
    btTransform pose = btTransform::getIdentity();
    btTransform prePose = btTransform::getIdentity();  // pose before the step, for sweeps
    float sweepThreshold = 0;                          // a step longer than this is swept, not sampled
    bool activeInStep = true;                          // as for a body
};

struct JointState {
    CharacterJoint* owner = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;  // made when the joint first takes hold
    Handle<Rigidbody> a, b;                             // the bodies it was made between
    bool inWorld = false;
    Handle<Rigidbody> own;   // the body on the joint's object, as found at ownStamp
    uint64_t ownStamp = 0;   // the object's structure stamp then
};

// The closest approach of two colliders seen in one step.
struct Touch {
    Collider* a = nullptr;
    Collider* b = nullptr;
    float distance = 0;  // negative when they overlap
    Vector3 point{0};
};
// Collider serials, lower first; a pair that turns from solid to trigger is a new contact.
struct PairKey {
    uint32_t a = 0, b = 0;
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};
struct TouchEntry {
    PairKey key;
    uint32_t order = 0;  // sighting order within the step
    Touch touch;
};

class PhysicsWorld final : public System {
public:
    static PhysicsWorld& Get();

    void FixedStep(float dt) override;
    void AfterFixedStep() override;
    void Frame() override;
    void OnObjectDestroyed(GameObject& object) override;
    void Clear() override;

    uint32_t NextBodySerial() { return ++bodySerials; }
    // Bodies came or went: colliders look their body up again.
    void BodiesChanged() { ++bodyEpoch; }
    uint64_t BodyEpoch() const { return bodyEpoch; }
    uint32_t NextColliderSerial() { return ++colliderSerials; }
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Collider& c);
    void Unregister(Collider& c);
    // A body or collider that may have come to life: the step looks at it until it is found dead
    // and out of the world again.
    void Enlist(Rigidbody& rb);
    void Enlist(Collider& c);
    // A body switched off leaves the world at the frame's end, as a destroyed one would.
    void Leave(Rigidbody& rb) { leaving.push_back(&rb); }
    void Register(CharacterJoint& j);
    void Unregister(CharacterJoint& j);

    BodyState& Refresh(Rigidbody& rb);  // brings one body up to date with its fields and colliders
    void Prepare(GameObject& root);     // states and body shapes made ahead (Physics::Prepare)
    void SyncForQuery();                // the whole scene, poses and bounds, before a query

    btDiscreteDynamicsWorld& World() { return *world; }
    static const ObjectTag* TagOf(const btCollisionObject* o);
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static int LayerOf(const btCollisionObject* o, int childIndex);
    int LayerOf(Collider& c);          // the object's layer, 0 (logged once) when out of range
    ColliderShape Shape(Collider& c);  // its shape, defaults (logged once) for non-finite numbers

    bool LayersCollide(int a, int b) const { return (collideMask[a] >> b) & 1u; }
    bool MasksCollide(uint32_t a, uint32_t b) const;
    bool PairAllowed(const ObjectTag& a, const ObjectTag& b) const;
    void SetLayerCollision(int a, int b, bool collide);
    float QueryLength(const btVector3& origin, float maxDistance) const;  // infinite rays end past the scene

private:
    PhysicsWorld();
    void CreateBullet();
    void DestroyBullet();
    void Sync();
    void RefreshSingle(Collider& c);
    // Made on first use; every step looks each one up, so the common case is inline.
    ColliderState& StateOf(Collider& c) { return c.state ? *c.state : MakeState(c); }
    BodyState& StateOf(Rigidbody& rb) { return rb.state ? *rb.state : MakeState(rb); }
    ColliderState& MakeState(Collider& c);
    BodyState& MakeState(Rigidbody& rb);
    void BuildBodyShape(BodyState& s, const std::vector<ChildKey>& key, const std::vector<Collider*>& cols);
    bool ResizeBody(BodyState& s, const std::vector<ChildKey>& key);
    void ApplyMass(BodyState& s, bool kinematic, float mass, bool retyped);
    void AddBody(BodyState& s);
    void RemoveBody(BodyState& s);
    void AddSingle(ColliderState& s);
    void RemoveSingle(ColliderState& s);
    JointState& StateOf(CharacterJoint& j);
    void SyncJoint(CharacterJoint& j);
    void RemoveJoint(JointState& s);
    void DropJoint(JointState& s);
    void LeaveJointsOf(const btRigidBody& body, bool drop);
    void WakeNeighbours(btCollisionObject& o);
    void Reshaped(btCollisionObject& o);
    void PlaceBodyFromTransform(BodyState& s, bool resetMotion);
    void WriteBack();
    void SweepTriggers(std::vector<TouchEntry>& touches);
    void CollectSolids(Transform& t, const Matrix4& local, const Quaternion& rot, bool root,
                       std::vector<ChildKey>& key, std::vector<Collider*>& cols);
    bool SolidsUnchanged(BodyState& s, const Rigidbody& rb);
    bool CollidersInPlace(const BodyState& s, const Rigidbody& rb) const;
    bool SameFlatSolids(const BodyState& s, const Transform& t) const;
    void CollectContacts();
    static bool ActiveThroughStep(const btCollisionObject* o);
    void SettleStillBodies(float dt);
    void StepAlone(float dt);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<Rigidbody*> bodies;  // registration order
    std::vector<Collider*> colliders;
    // The part of each list a step visits: every one in the world is here, the long dead are not.
    std::vector<Rigidbody*> liveBodies;
    std::vector<Collider*> liveColliders;
    std::vector<CharacterJoint*> joints;
    std::vector<Rigidbody*> leaving;  // switched off this frame
    uint32_t bodySerials = 0;
    uint32_t colliderSerials = 0;
    uint32_t collideMask[32];
    uint64_t matrixEpoch = 1;
    uint64_t bodyEpoch = 1;
    uint64_t structureEpoch = 1;
    float stepDt = 0.02f;
    bool collectSkippedPose = false;  // CollectSolids left out a subtree for its non-finite pose

    struct PendingContact {
        Handle<Collider> a, b;
        Handle<Rigidbody> bodyA, bodyB;
        Vector3 velocityA{0}, velocityB{0};
        Vector3 point{0};
        bool trigger = false;
    };
    std::vector<PairKey> touching;  // pairs touching after the last step, sorted
    std::vector<PendingContact> pending;
    std::vector<PendingContact> deliveringList;  // AfterFixedStep's list, kept for its capacity
    bool delivering = false;
    std::vector<ChildKey> scratchKey;  // Refresh's lists of a body's solid colliders
    std::vector<Collider*> scratchCols;
    std::vector<std::unique_ptr<btCollisionShape>> scratchLeaves;  // BuildBodyShape's lists
    std::vector<Vector3> scratchCentres;
    std::vector<float> scratchThinnest;
    // Per-step lists kept as members so they keep their capacity.
    struct MovingBody {
        int depth = 0;
        size_t order = 0;
        BodyState* state = nullptr;
    };
    std::vector<MovingBody> scratchMoving;
    std::vector<TouchEntry> scratchTouches;
    std::vector<PairKey> scratchTouching;
    std::vector<std::pair<Collider*, Vector3>> scratchHits;
    // Islands of the bodies not at rest, and of those that move and that lie still, once for each body.
    std::vector<int> scratchRestless, scratchStirring, scratchLying;
};

}  // namespace engine

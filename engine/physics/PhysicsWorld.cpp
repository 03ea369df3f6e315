#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/SmallBlocks.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {

// A contact starts once two shapes are this close and ends once they are further apart than the
// second figure, so a resting contact does not flicker.
constexpr float kBeginSlop = 0.01f;
constexpr float kEndSlop = 0.02f;
constexpr float kMinExtent = 1e-3f;
constexpr float kMinMass = 1e-4f;
constexpr float kFallenDepth = -100;  // metres: far below anything a level holds

Matrix4 LocalMatrix(const Transform& t) {
    return glm::translate(Matrix4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4(1), t.localScale());
}

bool LiveBody(const Rigidbody& rb) {
    return !rb.IsDestroying() && rb.enabled() && rb.gameObject().activeInHierarchy();
}

bool LiveCollider(const Collider& c) {
    return !c.IsDestroying() && c.enabled() && c.gameObject().activeInHierarchy();
}

// The Bullet shape a collider makes at a world scale: its type and dimensions.
struct LeafSize {
    int type = BOX_SHAPE_PROXYTYPE;
    int axis = 1;             // a capsule's
    btVector3 half{0, 0, 0};  // box half extents, or radius and half height for a capsule
    float margin = 0;         // a box's
    float minHalf = 0;        // thinnest half extent
};

LeafSize SizeOf(const ColliderShape& d, const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    LeafSize l;
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 h = glm::max(glm::abs(d.size) * s * 0.5f, Vector3(kMinExtent));
            l.minHalf = std::min({h.x, h.y, h.z});
            l.half = Bt(h);
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            l.margin = std::min(0.04f, l.minHalf * 0.25f);
            return l;
        }
        case ColliderShape::Kind::Sphere:
            l.type = SPHERE_SHAPE_PROXYTYPE;
            l.minHalf = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            return l;
        case ColliderShape::Kind::Capsule: {
            l.axis = d.direction >= 0 && d.direction <= 2 ? d.direction : 1;
            const float across = std::max(s[(l.axis + 1) % 3], s[(l.axis + 2) % 3]);
            const float r = std::max(std::fabs(d.radius) * across, kMinExtent);
            const float cylinder = std::fabs(d.height) * s[l.axis] - 2 * r;
            l.minHalf = r;
            if (cylinder <= 0) {
                l.type = SPHERE_SHAPE_PROXYTYPE;
                return l;
            }
            l.type = CAPSULE_SHAPE_PROXYTYPE;
            l.half = btVector3(r, r, r);
            l.half[l.axis] = cylinder * 0.5f;
            return l;
        }
    }
    return l;
}

std::unique_ptr<btConvexShape> MakeShape(const LeafSize& l) {
    if (l.type == SPHERE_SHAPE_PROXYTYPE) return std::make_unique<btSphereShape>(l.minHalf);
    if (l.type == CAPSULE_SHAPE_PROXYTYPE) {
        const float height = l.half[l.axis] * 2;
        if (l.axis == 0) return std::make_unique<btCapsuleShapeX>(l.minHalf, height);
        if (l.axis == 2) return std::make_unique<btCapsuleShapeZ>(l.minHalf, height);
        return std::make_unique<btCapsuleShape>(l.minHalf, height);
    }
    auto box = std::make_unique<btBoxShape>(l.half);
    box->setMargin(l.margin);
    return box;
}

// A leaf for a collider at a world scale; `minHalf` gets its thinnest half extent.
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& d, const Vector3& scale, float& minHalf) {
    const LeafSize l = SizeOf(d, scale);
    minHalf = l.minHalf;
    return MakeShape(l);
}

// Gives a leaf new dimensions in place; false when it would need a shape of another kind.
bool Resize(btConvexShape& leaf, const LeafSize& l) {
    if (leaf.getShapeType() != l.type) return false;
    if (l.type == SPHERE_SHAPE_PROXYTYPE) {
        static_cast<btSphereShape&>(leaf).setUnscaledRadius(l.minHalf);
        return true;
    }
    if (l.type == CAPSULE_SHAPE_PROXYTYPE) {
        auto& capsule = static_cast<btCapsuleShape&>(leaf);
        if (capsule.getUpAxis() != l.axis) return false;
        capsule.btConvexInternalShape::setMargin(l.minHalf);
        capsule.setImplicitShapeDimensions(l.half);
        return true;
    }
    // The box's own setMargin keeps the outer size; here the outer size is what is set.
    auto& box = static_cast<btBoxShape&>(leaf);
    box.btConvexInternalShape::setMargin(l.margin);
    box.setImplicitShapeDimensions(l.half - btVector3(l.margin, l.margin, l.margin));
    return true;
}

float Volume(const ColliderShape& d, const Vector3& scale) {
    const Vector3 s = glm::abs(scale);
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 e = glm::abs(d.size) * s;
            return e.x * e.y * e.z;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::fabs(d.radius) * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = d.direction >= 0 && d.direction <= 2 ? d.direction : 1;
            const float r = std::fabs(d.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float cylinder = std::max(0.0f, std::fabs(d.height) * s[axis] - 2 * r);
            return 4.18879f * r * r * r + 3.14159f * r * r * cylinder;
        }
    }
    return 0;
}

// Unity-style drag (v *= 1 / (1 + drag dt)) as Bullet's damping (v *= (1 - d)^dt).
float Damping(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    const float keep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A transform Bullet can take: NaN or infinite numbers would poison the whole world.
bool FinitePose(const Transform& t) {
    const Quaternion q = t.rotation();
    return Finite(t.position()) && Finite(t.lossyScale()) && Finite(Vector3(q.x, q.y, q.z)) &&
           std::isfinite(q.w);
}

// The collider's shape with every non-finite number replaced by its default.
ColliderShape SaneShape(const Collider& c, bool& changed) {
    ColliderShape d = c.Shape();
    const ColliderShape fallback;
    changed = false;
    auto fix = [&changed](auto& value, const auto& good) {
        bool ok;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
            ok = std::isfinite(value);
        else
            ok = Finite(value);
        if (!ok) {
            value = good;
            changed = true;
        }
    };
    fix(d.center, fallback.center);
    fix(d.size, fallback.size);
    fix(d.radius, fallback.radius);
    fix(d.height, fallback.height);
    return d;
}

btTransform SinglePose(const Collider& c, const ColliderShape& d) {
    const Transform& t = c.transform();
    return btTransform(Bt(glm::normalize(t.rotation())), Bt(t.TransformPoint(d.center)));
}

// Leaf shapes carry their collider's layer in the user index; compounds keep Bullet's -1.
bool ShapePairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex(), lb = b->getUserIndex();
    if (la < 0 || lb < 0) return true;
    return PhysicsWorld::Get().LayersCollide(la, lb);
}

struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* a = PhysicsWorld::TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = PhysicsWorld::TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && world.PairAllowed(*a, *b);
    }
    const PhysicsWorld& world;
};

// All colliders a moving trigger crosses between two poses.
struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    TriggerSweep(const PhysicsWorld& w, const ColliderState& s, std::vector<std::pair<Collider*, Vector3>>& out)
        : world(w), self(s), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* t = PhysicsWorld::TagOf(o);
        return o != self.object.get() && t && world.PairAllowed(self.tag, *t);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* other = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, child);
        if (other && world.LayersCollide(self.layer, PhysicsWorld::LayerOf(r.m_hitCollisionObject, child)))
            hits.emplace_back(other, Gl(r.m_hitPointLocal));
        return m_closestHitFraction;
    }
    const PhysicsWorld& world;
    const ColliderState& self;
    std::vector<std::pair<Collider*, Vector3>>& hits;
};

// Every sighting is listed; MergeTouches folds them to one per pair.
void AddTouch(std::vector<TouchEntry>& touches, Collider* a, Collider* b, float distance,
              const Vector3& point) {
    if (a->serial() > b->serial()) std::swap(a, b);
    const PairKey key{a->serial(), b->serial(), a->isTrigger || b->isTrigger};
    touches.push_back(TouchEntry{key, static_cast<uint32_t>(touches.size()), Touch{a, b, distance, point}});
}

// Sorted by pair, one entry each: the first sighting, with the closest distance and its point
// (the first of equals).
void MergeTouches(std::vector<TouchEntry>& touches) {
    std::sort(touches.begin(), touches.end(), [](const TouchEntry& x, const TouchEntry& y) {
        if (x.key != y.key) return x.key < y.key;
        return x.order < y.order;
    });
    size_t out = 0;
    for (size_t i = 0; i < touches.size(); ++i) {
        if (out > 0 && touches[out - 1].key == touches[i].key) {
            Touch& kept = touches[out - 1].touch;
            if (touches[i].touch.distance < kept.distance) {
                kept.distance = touches[i].touch.distance;
                kept.point = touches[i].touch.point;
            }
            continue;
        }
        touches[out++] = touches[i];
    }
    touches.resize(out);
}

bool Alive(const Handle<Collider>& h) {
    const Collider* c = h.get();
    return c && !c->IsDestroying() && !c->gameObject().IsDestroying();
}

// One receiver list per nesting level (a hook may deliver again), kept between contacts and shared
// by every kind of contact, so the first solid contact of a battle takes none; a deque so a deeper
// level never moves the lists of the levels still walking theirs.
struct Receivers {
    std::deque<std::vector<Handle<Component>>> lists;
    size_t depth = 0;
};

Receivers& ReceiverLists() {
    static Receivers r = [] {
        Receivers made;
        for (int i = 0; i < 4; ++i) made.lists.emplace_back().reserve(64);
        return made;
    }();
    return r;
}

// Calls `call` on every active, enabled component of the collider's object and of its rigid
// body's object, while both colliders of the pair still stand.
template <class F>
void DeliverTo(const Handle<Collider>& self, const Handle<Collider>& other, F&& call) {
    if (!Alive(self) || !Alive(other)) return;
    GameObject* targets[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
    Receivers& r = ReceiverLists();
    if (r.lists.size() <= r.depth) r.lists.emplace_back().reserve(64);
    std::vector<Handle<Component>>& receivers = r.lists[r.depth];
    receivers.clear();
    for (GameObject* g : targets)
        if (g)
            for (const auto& c : g->Components()) receivers.emplace_back(c.get());
    ++r.depth;
    for (const Handle<Component>& h : receivers) {
        if (!Alive(self) || !Alive(other)) break;
        Component* c = h.get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        call(*c);
    }
    --r.depth;
    receivers.clear();
}

// Bullet's world, with its motion prediction kept to awake bodies: a sleeping one stands still
// (Bullet zeroes its velocities), yet the stock step damps and integrates every dead ragdoll lying
// in the scene at every step.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never freed: components may still be destroyed by static destructors at exit.
    static PhysicsWorld* instance = [] {
        // Before Bullet makes anything: a block must go back where it came from.
        btAlignedAllocSetCustom(&SmallBlocks::Take, &SmallBlocks::Give);
        auto* w = new PhysicsWorld();
        Runtime::AddSystem(w);
        return w;
    }();
    return *instance;
}

PhysicsWorld::PhysicsWorld() {
    std::fill(std::begin(collideMask), std::end(collideMask), ~0u);
    // The lists a step fills, sized for a busy battle up front: growing one mid-battle is an
    // allocation in a frame that should have none.
    leaving.reserve(256);  // a volley's landing switches that many off in one frame
    bodies.reserve(1024);
    liveBodies.reserve(1024);
    colliders.reserve(4096);
    liveColliders.reserve(4096);
    for (auto* list : {&pending, &deliveringList}) list->reserve(256);
    scratchMoving.reserve(1024);
    scratchTouches.reserve(512);
    scratchTouching.reserve(512);
    touching.reserve(512);
    scratchHits.reserve(64);
    for (auto* list : {&scratchRestless, &scratchStirring, &scratchLying}) list->reserve(256);
    CreateBullet();
}

void PhysicsWorld::CreateBullet() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>(*this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(btVector3(0, 0, 0));  // each body gets its own, see Refresh
    world->getDispatchInfo().m_useContinuous = true;
    // Only awake objects get new bounds each step; whatever is moved while asleep is updated where it moves.
    world->setForceUpdateAllAabbs(false);
    gCompoundChildShapePairCallback = &ShapePairAllowed;
    gCompoundCompoundChildShapePairCallback = &ShapePairAllowed;
}

void PhysicsWorld::DestroyBullet() {
    for (CharacterJoint* j : joints) DropJoint(StateOf(*j));
    for (Rigidbody* rb : bodies) RemoveBody(StateOf(*rb));
    for (Collider* c : colliders) RemoveSingle(StateOf(*c));
    while (world->getNumCollisionObjects() > 0)
        world->removeCollisionObject(world->getCollisionObjectArray()[world->getNumCollisionObjects() - 1]);
    world.reset();
    filter.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

void PhysicsWorld::Clear() {
    // A fresh Bullet world, so a scenario replayed after a reset gives the very same numbers.
    DestroyBullet();
    CreateBullet();
    for (Rigidbody* rb : bodies) {
        BodyState& s = StateOf(*rb);
        s.built = s.typed = s.posed = false;
    }
    for (Collider* c : colliders) StateOf(*c).built = false;
    if (bodies.empty() && colliders.empty()) bodySerials = colliderSerials = 0;
    touching.clear();
    pending.clear();
    leaving.clear();
    std::fill(std::begin(collideMask), std::end(collideMask), ~0u);
    ++matrixEpoch;
    Physics::gravity = Vector3(0, -9.81f, 0);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    BodyState& s = StateOf(rb);
    if (s.registered) return;
    s.registered = true;
    bodies.push_back(&rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (rb.state) rb.state->registered = rb.state->listed = false;
    std::erase(bodies, &rb);
    std::erase(liveBodies, &rb);
    std::erase(leaving, &rb);
    if (rb.state) LeaveJointsOf(*rb.state->body, true);  // a joint must not outlive a body it holds
    if (rb.state) RemoveBody(*rb.state);
}

void PhysicsWorld::Register(Collider& c) {
    if (std::find(colliders.begin(), colliders.end(), &c) == colliders.end()) colliders.push_back(&c);
}

void PhysicsWorld::Enlist(Rigidbody& rb) {
    BodyState& s = StateOf(rb);
    if (s.listed) return;
    s.listed = true;
    liveBodies.push_back(&rb);
}

void PhysicsWorld::Enlist(Collider& c) {
    ColliderState& s = StateOf(c);
    if (s.listed) return;
    s.listed = true;
    liveColliders.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.state) c.state->listed = false;
    std::erase(colliders, &c);
    std::erase(liveColliders, &c);
    if (c.state) RemoveSingle(*c.state);
}

void PhysicsWorld::Register(CharacterJoint& j) {
    if (std::find(joints.begin(), joints.end(), &j) == joints.end()) joints.push_back(&j);
}

void PhysicsWorld::Unregister(CharacterJoint& j) {
    std::erase(joints, &j);
    if (j.state) DropJoint(*j.state);
}

JointState& PhysicsWorld::StateOf(CharacterJoint& j) {
    if (!j.state) {
        j.state = std::make_unique<JointState>();
        j.state->owner = &j;
    }
    return *j.state;
}

void PhysicsWorld::RemoveJoint(JointState& s) {
    if (!s.inWorld) return;
    world->removeConstraint(s.constraint.get());
    s.inWorld = false;
}

void PhysicsWorld::DropJoint(JointState& s) {
    RemoveJoint(s);
    s.constraint.reset();
    s.a.Reset();
    s.b.Reset();
}

void PhysicsWorld::LeaveJointsOf(const btRigidBody& body, bool drop) {
    for (CharacterJoint* j : joints) {
        JointState& s = StateOf(*j);
        if (!s.constraint || (&s.constraint->getRigidBodyA() != &body && &s.constraint->getRigidBodyB() != &body))
            continue;
        if (drop) {
            DropJoint(s);
        } else {
            RemoveJoint(s);
        }
    }
}

void PhysicsWorld::SyncJoint(CharacterJoint& j) {
    JointState& s = StateOf(j);
    // An animated skeleton's joints wait here every step: the lookup is kept until the object changes.
    if (!s.a && s.ownStamp != j.transform().structureStamp()) {
        s.own = j.GetComponent<Rigidbody>();
        s.ownStamp = j.transform().structureStamp();
        Transform::AdvanceChangeClock();
    }
    Rigidbody* own = s.a ? s.a.get() : s.own.get();
    Rigidbody* other = j.connectedBody.get();
    const bool live = !j.IsDestroying() && j.enabled() && j.gameObject().activeInHierarchy() && own && other &&
                      own != other && LiveBody(*own) && LiveBody(*other);
    if (!live) {
        RemoveJoint(s);  // kept for when both are back
        return;
    }
    if (s.constraint && (s.a.get() != own || s.b.get() != other)) DropJoint(s);
    BodyState& a = StateOf(*own);
    BodyState& b = StateOf(*other);
    for (BodyState* held : {&a, &b}) {
        held->jointed = true;
        if (held->alone) {
            RemoveBody(*held);
            AddBody(*held);
        }
    }
    if (a.kinematic && b.kinematic) {
        // An animated skeleton: the next hold starts from the pose of its own moment.
        DropJoint(s);
        return;
    }
    if (!a.inWorld || !b.inWorld) {
        RemoveJoint(s);
        return;
    }
    if (!s.constraint) {
        const Transform& t = j.transform();
        Vector3 twist = t.rotation() * j.axis;
        twist = glm::length(twist) > 1e-6f ? glm::normalize(twist) : Vector3(0, 1, 0);
        // The cone's twist axis is its frame's x axis.
        const Vector3 helper = std::fabs(twist.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        const Vector3 side = glm::normalize(glm::cross(twist, helper));
        const Vector3 up = glm::cross(side, twist);
        const btMatrix3x3 basis(twist.x, up.x, side.x, twist.y, up.y, side.y, twist.z, up.z, side.z);
        const btTransform frame(basis, Bt(t.TransformPoint(j.anchor)));
        s.constraint = std::make_unique<btConeTwistConstraint>(*a.body, *b.body, a.body->getWorldTransform().inverse() * frame,
                                                               b.body->getWorldTransform().inverse() * frame);
        const float swing = glm::radians(std::clamp(j.swingLimit, 0.0f, 180.0f));
        // The limit takes hold over the last tenth of its span rather than as a wall: a limb
        // hanging at its limit settles instead of bouncing around the cone's rim.
        s.constraint->setLimit(swing, swing, glm::radians(std::clamp(j.twistLimit, 0.0f, 180.0f)), 0.9f);
        s.a = own;
        s.b = other;
    }
    if (!s.inWorld) {
        world->addConstraint(s.constraint.get(), true);  // the two parts pass through each other
        s.inWorld = true;
        a.body->activate(true);
        b.body->activate(true);
    }
}

void PhysicsWorld::Frame() {
    for (Rigidbody* rb : leaving)
        if (rb->state && !LiveBody(*rb)) RemoveBody(*rb->state);
    leaving.clear();
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    for (const auto& comp : object.Components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state) RemoveBody(*rb->state);
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->state) RemoveSingle(*c->state);
    }
}

const ObjectTag* PhysicsWorld::TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    const ObjectTag* t = TagOf(o);
    if (!t) return nullptr;
    if (t->single) return t->single->owner;
    if (!t->body) return nullptr;
    const auto& cols = t->body->colliders;
    if (cols.size() == 1) return cols[0].get();
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < cols.size())
        return cols[static_cast<size_t>(childIndex)].get();
    return nullptr;
}

int PhysicsWorld::LayerOf(const btCollisionObject* o, int childIndex) {
    const ObjectTag* t = TagOf(o);
    if (!t) return 0;
    if (t->single) return t->single->layer;
    const auto& layers = t->body->childLayers;
    if (layers.size() == 1) return layers[0];
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < layers.size())
        return layers[static_cast<size_t>(childIndex)];
    return 0;
}

ColliderShape PhysicsWorld::Shape(Collider& c) {
    bool changed = false;
    ColliderShape d = SaneShape(c, changed);
    ColliderState& s = StateOf(c);
    if (changed && !s.warnedPose)
        Log::Error("Physics: collider on '" + c.gameObject().name + "' has non-finite sizes; defaults used");
    s.warnedPose = s.warnedPose || changed;
    return d;
}

int PhysicsWorld::LayerOf(Collider& c) {
    const int layer = c.gameObject().layer;
    if (layer >= 0 && layer < LayerMask::LayerCount) return layer;
    ColliderState& s = StateOf(c);
    if (s.warnedLayer != layer) {
        s.warnedLayer = layer;
        Log::Warning("Physics: object '" + c.gameObject().name + "' has layer " + std::to_string(layer) +
                     ", outside 0..31; it collides as layer 0");
    }
    return 0;
}

bool PhysicsWorld::MasksCollide(uint32_t a, uint32_t b) const {
    for (int i = 0; i < LayerMask::LayerCount; ++i)
        if (((a >> i) & 1u) && (collideMask[i] & b)) return true;
    return false;
}

bool PhysicsWorld::PairAllowed(const ObjectTag& a, const ObjectTag& b) const {
    if (!a.collides || !b.collides) return false;
    if (a.bodySerial != 0 && a.bodySerial == b.bodySerial) return false;  // parts of one body
    if (a.bodySerial == 0 && b.bodySerial == 0) return false;             // static against static
    // Solid against solid needs a dynamic side; a trigger needs a rigid body on either side.
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    return MasksCollide(a.layers, b.layers);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    const uint32_t before = collideMask[a];
    const uint32_t beforeB = collideMask[b];
    if (collide) {
        collideMask[a] |= 1u << b;
        collideMask[b] |= 1u << a;
    } else {
        collideMask[a] &= ~(1u << b);
        collideMask[b] &= ~(1u << a);
    }
    // Every object re-enters the world at the next sync, so existing pairs obey the new matrix.
    if (collideMask[a] != before || collideMask[b] != beforeB) ++matrixEpoch;
}

float PhysicsWorld::QueryLength(const btVector3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                               (i & 4) ? hi.z() : lo.z());
        far = std::max(far, (corner - origin).length());
    }
    return far + 1;
}

ColliderState& PhysicsWorld::MakeState(Collider& c) {
    c.state = std::make_unique<ColliderState>();
    c.state->owner = &c;
    c.state->object = std::make_unique<btCollisionObject>();
    c.state->object->setUserPointer(&c.state->tag);
    return *c.state;
}

BodyState& PhysicsWorld::MakeState(Rigidbody& rb) {
    auto s = std::make_unique<BodyState>();
    s->owner = &rb;
    s->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s->compound.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    s->body = std::make_unique<btRigidBody>(info);
    s->body->setUserPointer(&s->tag);
    s->body->setFlags(s->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet judges sleep by the velocity of the moment, and a fallen ragdoll's light limbs
    // keep trembling against their joints and the ground at about 0.1 m/s and 0.5 rad/s;
    // below these for the deactivation time (2 s) a body lies still for good.
    s->body->setSleepingThresholds(0.2f, 1.0f);
    // Room for one collider, the most common body: one made ahead and first built mid-battle (an
    // armour piece's, switched on as it comes off) then builds without the heap.
    s->leaves.reserve(1);
    s->colliders.reserve(1);
    s->childLayers.reserve(1);
    s->key.reserve(1);
    rb.state = std::move(s);
    return *rb.state;
}

void PhysicsWorld::AddBody(BodyState& s) {
    if (s.inWorld) return;
    s.epoch = matrixEpoch;
    if (!s.tag.collides && !s.kinematic && !s.jointed) {
        s.alone = s.inWorld = true;
        s.body->setIslandTag(-2 - static_cast<int>(s.owner->serial));  // an island of its own, for the settling
        return;
    }
    world->addRigidBody(s.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Bounds padded as each step's update pads them: a body added asleep may get no other.
    world->updateSingleAabb(s.body.get());
    s.inWorld = true;
    s.epoch = matrixEpoch;
}

void PhysicsWorld::RemoveBody(BodyState& s) {
    if (!s.inWorld) return;
    if (s.alone) {
        s.alone = s.inWorld = false;
        return;
    }
    LeaveJointsOf(*s.body, false);
    WakeNeighbours(*s.body);
    world->removeRigidBody(s.body.get());
    s.inWorld = false;
}

void PhysicsWorld::AddSingle(ColliderState& s) {
    if (s.inWorld) return;
    world->addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    world->updateSingleAabb(s.object.get());  // padded, as for a body
    s.inWorld = true;
    s.epoch = matrixEpoch;
}

void PhysicsWorld::RemoveSingle(ColliderState& s) {
    if (!s.inWorld) return;
    WakeNeighbours(*s.object);
    world->removeCollisionObject(s.object.get());
    s.inWorld = false;
}

// An object whose shape changed in place: its contact points were found for the old one, and a
// body lying on them would stay up where its old shape reached.
void PhysicsWorld::Reshaped(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;  // a body moving alone
    world->updateSingleAabb(&o);
    world->getPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
}

// Bodies resting on something that moves or goes away must not stay asleep in the air.
void PhysicsWorld::WakeNeighbours(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphaseProxy* other = nullptr;
        if (pairs[i].m_pProxy0 == proxy) other = pairs[i].m_pProxy1;
        if (pairs[i].m_pProxy1 == proxy) other = pairs[i].m_pProxy0;
        if (!other) continue;
        if (btRigidBody* b = btRigidBody::upcast(static_cast<btCollisionObject*>(other->m_clientObject));
            b && !b->isStaticOrKinematicObject())
            b->activate(true);
    }
}

void PhysicsWorld::CollectSolids(Transform& t, const Matrix4& local, const Quaternion& rot, bool root,
                                 std::vector<ChildKey>& key, std::vector<Collider*>& cols) {
    GameObject& o = t.gameObject();
    if (!root && (!o.activeSelf() || o.GetComponent<Rigidbody>())) return;
    if (!root && !FinitePose(t)) {
        collectSkippedPose = true;  // once fixed, its colliders join: a pose to watch
        return;                     // logged by the collider's own refresh
    }
    // Walked in place: a GetComponents list would be garbage.
    for (const auto& comp : o.Components()) {
        if (comp->IsDestroying()) continue;
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        if (c->isTrigger || !c->enabled()) continue;
        key.push_back(ChildKey{c->serial(), Shape(*c), local, rot, t.lossyScale(), LayerOf(*c)});
        cols.push_back(c);
    }
    for (Transform* child : t.Children())
        CollectSolids(*child, local * LocalMatrix(*child), rot * child->localRotation(), false, key, cols);
}

void PhysicsWorld::BuildBodyShape(BodyState& s, const std::vector<ChildKey>& key,
                                  const std::vector<Collider*>& cols) {
    // Scratch members: new bodies are built often (pooled projectiles), their lists need no fresh memory.
    std::vector<std::unique_ptr<btCollisionShape>>& leaves = scratchLeaves;
    std::vector<Vector3>& centres = scratchCentres;
    std::vector<float>& thinnest = scratchThinnest;
    leaves.clear();
    centres.clear();
    thinnest.clear();
    Vector3 weighted(0);
    float total = 0;
    for (const ChildKey& k : key) {
        float minHalf = 0;
        std::unique_ptr<btConvexShape> leaf = MakeShape(k.shape, k.scale, minHalf);
        leaf->setUserIndex(k.layer);
        const Vector3 centre(k.local * Vector4(k.shape.center, 1));
        const float m = std::max(Volume(k.shape, k.scale), 1e-9f);
        weighted += centre * m;
        total += m;
        centres.push_back(centre);
        thinnest.push_back(minHalf);
        leaves.push_back(std::move(leaf));
    }
    s.com = total > 0 ? weighted / total : Vector3(0);

    auto compound = std::make_unique<btCompoundShape>();
    // One collider sitting square on the body is used as it is: Bullet's swept test for fast
    // bodies needs a convex shape.
    const bool direct = key.size() == 1 && key[0].rotation == Quaternion(1, 0, 0, 0);
    float ccd = 0;
    if (direct) {
        s.body->setCollisionShape(leaves[0].get());
        ccd = thinnest[0];
    } else {
        for (size_t i = 0; i < leaves.size(); ++i)
            compound->addChildShape(btTransform(Bt(key[i].rotation), Bt(centres[i] - s.com)),
                                    leaves[i].get());
        s.body->setCollisionShape(compound.get());
    }
    s.body->setCcdMotionThreshold(ccd);
    s.body->setCcdSweptSphereRadius(ccd * 0.9f);
    s.compound = std::move(compound);
    s.leaves.swap(leaves);
    leaves.clear();  // the old shapes, no longer referenced
    s.childLayers.clear();
    for (const ChildKey& k : key) s.childLayers.push_back(k.layer);
    s.colliders.assign(cols.begin(), cols.end());
    s.key = key;
    s.built = true;
}

// A change of scale alone gives the one shape new dimensions in place: a part shrinking away would
// otherwise be rebuilt and put back into the world every step.
bool PhysicsWorld::ResizeBody(BodyState& s, const std::vector<ChildKey>& key) {
    if (key.size() != 1 || s.key.size() != 1 || s.leaves.size() != 1) return false;
    if (s.body->getCollisionShape() != s.leaves[0].get()) return false;  // inside a compound
    const ChildKey& was = s.key[0];
    const ChildKey& now = key[0];
    if (now.serial != was.serial || !(now.shape == was.shape) || now.rotation != was.rotation ||
        now.layer != was.layer)
        return false;
    const LeafSize size = SizeOf(now.shape, now.scale);
    if (!Resize(static_cast<btConvexShape&>(*s.leaves[0]), size)) return false;
    s.com = Vector3(now.local * Vector4(now.shape.center, 1));
    s.body->setCcdMotionThreshold(size.minHalf);
    s.body->setCcdSweptSphereRadius(size.minHalf * 0.9f);
    s.key = key;
    return true;
}

void PhysicsWorld::ApplyMass(BodyState& s, bool kinematic, float mass, bool retyped) {
    btRigidBody& b = *s.body;
    if (kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags((b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
        // Bullet lets a kinematic body that stood still for a while sleep, and a sleeping one no
        // longer keeps the bodies lying on it awake; moving it wakes it (see Refresh).
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    } else {
        btVector3 inertia(0, 0, 0);
        if (!s.leaves.empty()) b.getCollisionShape()->calculateLocalInertia(mass, inertia);
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        b.setMassProps(mass, inertia);
        b.setCollisionFlags(b.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    b.updateInertiaTensor();
    if (retyped) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    s.kinematic = kinematic;
    s.appliedMass = mass;
    s.typed = true;
}

void PhysicsWorld::PlaceBodyFromTransform(BodyState& s, bool resetMotion) {
    const Transform& t = s.owner->transform();
    const Quaternion r = glm::normalize(t.rotation());
    const Vector3 p = t.position();
    const btTransform pose(Bt(r), Bt(p + r * s.com));
    s.body->setWorldTransform(pose);
    if (resetMotion) s.body->setInterpolationWorldTransform(pose);
    s.readPos = p;
    s.readRot = t.rotation();
    s.posed = true;
    s.placedVersion = t.poseVersion();
    s.written = pose;
}

// True when the colliders last collected for the body still stand as they were, so the walk
// below it can be skipped: nothing came, went or moved under it, and their own fields still match.
bool PhysicsWorld::SolidsUnchanged(BodyState& s, const Rigidbody& rb) {
    const Transform& t = rb.transform();
    if (!s.built || s.collectedStructure != structureEpoch || s.collectedStamp != t.structureStamp()) return false;
    if (t.lossyScale() != s.collectedScale) return false;
    for (size_t i = 0; i < s.colliders.size(); ++i) {
        Collider* c = s.colliders[i].get();
        if (!c || c->IsDestroying() || c->isTrigger || !c->enabled()) return false;
        // The kept shape is the sane one: a bad number never matches and takes the logging path.
        if (!(c->Shape() == s.key[i].shape) || LayerOf(*c) != s.key[i].layer) return false;
    }
    if (s.collectedFlat || s.collectedPoses == t.posesStamp()) return true;
    // Something below moved (an arrow stuck in a bone spins its bomb): the walk is needed only if
    // one of the colliders now sits elsewhere on the body.
    if (s.collectedSkipped || !CollidersInPlace(s, rb)) return false;
    s.collectedPoses = t.posesStamp();
    Transform::AdvanceChangeClock();
    return true;
}

// True when the body's colliders all sit on its own object and are still the ones collected, as
// solid, enabled and alive: their own fields and the body's scale may have changed.
bool PhysicsWorld::SameFlatSolids(const BodyState& s, const Transform& t) const {
    if (!s.built || !s.collectedFlat || s.collectedSkipped || s.collectedStructure != structureEpoch ||
        s.collectedStamp != t.structureStamp())
        return false;
    return std::all_of(s.colliders.begin(), s.colliders.end(), [](const Handle<Collider>& h) {
        const Collider* c = h.get();
        return c && !c->IsDestroying() && !c->isTrigger && c->enabled();
    });
}

// Each collected collider's frame, worked out along its own chain as CollectSolids does, against
// the frame it was collected with.
bool PhysicsWorld::CollidersInPlace(const BodyState& s, const Rigidbody& rb) const {
    const Transform& top = rb.transform();
    for (size_t i = 0; i < s.colliders.size(); ++i) {
        const Transform& t = s.colliders[i]->transform();
        if (&t == &top) continue;  // the body's own frame: its scale was checked
        const Transform* chain[16];
        size_t depth = 0;
        const Transform* p = &t;
        for (; p && p != &top && depth < std::size(chain); p = p->parent()) chain[depth++] = p;
        if (p != &top) return false;
        Matrix4 local = glm::scale(Matrix4(1), s.collectedScale);
        Quaternion rot(1, 0, 0, 0);
        while (depth > 0) {
            const Transform& link = *chain[--depth];
            local = local * LocalMatrix(link);
            rot = rot * link.localRotation();
        }
        const ChildKey& k = s.key[i];
        if (local != k.local || rot != k.rotation || t.lossyScale() != k.scale) return false;
    }
    return true;
}

BodyState& PhysicsWorld::Refresh(Rigidbody& rb) {
    BodyState& s = StateOf(rb);
    if (!LiveBody(rb)) {
        RemoveBody(s);
        return s;
    }
    if (!s.registered) Register(rb);  // a body used before its Awake
    if (!s.listed) Enlist(rb);
    // A pose already found finite stays so until the transform changes.
    if (s.finiteVersion != rb.transform().poseVersion() && !FinitePose(rb.transform())) {
        if (!s.warned)
            Log::Error("Physics: rigid body on '" + rb.gameObject().name +
                       "' has a non-finite pose; left out");
        s.warned = true;
        RemoveBody(s);
        s.posed = false;
        return s;
    }
    s.finiteVersion = rb.transform().poseVersion();
    if (!(rb.mass > 0) && !s.warned) {
        Log::Warning("Physics: rigid body on '" + rb.gameObject().name + "' has mass " +
                     std::to_string(rb.mass) + "; using " + std::to_string(kMinMass));
        s.warned = true;
    }
    // Member scratch lists keep their capacity from step to step.
    const bool unchanged = SolidsUnchanged(s, rb);
    std::vector<ChildKey>& key = unchanged ? s.key : scratchKey;
    std::vector<Collider*>& cols = scratchCols;
    if (!unchanged && SameFlatSolids(s, rb.transform())) {
        // Only the body's scale or the colliders' own fields changed (a part shrinking away): the
        // same colliders, so no walk below it, which holds the arrows stuck in it.
        key.clear();
        cols.clear();
        s.collectedScale = rb.transform().lossyScale();
        const Matrix4 local = glm::scale(Matrix4(1), s.collectedScale);
        for (const Handle<Collider>& h : s.colliders) {
            Collider& c = *h.get();
            key.push_back(ChildKey{c.serial(), Shape(c), local, Quaternion(1, 0, 0, 0), s.collectedScale, LayerOf(c)});
            cols.push_back(&c);
        }
    } else if (!unchanged) {
        key.clear();
        cols.clear();
        collectSkippedPose = false;
        s.collectedStructure = structureEpoch;
        s.collectedStamp = rb.transform().structureStamp();
        s.collectedPoses = rb.transform().posesStamp();
        s.collectedScale = rb.transform().lossyScale();
        Transform::AdvanceChangeClock();
        CollectSolids(rb.transform(), glm::scale(Matrix4(1), s.collectedScale), Quaternion(1, 0, 0, 0), true,
                      key, cols);
        s.collectedSkipped = collectSkippedPose;
        s.collectedFlat = !collectSkippedPose && std::all_of(cols.begin(), cols.end(), [&rb](const Collider* c) {
            return &c->gameObject() == &rb.gameObject();
        });
    }
    const bool kinematic = rb.isKinematic;
    const float mass = rb.mass > kMinMass ? rb.mass : kMinMass;

    ObjectTag tag;
    tag.body = &s;
    tag.bodySerial = rb.serial;
    tag.dynamic = !kinematic;
    tag.collides = !key.empty();
    for (const ChildKey& k : key) tag.layers |= 1u << k.layer;

    bool rebuild = !unchanged && (!s.built || key != s.key);
    const bool resized = rebuild && s.inWorld && ResizeBody(s, key);
    rebuild = rebuild && !resized;
    const bool retype = !s.typed || kinematic != s.kinematic;
    if (rebuild || retype || !(tag == s.tag) || s.epoch != matrixEpoch) RemoveBody(s);
    if (rebuild) BuildBodyShape(s, key, cols);
    if (rebuild || resized || retype || mass != s.appliedMass) ApplyMass(s, kinematic, mass, retype && s.typed);
    s.tag = tag;
    if (!kinematic) {
        s.body->setGravity(rb.useGravity ? Bt(Physics::gravity) : btVector3(0, 0, 0));
        if (rb.drag != s.dampedDrag || rb.angularDrag != s.dampedAngularDrag || stepDt != s.dampedDt) {
            s.dampedDrag = rb.drag;
            s.dampedAngularDrag = rb.angularDrag;
            s.dampedDt = stepDt;
            s.body->setDamping(Damping(rb.drag, stepDt), Damping(rb.angularDrag, stepDt));
        }
    }

    const Transform& t = rb.transform();
    if (!s.inWorld) {
        PlaceBodyFromTransform(s, true);
        AddBody(s);
    } else if (kinematic) {
        // An unmoved transform gives the very pose the body already has.
        if (resized || !s.posed || s.placedVersion != t.poseVersion()) {
            const btTransform before = s.body->getWorldTransform();
            PlaceBodyFromTransform(s, !s.posed);
            if (!(s.body->getWorldTransform() == before)) {
                if (s.body->getActivationState() == ISLAND_SLEEPING) WakeNeighbours(*s.body);
                s.body->activate(true);
            }
        }
    } else if (!s.posed ||
               (s.placedVersion != t.poseVersion() && (t.position() != s.readPos || t.rotation() != s.readRot))) {
        // Moved by hand since the last write-back: a teleport that keeps the velocity.
        PlaceBodyFromTransform(s, true);
        s.body->activate(true);
    } else if (resized) {
        PlaceBodyFromTransform(s, false);  // the centre of mass may have moved
    }
    if (resized && s.inWorld) Reshaped(*s.body);
    return s;
}

void PhysicsWorld::RefreshSingle(Collider& c) {
    ColliderState& s = StateOf(c);
    if (!LiveCollider(c)) {
        RemoveSingle(s);
        return;
    }
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && !c.isTrigger) {
        RemoveSingle(s);
        return;
    }
    // A pose already found finite stays so until the transform changes.
    if (s.finiteVersion != c.transform().poseVersion() && !FinitePose(c.transform())) {
        if (!s.warnedPose)
            Log::Error("Physics: collider on '" + c.gameObject().name + "' has a non-finite pose; left out");
        s.warnedPose = true;
        RemoveSingle(s);
        return;
    }
    s.finiteVersion = c.transform().poseVersion();
    const ColliderShape d = Shape(c);
    const Vector3 scale = c.transform().lossyScale();
    const int layer = LayerOf(c);

    ObjectTag tag;
    tag.single = &s;
    tag.bodySerial = rb ? rb->serial : 0;
    tag.layers = 1u << layer;
    tag.dynamic = rb && !rb->isKinematic;
    tag.trigger = c.isTrigger;
    tag.collides = true;

    bool rebuild = !s.built || !(d == s.shapeKey) || scale != s.scaleKey;
    bool resized = false;
    if (rebuild) {
        // A shape that only grew or shrank keeps its place in the world.
        const LeafSize size = SizeOf(d, scale);
        resized = s.built && d.kind == s.shapeKey.kind && Resize(*s.shape, size);
        rebuild = !resized;
        if (rebuild) {
            RemoveSingle(s);
            s.shape = MakeShape(size);
            s.object->setCollisionShape(s.shape.get());
            s.built = true;
        }
        s.sweepThreshold = size.minHalf;
        s.shapeKey = d;
        s.scaleKey = scale;
    }
    if (!(tag == s.tag) || s.epoch != matrixEpoch) RemoveSingle(s);
    s.shape->setUserIndex(layer);
    s.tag = tag;
    s.layer = layer;
    int flags = s.object->getCollisionFlags() &
                ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_KINEMATIC_OBJECT);
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    s.object->setCollisionFlags(flags);
    // A static shape sleeps so it costs nothing next to sleeping bodies; one riding a body sleeps
    // and wakes with it (a step later), so a still building's reach triggers cost nothing either.
    const bool bodyAsleep = rb && rb->state && rb->state->inWorld &&
                            rb->state->body->getActivationState() == ISLAND_SLEEPING;
    s.object->forceActivationState(rb && !bodyAsleep ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);

    // The pose only changes with the transform or the shape's centre (a rebuild).
    const uint32_t version = c.transform().poseVersion();
    if (resized && s.inWorld) {
        Reshaped(*s.object);
        if (!rb) WakeNeighbours(*s.object);
    }
    if (s.inWorld && !rebuild && !resized && version == s.poseVersion) return;
    const btTransform pose = SinglePose(c, d);
    s.poseVersion = version;
    if (!s.inWorld) {
        s.object->setWorldTransform(pose);
        s.pose = pose;
        AddSingle(s);
    } else if (!(pose == s.pose)) {
        s.object->setWorldTransform(pose);
        s.pose = pose;
        if (!s.object->isActive()) world->updateSingleAabb(s.object.get());
        if (!rb) WakeNeighbours(*s.object);
    }
}

void PhysicsWorld::Sync() {
    // A collider turning solid or trigger changes the body it rides on.
    for (Collider* c : liveColliders) {
        ColliderState& s = StateOf(*c);
        if (c->isTrigger != s.wasTrigger) {
            s.wasTrigger = c->isTrigger;
            ++structureEpoch;
        }
    }
    // Indexed walks: a refresh may enlist one more. The dead and gone drop out in place.
    size_t kept = 0;
    for (size_t i = 0; i < liveBodies.size(); ++i) {
        Rigidbody* rb = liveBodies[i];
        BodyState& s = Refresh(*rb);
        if (s.inWorld || LiveBody(*rb))
            liveBodies[kept++] = rb;
        else
            s.listed = false;
    }
    liveBodies.resize(kept);
    kept = 0;
    for (size_t i = 0; i < liveColliders.size(); ++i) {
        Collider* c = liveColliders[i];
        RefreshSingle(*c);
        ColliderState& s = StateOf(*c);
        if (s.inWorld || LiveCollider(*c))
            liveColliders[kept++] = c;
        else
            s.listed = false;
    }
    liveColliders.resize(kept);
    for (size_t i = 0; i < joints.size(); ++i) SyncJoint(*joints[i]);
}

void PhysicsWorld::SyncForQuery() {
    Sync();
    world->updateAabbs();
}

void PhysicsWorld::WriteBack() {
    std::vector<MovingBody>& moving = scratchMoving;
    moving.clear();
    for (Rigidbody* rb : liveBodies) {
        BodyState& s = StateOf(*rb);
        // A body Bullet left where it was placed or last written (asleep, or held) needs nothing.
        if (!s.inWorld || s.kinematic || (s.posed && s.body->getWorldTransform() == s.written)) continue;
        moving.push_back(MovingBody{Depth(rb->transform()), moving.size(), &s});
    }
    // Parents first, so a child's world pose is written against its parent's new one; equal depths
    // keep registration order (a plain sort on both keys, stable_sort would take a buffer).
    std::sort(moving.begin(), moving.end(), [](const MovingBody& a, const MovingBody& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    for (auto& [depth, order, s] : moving) {
        const btTransform& pose = s->body->getWorldTransform();
        const Quaternion r = Gl(pose.getRotation());
        Transform& t = s->owner->transform();
        t.SetPosition(Gl(pose.getOrigin()) - r * s->com);
        t.SetRotation(r);
    }
    for (auto& [depth, order, s] : moving) {
        // Fallen off the scene (an armour piece knocked past the ground's edge): nothing is down
        // there to meet, so it stops costing a step; moving it by hand wakes it.
        if (s->body->getWorldTransform().getOrigin().y() < kFallenDepth) {
            s->body->setLinearVelocity(btVector3(0, 0, 0));
            s->body->setAngularVelocity(btVector3(0, 0, 0));
            s->body->setActivationState(ISLAND_SLEEPING);
        }
        const Transform& t = s->owner->transform();
        s->readPos = t.position();
        s->readRot = t.rotation();
        s->posed = true;
        s->placedVersion = t.poseVersion();
        s->written = s->body->getWorldTransform();
    }
}

void PhysicsWorld::SweepTriggers(std::vector<TouchEntry>& touches) {
    for (Collider* c : liveColliders) {
        ColliderState& s = StateOf(*c);
        if (!s.inWorld || !s.tag.trigger || !s.tag.dynamic) continue;
        const btTransform post = SinglePose(*c, s.shapeKey);
        if ((post.getOrigin() - s.prePose.getOrigin()).length() <= s.sweepThreshold) continue;
        scratchHits.clear();
        TriggerSweep sweep(*this, s, scratchHits);
        world->convexSweepTest(s.shape.get(), s.prePose, post, sweep);
        for (auto& [other, point] : scratchHits)
            if (other != c) AddTouch(touches, c, other, -1, point);
    }
}

bool PhysicsWorld::ActiveThroughStep(const btCollisionObject* o) {
    const ObjectTag* t = TagOf(o);
    if (!t) return true;
    if (t->single) return t->single->activeInStep;
    return !t->body || t->body->activeInStep;
}

void PhysicsWorld::CollectContacts() {
    std::vector<TouchEntry>& now = scratchTouches;
    now.clear();
    std::vector<PairKey>& next = scratchTouching;
    next.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        // Two objects asleep through the step were not looked at: their points, and so whether
        // they touch, are as the last step found them. A standing building's reach triggers
        // resting against its parts are most of the contacts in a battle.
        if (!ActiveThroughStep(m->getBody0()) && !ActiveThroughStep(m->getBody1())) {
            Collider* a = ColliderOf(m->getBody0(), -1);
            Collider* b = ColliderOf(m->getBody1(), -1);
            if (a && b) {
                if (a == b) continue;
                if (a->serial() > b->serial()) std::swap(a, b);
                const PairKey key{a->serial(), b->serial(), a->isTrigger || b->isTrigger};
                if (std::binary_search(touching.begin(), touching.end(), key)) next.push_back(key);
                continue;
            }
        }
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* a = ColliderOf(m->getBody0(), p.m_index0);
            Collider* b = ColliderOf(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            AddTouch(now, a, b, p.getDistance(),
                     (Gl(p.getPositionWorldOnA()) + Gl(p.getPositionWorldOnB())) * 0.5f);
        }
    }
    SweepTriggers(now);
    MergeTouches(now);

    for (const auto& [k, order, t] : now) {
        const bool was = std::binary_search(touching.begin(), touching.end(), k);
        if (t.distance > (was ? kEndSlop : kBeginSlop)) continue;
        next.push_back(k);
        if (was) continue;
        PendingContact e;
        e.a = t.a;
        e.b = t.b;
        e.trigger = k.trigger;
        e.point = t.point;
        Rigidbody* ra = t.a->attachedRigidbody();
        Rigidbody* rbB = t.b->attachedRigidbody();
        e.bodyA = ra;
        e.bodyB = rbB;
        if (ra && ra->state) e.velocityA = ra->state->preVelocity;
        if (rbB && rbB->state) e.velocityB = rbB->state->preVelocity;
        pending.push_back(std::move(e));
    }
    // The kept ones came in manifold order. One pair comes from one manifold, so no key is twice.
    std::sort(next.begin(), next.end());
    touching.swap(next);
}

// Bullet judges sleep by the velocity of the moment, and a fallen ragdoll's limbs tremble and creep
// against their joints and the ground for ever; a body that has stayed within a few centimetres
// and degrees of one pose for half a second is at rest, and an island all at rest goes to sleep.
// A limb held up by its joint's limit keeps swinging there, fed by the limit, long after the
// trunk came to rest: once most of its island lies still, its swing is damped away.
void PhysicsWorld::SettleStillBodies(float dt) {
    constexpr float kStillDistance = 0.02f;  // metres
    constexpr float kStillCos = 0.99875f;    // of half of 0.1 rad: two rotations closer than that
    constexpr float kStillTime = 0.5f;       // seconds
    constexpr float kLyingTime = 0.3f;       // seconds still, after which a body counts as lying
    constexpr float kCalm = 0.8f;            // of a swinging limb's velocities kept at each step
    std::vector<int>& restless = scratchRestless;
    std::vector<int>& moving = scratchStirring;
    std::vector<int>& lying = scratchLying;
    restless.clear();
    moving.clear();
    lying.clear();
    for (Rigidbody* rb : liveBodies) {
        BodyState& s = StateOf(*rb);
        if (!s.inWorld || s.kinematic) continue;
        const btRigidBody& b = *s.body;
        if (!b.isActive()) {
            s.stillTime = -1;
            continue;
        }
        const btTransform& now = b.getWorldTransform();
        const btQuaternion rot = now.getRotation();
        if (s.stillTime < 0 || (now.getOrigin() - s.stillOrigin).length2() > kStillDistance * kStillDistance ||
            std::fabs(rot.dot(s.stillRotation)) < kStillCos) {
            s.stillOrigin = now.getOrigin();
            s.stillRotation = rot;
            s.stillTime = 0;
        } else {
            s.stillTime += dt;
        }
        const int island = b.getIslandTag();
        if (s.stillTime < kStillTime) restless.push_back(island);
        (s.stillTime < kLyingTime ? moving : lying).push_back(island);
    }
    for (auto* list : {&restless, &moving, &lying}) std::sort(list->begin(), list->end());
    auto count = [](const std::vector<int>& islands, int island) {
        const auto [from, to] = std::equal_range(islands.begin(), islands.end(), island);
        return to - from;
    };
    for (Rigidbody* rb : liveBodies) {
        BodyState& s = StateOf(*rb);
        if (!s.inWorld || s.kinematic || s.stillTime < 0) continue;
        btRigidBody& b = *s.body;
        const int island = b.getIslandTag();
        if (s.stillTime < kLyingTime && b.getNumConstraintRefs() > 0 && count(lying, island) >= count(moving, island)) {
            b.setLinearVelocity(b.getLinearVelocity() * kCalm);
            b.setAngularVelocity(b.getAngularVelocity() * kCalm);
        }
        if (s.stillTime < kStillTime || std::binary_search(restless.begin(), restless.end(), island)) continue;
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setActivationState(ISLAND_SLEEPING);
        s.stillTime = -1;
    }
}

// What Bullet's step does to a dynamic body alone in its island with nothing to touch, in its order:
// gravity, damping, the island's sleep, the solver's integration of the forces (its gyroscopic
// term included), the new pose, the sleep timer, the forces cleared.
void PhysicsWorld::StepAlone(float dt) {
    for (Rigidbody* rb : liveBodies) {
        BodyState& s = StateOf(*rb);
        if (!s.alone) continue;
        btRigidBody& b = *s.body;
        if (b.isActive()) {
            b.applyGravity();
            b.applyDamping(dt);
        }
        if (b.getActivationState() == WANTS_DEACTIVATION) b.setActivationState(ISLAND_SLEEPING);
        if (b.isActive()) {
            const btVector3 push = b.getTotalForce() * b.getInvMass() * dt;
            b.setLinearVelocity(b.getLinearVelocity() + push);
            // A projectile never turns: with no spin and no torque the turn is nothing.
            if (!b.getAngularVelocity().isZero() || !b.getTotalTorque().isZero()) {
                btVector3 turn = b.getTotalTorque() * b.getInvInertiaTensorWorld() * dt;
                if (b.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) turn += b.computeGyroscopicImpulseImplicit_Body(dt);
                b.setAngularVelocity(b.getAngularVelocity() + turn);
            }
            btTransform pose;
            b.predictIntegratedTransform(dt, pose);
            b.proceedToTransform(pose);
        }
        b.updateDeactivation(dt);
        if (b.wantsSleeping()) {
            if (b.getActivationState() == ACTIVE_TAG) b.setActivationState(WANTS_DEACTIVATION);
            if (b.getActivationState() == ISLAND_SLEEPING) {
                b.setAngularVelocity(btVector3(0, 0, 0));
                b.setLinearVelocity(btVector3(0, 0, 0));
            }
        } else if (b.getActivationState() != DISABLE_DEACTIVATION) {
            b.setActivationState(ACTIVE_TAG);
        }
        b.clearForces();
    }
}

void PhysicsWorld::FixedStep(float dt) {
    stepDt = dt;
    Sync();
    for (Rigidbody* rb : liveBodies) {
        BodyState& s = StateOf(*rb);
        s.preVelocity = s.inWorld ? Gl(s.body->getLinearVelocity()) : Vector3(0);
        s.activeInStep = !s.inWorld || s.body->isActive();
    }
    for (Collider* c : liveColliders) {
        ColliderState& s = StateOf(*c);
        s.prePose = s.pose;
        s.activeInStep = !s.inWorld || s.object->isActive();
    }
    // Exactly one internal step of dt: the runtime already runs a fixed-step accumulator.
    world->stepSimulation(dt, 0);
    StepAlone(dt);
    SettleStillBodies(dt);
    WriteBack();
    CollectContacts();
}

void PhysicsWorld::AfterFixedStep() {
    // The member list keeps its capacity; a nested call (a hook stepping the world) takes a local one.
    std::vector<PendingContact> local;
    const bool nested = delivering;
    std::vector<PendingContact>& events = nested ? local : deliveringList;
    delivering = true;
    events.clear();
    events.swap(pending);
    for (const PendingContact& e : events) {
        if (e.trigger) {
            DeliverTo(e.a, e.b, [&](Component& c) { c.OnTriggerEnter(*e.b); });
            DeliverTo(e.b, e.a, [&](Component& c) { c.OnTriggerEnter(*e.a); });
            continue;
        }
        auto describe = [](const Handle<Collider>& other, const Handle<Rigidbody>& body,
                           const Vector3& relative, const Vector3& point) {
            Collision col;
            col.collider = other.get();
            col.rigidbody = body.get();
            col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &col.collider->gameObject();
            col.transform = &col.gameObject->transform();
            col.relativeVelocity = relative;
            col.point = point;
            return col;
        };
        DeliverTo(e.a, e.b, [&](Component& c) {
            c.OnCollisionEnter(describe(e.b, e.bodyB, e.velocityB - e.velocityA, e.point));
        });
        DeliverTo(e.b, e.a, [&](Component& c) {
            c.OnCollisionEnter(describe(e.a, e.bodyA, e.velocityA - e.velocityB, e.point));
        });
    }
    events.clear();
    delivering = nested;
}

// The shapes are built as the first step would build them: a body whose colliders stand the same
// when it wakes keeps them, and one that changed meanwhile is rebuilt then as before.
void PhysicsWorld::Prepare(GameObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) StateOf(*c);
    for (CharacterJoint* j : root.GetComponentsInChildren<CharacterJoint>(true)) StateOf(*j);
    for (Rigidbody* rb : root.GetComponentsInChildren<Rigidbody>(true)) {
        BodyState& s = StateOf(*rb);
        if (s.built || !FinitePose(rb->transform())) continue;
        scratchKey.clear();
        scratchCols.clear();
        collectSkippedPose = false;
        CollectSolids(rb->transform(), glm::scale(Matrix4(1), rb->transform().lossyScale()), Quaternion(1, 0, 0, 0),
                      true, scratchKey, scratchCols);
        if (!collectSkippedPose) BuildBodyShape(s, scratchKey, scratchCols);
    }
}

}  // namespace engine

/*
 * Works out world poses from local ones on demand and records when a subtree last changed. Setters
 * store local values and mark the transform and its descendants dirty; reads such as position() go
 * through UpdateWorld, which rebuilds dirty ancestors first. World setters convert into the
 * parent's frame and end in the local setters. Separately, stamps from one shared clock climb
 * towards the root, so a cache can compare one number to learn whether something below it changed.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Starts above the 0 that new transforms carry, so they count as not yet stamped.
uint64_t changeClock = 1;
}  // namespace

void Transform::AdvanceChangeClock() { ++changeClock; }

void Transform::MarkStructureChanged() {
    // Stops at the first one already stamped since the clock last moved: the rest above it are too.
    for (Transform* t = this; t && t->stamp != changeClock; t = t->parentTransform) {
        t->stamp = changeClock;
        // Checked after stamping: the boundary itself gets the stamp, its ancestors do not.
        if (t->stampBoundary) return;
    }
}

void Transform::MarkPosesChanged() {
    for (Transform* t = this; t && t->posesStampValue != changeClock; t = t->parentTransform) {
        t->posesStampValue = changeClock;
        if (t->stampBoundary) return;
    }
}

void Transform::SetStampBoundary(bool value) {
    if (value == stampBoundary) return;
    stampBoundary = value;
    // Above a former boundary nothing may be stamped yet: a fresh clock value walks all the way up.
    AdvanceChangeClock();
    MarkStructureChanged();
    MarkPosesChanged();
}

void Transform::PoseChanged() {
    MarkDirty();
    // Starts at the parent because posesStamp covers what lies below a transform, not its own
    // pose.
    if (!stampBoundary && parentTransform) parentTransform->MarkPosesChanged();
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (p == localPos) return;
    localPos = p;
    PoseChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (q == localRot) return;
    localRot = q;
    PoseChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (s == localScl) return;
    localScl = s;
    PoseChanged();
}

void Transform::MarkDirty() {
    // A dirty transform has only dirty ones below it, so the walk can stop here. Several changes
    // between two reads therefore raise version once.
    if (dirty) return;
    dirty = true;
    ++version;
    for (Transform* c : children) c->MarkDirty();
}

void Transform::MarkReparented() {
    // Has no early exit, unlike MarkDirty: every descendant must count each reparenting, since
    // caches such as Collider's cached body depend on the chain above them.
    ++hierarchy;
    for (Transform* c : children) c->MarkReparented();
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    // Translate x rotate x scale, built straight from the rotation's columns.
    Matrix4 local = glm::mat4_cast(localRot);
    local[0] *= localScl.x;
    local[1] *= localScl.y;
    local[2] *= localScl.z;
    local[3] = Vector4(localPos, 1);
    if (const Transform* p = parentTransform) {
        p->UpdateWorld();
        world = p->world * local;
        worldPos = Vector3(p->world * Vector4(localPos, 1));
        worldRot = p->worldRot * localRot;
        // Multiplied axis by axis: a parent scale of 2 and a local 3 give 6. Skew from a rotated
        // child under an uneven scale shows up only in the matrix.
        worldScale = p->worldScale * localScl;
    } else {
        world = local;
        worldPos = localPos;
        worldRot = localRot;
        worldScale = localScl;
    }
    dirty = false;
    // The inverse is left until worldToLocalMatrix asks for it, so plain pose reads don't pay for
    // it.
    inverseDirty = true;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    assert(!newParent || !newParent->IsChildOf(*this));
    // Read before the links change, while the old parent chain still defines the world pose.
    const Vector3 worldP = position();
    const Quaternion worldR = rotation();
    const Vector3 worldS = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    if (parentTransform) {
        parentTransform->MarkStructureChanged();
        std::erase(parentTransform->children, this);
    }
    parentTransform = newParent;
    if (newParent) {
        newParent->children.push_back(this);
        newParent->MarkStructureChanged();
    }
    // The reads above left this transform clean, so MarkDirty runs in full and version moves even
    // if the local values stay the same.
    MarkDirty();
    MarkReparented();

    if (worldPositionStays) {
        SetPosition(worldP);
        SetRotation(worldR);
        // Divides the new parent's scale out: a world scale of 6 under a parent of 2 becomes a
        // local 3. An axis where the parent's scale is 0 takes the world value undivided.
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        SetLocalScale(Vector3(ps.x != 0 ? worldS.x / ps.x : worldS.x, ps.y != 0 ? worldS.y / ps.y : worldS.y,
                              ps.z != 0 ? worldS.z / ps.z : worldS.z));
    }
    gameObject().UpdateActiveInHierarchy();
    const bool isActive = gameObject().activeInHierarchy();
    if (wasActive != isActive) Runtime::OnActiveChanged(gameObject(), isActive);
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    auto& v = parentTransform->children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetAsLastSibling() {
    if (!parentTransform) return;
    auto& v = parentTransform->children;
    // Erasing first keeps the vector within its capacity, so the push_back never reallocates.
    std::erase(v, this);
    v.push_back(this);
    parentTransform->MarkStructureChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &other) return true;
    return false;
}

Matrix4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world;
}

Matrix4 Transform::worldToLocalMatrix() const {
    UpdateWorld();
    if (inverseDirty) {
        worldInverse = glm::inverse(world);
        inverseDirty = false;
    }
    return worldInverse;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPos;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}

void Transform::SetRotation(const Quaternion& q) {
    // The world rotation is parent * local, so local is inverse(parent) * q. Normalizing keeps
    // rounding errors from building up.
    SetLocalRotation(parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * q) : q);
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    UpdateWorld();
    return Vector3(world * Vector4(p, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 d = worldTarget - position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    // The order of the product picks the axes: localRot * q turns about the object's own, q *
    // rotation() about the world's.
    const Quaternion q = Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(glm::normalize(localRot * q));
    else
        SetRotation(glm::normalize(q * rotation()));
}

}  // namespace engine

#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    assert(!newParent || !newParent->IsChildOf(*this));
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    if (parentTransform) std::erase(parentTransform->children, this);
    parentTransform = newParent;
    if (newParent) newParent->children.push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                             ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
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
    Matrix4 m = glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(Matrix4(1), localScale);
    return parentTransform ? parentTransform->localToWorldMatrix() * m : m;
}

Vector3 Transform::position() const {
    if (!parentTransform) return localPosition;
    return Vector3(parentTransform->localToWorldMatrix() * Vector4(localPosition, 1));
}

void Transform::SetPosition(const Vector3& p) {
    localPosition = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parentTransform ? parentTransform->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation = parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * q) : q;
}

Vector3 Transform::lossyScale() const {
    return parentTransform ? parentTransform->lossyScale() * localScale : localScale;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 d = worldTarget - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion q = Euler(eulerDegrees);
    if (space == Space::Self)
        localRotation = glm::normalize(localRotation * q);
    else
        SetRotation(glm::normalize(q * rotation()));
}

}  // namespace engine

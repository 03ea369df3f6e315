#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale in a parent's frame; the first component of every object.
class Transform final : public Component {
public:
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Transform* parent() const { return parentTransform; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const { return children[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& Children() const { return children; }
    Transform* Find(const std::string& childName) const;  // direct child by name
    int GetSiblingIndex() const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    Vector3 localEulerAngles() const { return ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation = Euler(e); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }

private:
    friend class GameObject;
    friend struct LifecycleAccess;
    friend class Runtime;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
};

}  // namespace engine

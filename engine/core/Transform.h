#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale in a parent's frame; the first component of every object.
// The world pose is cached: a change marks this transform and everything below it dirty, and the
// next read rebuilds only the dirty part of the chain.
class Transform final : public Component {
public:
    const Vector3& localPosition() const { return localPos; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRot; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScl; }
    void SetLocalScale(const Vector3& s);

    Transform* parent() const { return parentTransform; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const { return children[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& Children() const { return children; }
    // Room for `count` children ahead, for an object that will hold them in a frame that must not allocate.
    void ReserveChildren(int count) { children.reserve(static_cast<size_t>(count)); }
    Transform* Find(const std::string& childName) const;  // direct child by name
    int GetSiblingIndex() const;
    void SetAsLastSibling();  // last among its parent's children: a canvas draws it over them
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    Vector3 localEulerAngles() const { return ToEuler(localRot); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }

    // Changes each time the world pose may have changed (own values, a parent's, reparenting).
    uint32_t poseVersion() const { return version; }
    // Changes each time this transform or one above it gets a new parent.
    uint32_t hierarchyVersion() const { return hierarchy; }
    // The change clock at the last change of this transform's subtree as seen from it: a child
    // coming or going, an active flag, a component added, enabled, disabled or destroyed, here or
    // anywhere below. A cache that notes it calls AdvanceChangeClock() right after, so any later
    // change gives another value.
    uint64_t structureStamp() const { return stamp; }
    // Likewise for the local poses of everything below (not its own).
    uint64_t posesStamp() const { return posesStampValue; }
    static void AdvanceChangeClock();
    void MarkStructureChanged();
    // A boundary's subtree is watched on its own (a rigid body's): nothing at or below it, its own
    // pose included, is stamped above it. Coming, going or ceasing to be one still is.
    void SetStampBoundary(bool value);

private:
    friend class GameObject;
    friend struct LifecycleAccess;
    friend class Runtime;
    void MarkDirty();
    void PoseChanged();  // after a local value changed
    void MarkPosesChanged();
    void MarkReparented();
    void UpdateWorld() const;

    Vector3 localPos{0, 0, 0};
    Quaternion localRot{1, 0, 0, 0};
    Vector3 localScl{1, 1, 1};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;

    // Invariant: a dirty transform has only dirty transforms below it.
    mutable bool dirty = true;
    mutable bool inverseDirty = true;
    mutable Matrix4 world{1};
    mutable Matrix4 worldInverse{1};
    mutable Vector3 worldPos{0, 0, 0};
    mutable Quaternion worldRot{1, 0, 0, 0};
    mutable Vector3 worldScale{1, 1, 1};
    uint32_t version = 1;
    uint32_t hierarchy = 1;
    // Invariant: a transform stamped with the current clock has only such transforms above it, up
    // to the nearest boundary.
    uint64_t stamp = 0;
    uint64_t posesStampValue = 0;
    bool stampBoundary = false;
};

}  // namespace engine

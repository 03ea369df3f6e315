/*
 * Holds a node's components and answers typed lookups on the node itself, its subtree or its
 * parent chain. Additions go through Attach, which sets the owner and takes ownership before the
 * Runtime is told. Lookups skip components already marked for destruction, and unless asked
 * otherwise they skip inactive nodes, judged by the cached hierarchy flag. The pointers they
 * return are not owning.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// A node of the scene: a name, a tag, a physics layer, an active flag and its components.
class GameObject final : public Object {
public:
    explicit GameObject(std::string objectName);
    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;
    bool persistent = false;  // survives a scene load (only meaningful on roots)

    Transform& transform() const { return *transformComponent; }
    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const { return isActiveInHierarchy; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // The class key is set before Attach, so the Runtime is handed a component with both its key
    // and its owner in place. The reference returned is to an object the component list owns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->classKey = &ComponentType<T>;
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    // Gives the first match in list order, which is the order of adding. Null can come back while
    // a component of this type is still in the list, if that one is being destroyed.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (!c->IsDestroying())
                if (T* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (!c->IsDestroying())
                if (T* t = c->template As<T>()) out.push_back(t);
        return out;
    }
    // Depth first in child order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Stops the whole branch: the cached flag includes the parents, so nothing below an
        // inactive node can be active.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transformComponent->Children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        // The helper appends to one list through the whole recursion, so no list is built for each
        // child.
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into `out` (cleared first), so a kept list lends its capacity.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        // An inactive node is passed over and the walk goes on, because a parent can be active
        // when its child is not. With a switched-off child under an active root, the search
        // started at the child still finds the root's component.
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy())
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Runtime;
    friend struct LifecycleAccess;
    friend class Component;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy();  // this object and below, after its own flag or its parent changed
    GameObject* ParentObject() const;
    // Appends without clearing, as each recursive call adds to what its parent and earlier
    // siblings found. Order is the same as in GetComponentInChildren: this node, then each child's
    // subtree.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components)
            if (!c->IsDestroying())
                if (T* t = c->template As<T>()) out.push_back(t);
        for (Transform* child : transformComponent->Children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    // Owns every component, the Transform included.
    std::vector<std::unique_ptr<Component>> components;
    // Points into the list above and owns nothing. The constructor sets it, and the other methods
    // use it without a null check.
    Transform* transformComponent = nullptr;
    bool isActiveSelf = true;
    bool isActiveInHierarchy = true;  // cached: active itself and every parent active
};

// These three forward to the owning node. The owner is set in Attach, after the component's
// constructor has finished, so they can't be used inside that constructor.
template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

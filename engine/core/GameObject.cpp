/*
 * Builds a scene node around its Transform, takes in further components, and keeps the cached
 * active flag right through the subtree. A change of the node's own flag is passed down first, and
 * the Runtime hears of it only afterwards.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string objectName) {
    name = std::move(objectName);
    auto t = std::make_unique<Transform>();
    // This raw pointer outlives the move below, since the Transform sits on the heap and only its
    // unique_ptr changes place.
    transformComponent = t.get();
    t->owner = this;
    t->classKey = &ComponentType<Transform>;
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go last to first, so a component outlives those added after it.
    while (!components.empty()) components.pop_back();
}

void GameObject::UpdateActiveInHierarchy() {
    const GameObject* p = ParentObject();
    const bool now = isActiveSelf && (!p || p->isActiveInHierarchy);
    if (now == isActiveInHierarchy) return;  // then everything below is right already
    isActiveInHierarchy = now;
    for (Transform* child : transformComponent->Children()) child->gameObject().UpdateActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    if (value == isActiveSelf) return;
    const bool before = isActiveInHierarchy;
    isActiveSelf = value;
    transformComponent->MarkStructureChanged();
    UpdateActiveInHierarchy();
    // Under an inactive parent the cached flag is false before and after, so nothing is reported.
    if (before != isActiveInHierarchy) Runtime::OnActiveChanged(*this, isActiveInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner = this;
    transformComponent->MarkStructureChanged();
    // Taken before the move, which leaves c null.
    Component& ref = *c;
    components.push_back(std::move(c));
    Runtime::OnComponentAdded(ref);
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transformComponent->parent();
    return p ? &p->gameObject() : nullptr;
}

}  // namespace engine

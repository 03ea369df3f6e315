#pragma once
#include <array>
#include <type_traits>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// A piece of behaviour or data on a scene object. Hooks are called by the runtime:
// Awake at creation, OnEnable/OnDisable, Start before the first frame, Update/LateUpdate each
// frame, FixedUpdate each physics step, contacts after the step, OnDestroy at removal.
// One address per component class: comparing it tells the concrete class without
// dynamic_cast, whose type name compares dominate a lookup.
template <class T>
inline constexpr char ComponentType = 0;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    // This component as a T, or null: dynamic_cast, made cheap for the classes the frame asks for.
    template <class T>
    T* As();
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Runs the coroutine up to its first wait, then resumes it from the frame loop until it ends,
    // this component is destroyed or its object is deactivated.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // Update, FixedUpdate and LateUpdate left to this base take the component off that loop at
    // their first call, so the frame only walks components that do something there.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

protected:
    // Takes the component off the frame loops until woken, when it goes back in its place: for one
    // with nothing to do for a while (a stopped animation, a spent trail). It must wake itself
    // before a hook would have something to do again.
    void SetHooksAsleep(bool asleep);

private:
    friend class GameObject;
    friend class Runtime;
    friend struct LifecycleAccess;
    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool noUpdate = false;       // the base hooks ran: nothing to call there
    bool noFixedUpdate = false;
    bool noLateUpdate = false;
    bool hooksAsleep = false;
    const void* classKey = nullptr;  // the concrete class's ComponentType key, set when added
    unsigned char hooked = 0;        // bits: on the Update, FixedUpdate and LateUpdate loops
    unsigned long long order = 0;    // creation order, the order of the loops
};

template <class T>
T* Component::As() {
    using U = std::remove_cv_t<T>;
    if constexpr (!std::is_base_of_v<Component, U>) {
        return dynamic_cast<T*>(this);
    } else if constexpr (std::is_final_v<U>) {
        return classKey == &ComponentType<U> ? static_cast<T*>(this) : nullptr;
    } else {
        // Whether a concrete class is a T never changes: the answers for the classes met so
        // far are kept, per thread as scenes are built off the main one.
        struct Answer {
            const void* type;
            bool is;
        };
        thread_local std::array<Answer, 32> answers{};
        thread_local size_t count = 0;
        for (size_t i = 0; i < count; ++i)
            if (answers[i].type == classKey) return answers[i].is ? static_cast<T*>(this) : nullptr;
        T* t = dynamic_cast<T*>(this);
        if (classKey && count < answers.size()) answers[count++] = {classKey, t != nullptr};
        return t;
    }
}

}  // namespace engine

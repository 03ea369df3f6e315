#pragma once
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
};

}  // namespace engine

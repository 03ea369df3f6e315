#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A part of the engine stepped by the frame loop (physics, tweens, animation).
class System {
public:
    virtual ~System() = default;
    virtual void FixedStep(float) {}        // after FixedUpdate, once per physics step
    virtual void AfterFixedStep() {}        // contacts: after the step, on the main thread
    virtual void Frame() {}                 // after Update and coroutines, before LateUpdate
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void Clear() {}                 // the runtime is reset
};

// Owns every scene object and runs the lifecycle. One per process.
class Runtime final {
public:
    static void Reset();  // destroys everything, clears scenes, templates and time (tests)

    static GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    static void Destroy(GameObject& object, float delay = 0);
    static void Destroy(Component& component);
    static void DestroyImmediate(GameObject& object);
    static void DontDestroyOnLoad(GameObject& object);

    // Objects created inside a build get their Awake only when the outermost build ends,
    // so builders may wire components in any order.
    static void BeginBuild();
    static void EndBuild();

    // One frame of `dt` seconds (before the time scale): physics steps, start, update,
    // coroutines, systems, late update, destruction, scene switch.
    static void Step(float dt);
    static void SetHeadlessStep(float dt);  // the fixed dt of Step() with no argument
    static void Step();
    static void StepFrames(int n);
    static void StepSeconds(float seconds);

    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();

    static void AddSystem(System* system);
    static void RemoveSystem(System* system);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (GameObject* o : Objects())
            if (!o->IsDestroying() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (GameObject* o : Objects())
            if (!o->IsDestroying() && (includeInactive || o->activeInHierarchy()))
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    static GameObject* FindWithTag(const std::string& tag);
    static GameObject* Find(const std::string& name);  // active objects only
    static std::vector<GameObject*> Objects();         // creation order
    static size_t ObjectCount();

    // Internal hooks used by the scene manager, GameObject and Component.
    static void UnloadSceneObjects();  // destroys every object not marked persistent, now
    static void OnComponentAdded(Component& c);
    static void OnActiveChanged(GameObject& o, bool nowActive);
    static void OnEnabledChanged(Component& c);
    static void OnHooksWoken(Component& c);
    static CoroutineId StartCoroutine(Component& owner, Coroutine routine);
    // Keeps room for `count` coroutines running at once, so starting them takes nothing from the heap.
    static void ReserveCoroutines(size_t count);
    static void StopCoroutine(CoroutineId id);
    static void StopCoroutines(const Component& owner);
    static void StopCoroutinesBelow(const GameObject& object);
};

}  // namespace engine

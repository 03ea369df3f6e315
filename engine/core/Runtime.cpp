/*
 * Drives scene objects and their components through each frame, with everything held in one
 * process-wide State. A component enters through OnComponentAdded, is woken at once or when the
 * outermost build ends, waits in pendingStart for RunStarts, and then sits on the hook lists that
 * RunHook walks. One that stops being eligible stays listed until the next walk drops it.
 * Destroying only marks and queues; ProcessDestruction calls the hooks and frees, at the end of
 * Step or at once for DestroyImmediate, a scene unload or Reset.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

// Private lifecycle flags, reached only from this file.
struct LifecycleAccess {
    static bool& awoken(Component& c) { return c.awoken; }
    static bool& started(Component& c) { return c.started; }
    static bool& enabledCalled(Component& c) { return c.enabledCalled; }
    // Read through the member pointers by the loops: a load, not a call, per component.
    static constexpr bool Component::*noUpdate = &Component::noUpdate;
    static constexpr bool Component::*noFixedUpdate = &Component::noFixedUpdate;
    static constexpr bool Component::*noLateUpdate = &Component::noLateUpdate;
    static bool hooksAsleep(const Component& c) { return c.hooksAsleep; }
    static unsigned char& hooked(Component& c) { return c.hooked; }
    static unsigned long long& order(Component& c) { return c.order; }
    static unsigned long long order(const Component& c) { return c.order; }
    static bool& destroying(Object& o) { return o.destroying; }
    static std::vector<std::unique_ptr<Component>>& components(GameObject& g) { return g.components; }
    static void Detach(Transform& t) {
        if (Transform* p = t.parentTransform) {
            p->MarkStructureChanged();
            std::erase(p->children, &t);
            t.parentTransform = nullptr;
            t.MarkDirty();
            t.MarkReparented();
            t.gameObject().UpdateActiveInHierarchy();
        }
    }
};

namespace {

using LA = LifecycleAccess;

// One started coroutine. Entries live on the heap so that a pointer to one survives growth of the
// list while its body starts others. The stopped flag only asks for the end: ResumeCoroutines
// destroys the frame later, since a coroutine may stop itself while it runs.
struct CoroutineEntry {
    CoroutineId id = 0;
    Handle<Component> owner;
    // Compared as an address, never dereferenced.
    const Component* ownerKey = nullptr;
    Coroutine::HandleType handle;
    int startedFrame = 0;
    bool stopped = false;
};

struct DelayedDestroy {
    Handle<GameObject> object;
    // In scaled game time, so the countdown stands still while the time scale is 0.
    double at = 0;
};

// One frame loop: the started components on an active object, enabled, whose hook is not the
// empty base one, in creation order. Components that leave that state are dropped after the
// next walk and put back in their place when they return, so pooled and hidden objects cost
// the frame nothing.
struct HookList {
    using Hook = void (Component::*)();
    HookList(Hook h, bool Component::*e, unsigned char b) : hook(h), empty(e), bit(b) {}
    Hook hook;
    bool Component::*empty;  // set once the base hook ran
    // This loop's flag in the component's hooked byte: a component on the Update and LateUpdate
    // loops holds 1 | 4 = 5.
    unsigned char bit;
    std::vector<Component*> list;
    size_t at = 0;         // the entry being called while walking
    bool walking = false;  // entries destroyed meanwhile are nulled, not erased
};

struct State {
    std::vector<std::unique_ptr<GameObject>> objects;
    // Non-owning, like the hook lists: an entry must leave before its component is freed.
    std::vector<Component*> updatable;  // creation order; transforms are left out
    HookList updaters{&Component::Update, LA::noUpdate, 1};
    HookList fixers{&Component::FixedUpdate, LA::noFixedUpdate, 2};
    HookList laters{&Component::LateUpdate, LA::noLateUpdate, 4};
    unsigned long long nextOrder = 0;
    std::vector<Component*> pendingAwake;
    // May name a component twice, or one that is no longer eligible; RunStarts skips those.
    std::vector<Handle<Component>> pendingStart;
    std::vector<GameObject*> destroyObjects;
    std::vector<Component*> destroyComponents;
    std::vector<GameObject*> destroyingObjects;  // kept between frames for their capacity
    std::vector<Component*> destroyingComponents;
    bool destroying = false;
    std::vector<std::unique_ptr<CoroutineEntry>> spareCoroutines;
    std::vector<DelayedDestroy> delayed;
    std::vector<std::unique_ptr<CoroutineEntry>> coroutines;
    std::vector<System*> systems;
    int buildDepth = 0;
    CoroutineId nextCoroutine = 0;

    double time = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double accumulator = 0;
    bool inFixedStep = false;
    int frameCount = 0;
    float headlessStep = 1.0f / 60.0f;
};

// Built on first use, so calls made during static initialization find it ready.
State& S() {
    static State state;
    return state;
}

// A component marked for destruction fails this at once, so it gets no more frame hooks even
// before it is freed.
bool Eligible(const Component& c) {
    return !c.IsDestroying() && c.enabled() && c.gameObject().activeInHierarchy();
}

std::array<HookList*, 3> HookLists() { return {&S().updaters, &S().fixers, &S().laters}; }

// Nothing to call on this loop, for now or for good.
bool Idle(const HookList& h, const Component& c) { return LA::hooksAsleep(c) || c.*h.empty; }

// Puts a started, eligible component on the loops it is missing from, in creation order.
void Hook(Component& c) {
    for (HookList* h : HookLists()) {
        // A set bit means the list still holds the component. One disabled and enabled again
        // before the next walk thus keeps its place and isn't entered twice.
        if ((LA::hooked(c) & h->bit) || Idle(*h, c)) continue;
        LA::hooked(c) |= h->bit;
        const auto pos = std::upper_bound(h->list.begin(), h->list.end(), LA::order(c),
                                          [](unsigned long long o, const Component* e) { return o < LA::order(*e); });
        const size_t index = static_cast<size_t>(pos - h->list.begin());
        h->list.insert(pos, &c);
        // Keeps the index on the entry being called. With orders 2, 4, 7 and the walk at 7 (at =
        // 2), order 5 goes in at index 2 and at becomes 3. The newcomer waits for the next walk,
        // while one inserted after 7 is reached in this one.
        if (h->walking && index <= h->at) ++h->at;
    }
}

// Takes the components `drop` names off every loop; a loop being walked gets holes instead.
template <class Drop>
void Unhook(Drop drop) {
    for (HookList* h : HookLists()) {
        if (h->walking) {
            for (Component*& c : h->list)
                if (c && drop(c)) c = nullptr;
        } else {
            std::erase_if(h->list, [&drop](Component* c) { return drop(c); });
        }
    }
}

void QueueStart(Component& c) {
    if (!LA::started(c)) S().pendingStart.emplace_back(&c);
}

void EnableNow(Component& c) {
    // The flag pairs the hooks: OnDisable comes only after an OnEnable, and neither runs twice in
    // a row. It is set before the call, so a component that disables itself in OnEnable still gets
    // its OnDisable.
    if (LA::enabledCalled(c) || !Eligible(c)) return;
    LA::enabledCalled(c) = true;
    c.OnEnable();
    // Before its first Start a component stays off the loops; RunStarts puts it there.
    if (LA::started(c)) Hook(c);
}

void DisableNow(Component& c) {
    if (!LA::enabledCalled(c)) return;
    LA::enabledCalled(c) = false;
    c.OnDisable();
}

// Awake runs once, even on a disabled component, while OnEnable waits until it is eligible. The
// Start entry is queued either way, and RunStarts passes over it if the component isn't ready.
void Wake(Component& c) {
    if (LA::awoken(c) || c.IsDestroying()) return;
    LA::awoken(c) = true;
    c.Awake();
    EnableNow(c);
    QueueStart(c);
}

void RunStarts() {
    State& s = S();
    // Start calls may add components; those start in this same pass.
    for (size_t i = 0; i < s.pendingStart.size(); ++i) {
        Component* c = s.pendingStart[i].get();
        if (!c || LA::started(*c) || !Eligible(*c)) continue;  // queued again once eligible
        // Set before the call, so a second queue entry for the same component is skipped.
        LA::started(*c) = true;
        c->Start();
        // Start may have disabled its own component or marked it for destruction.
        if (Eligible(*c)) Hook(*c);
    }
    s.pendingStart.clear();
}

template <class F>
void ForEachInSubtree(GameObject& o, F&& f) {
    f(o);
    // Index loop: a hook may reparent children while we walk.
    for (size_t i = 0; i < o.transform().Children().size(); ++i)
        ForEachInSubtree(o.transform().Children()[i]->gameObject(), f);
}

void MarkDestroy(GameObject& o) {
    // Marking covers the subtree, so destroying a child after its parent adds nothing. The other
    // way round queues both, child first; ProcessDestruction then detaches the child before it
    // walks the parent, so the child's hooks run once.
    if (o.IsDestroying()) return;
    if (Transform* p = o.transform().parent()) p->MarkStructureChanged();
    ForEachInSubtree(o, [](GameObject& g) {
        LA::destroying(g) = true;
        for (const auto& c : g.Components()) LA::destroying(*c) = true;
    });
    S().destroyObjects.push_back(&o);
}

// Coroutines stop first, then OnDisable runs if OnEnable did, then OnDestroy if Awake did. A
// component that was never woken goes without a call.
void RunDestroyHooks(Component& c) {
    Runtime::StopCoroutines(c);
    DisableNow(c);
    if (LA::awoken(c)) c.OnDestroy();
}

// Calls the hooks of everything marked, then frees it. Hooks may mark more.
void ProcessDestruction() {
    State& s = S();
    if (s.destroyObjects.empty() && s.destroyComponents.empty()) return;
    // The outermost call swaps the lists with kept ones, so a warm frame allocates nothing here;
    // a hook's DestroyImmediate gets lists of its own.
    const bool outer = !s.destroying;
    s.destroying = true;
    std::vector<Component*> ownComps;
    std::vector<GameObject*> ownObjs;
    std::vector<Component*>& comps = outer ? s.destroyingComponents : ownComps;
    std::vector<GameObject*>& objs = outer ? s.destroyingObjects : ownObjs;
    bool objectsGone = false;
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        comps.clear();
        comps.swap(s.destroyComponents);
        // The hooks of the whole batch run before the loop below frees its components, so they can
        // still reach one another.
        for (Component* c : comps) RunDestroyHooks(*c);
        for (Component* c : comps) {
            auto& list = LA::components(c->gameObject());
            // The raw lists let go before the last erase frees the component.
            std::erase(s.updatable, c);
            Unhook([c](Component* u) { return u == c; });
            std::erase_if(list, [c](const std::unique_ptr<Component>& u) { return u.get() == c; });
        }
        objs.clear();
        objs.swap(s.destroyObjects);
        objectsGone = objectsGone || !objs.empty();
        for (GameObject* root : objs) {
            ForEachInSubtree(*root, [](GameObject& g) {
                // Walked by index, since a hook may add components to the object.
                for (size_t i = 0; i < g.Components().size(); ++i) RunDestroyHooks(*g.Components()[i]);
            });
            // Systems hear of each object after the hooks of its whole tree have run and before
            // the tree is detached.
            for (System* sys : s.systems) ForEachInSubtree(*root, [sys](GameObject& g) { sys->OnObjectDestroyed(g); });
            // Detached without hooks: nothing of a dying tree wakes up.
            LA::Detach(root->transform());
        }
    }
    comps.clear();
    objs.clear();
    if (outer) s.destroying = false;
    std::erase_if(s.pendingAwake, [](Component* c) { return c->IsDestroying(); });
    // Lone components left their lists above; a sweep of every object is for objects gone.
    if (!objectsGone) return;
    // The raw lists are swept first, because erasing the objects frees the components they own.
    std::erase_if(s.updatable, [](Component* c) { return c->IsDestroying(); });
    Unhook([](Component* c) { return c->IsDestroying(); });
    std::erase_if(s.objects, [](const std::unique_ptr<GameObject>& o) { return o->IsDestroying(); });
}

void ResumeCoroutines() {
    State& s = S();
    // Counted up front: a coroutine started by another's resume is appended and has already run to
    // its first wait, so this pass leaves it out.
    const size_t n = s.coroutines.size();
    for (size_t i = 0; i < n && i < s.coroutines.size(); ++i) {
        CoroutineEntry* e = s.coroutines[i].get();
        if (e->stopped) continue;
        Component* owner = e->owner.get();
        // An inactive object ends its coroutines for good rather than pausing them; a component
        // that is merely disabled keeps its own.
        if (!owner || owner->IsDestroying() || !owner->gameObject().activeInHierarchy()) {
            e->stopped = true;
            continue;
        }
        const WaitCondition& w = e->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            // One started by an Update in frame 10 has startedFrame 10 and goes on in frame 11,
            // although this pass also runs later in frame 10.
            case WaitCondition::Kind::NextFrame: ready = s.frameCount > e->startedFrame; break;
            // The small tolerance absorbs rounding in the summed frame times.
            case WaitCondition::Kind::GameTime: ready = s.time >= w.at - 1e-9; break;
            case WaitCondition::Kind::RealTime: ready = s.unscaledTime >= w.at - 1e-9; break;
            case WaitCondition::Kind::Until: ready = w.until && w.until(); break;
        }
        if (!ready) continue;
        e->startedFrame = s.frameCount;
        e->handle.resume();
        if (e->handle.done()) {
            if (e->handle.promise().error) Log::Error("coroutine ended with an exception");
            e->stopped = true;
        }
    }
    // Entries stopped while running are freed here, never while their frame is executing.
    for (auto& e : s.coroutines)
        if (e->stopped && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    // Finished entries are kept for the next start rather than freed.
    std::erase_if(s.coroutines, [&s](std::unique_ptr<CoroutineEntry>& e) {
        if (e->handle) return false;
        s.spareCoroutines.push_back(std::move(e));
        return true;
    });
}

// Calls the hook on every started, eligible component of the loop, those put on it by an
// earlier one's hook included, then drops the ones that left or whose hook was the base one.
void RunHook(HookList& h) {
    bool stale = false;
    h.walking = true;
    for (h.at = 0; h.at < h.list.size(); ++h.at) {
        Component* c = h.list[h.at];
        if (!c || !LA::started(*c) || !Eligible(*c) || LA::hooksAsleep(*c)) {
            stale = true;
            continue;
        }
        (c->*h.hook)();
        // The hook may have freed its own component, which leaves a hole in the list; the hole is
        // tested before c is touched again.
        stale = stale || !h.list[h.at] || Idle(h, *c);
    }
    h.walking = false;
    if (!stale) return;
    std::erase_if(h.list, [&h](Component* c) {
        if (c && LA::started(*c) && Eligible(*c) && !Idle(h, *c)) return false;
        // Clearing the bit is what lets Hook put the component back later.
        if (c) LA::hooked(*c) &= static_cast<unsigned char>(~h.bit);
        return true;
    });
}

void FixedStep() {
    State& s = S();
    // While this is set, Time::deltaTime() returns the fixed step, so hooks can use the same call
    // in both loops.
    s.inFixedStep = true;
    RunHook(s.fixers);
    // By index: a hook may add a system (the first tween starts one), which moves the vector.
    for (size_t i = 0; i < s.systems.size(); ++i) s.systems[i]->FixedStep(s.fixedDeltaTime);
    // A separate pass, so AfterFixedStep comes once every system has stepped.
    for (size_t i = 0; i < s.systems.size(); ++i) s.systems[i]->AfterFixedStep();
    s.inFixedStep = false;
    // Components created during this step get their Start before the next step rather than in the
    // next frame.
    RunStarts();
}

}  // namespace

namespace detail {
// Kept as a double, unlike Time::time(), whose float resolves time more coarsely as it grows.
double GameTimeNow() { return S().time; }
double RealTimeNow() { return S().unscaledTime; }
}  // namespace detail

float Time::time() { return static_cast<float>(S().time); }
float Time::deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::unscaledDeltaTime() { return S().inFixedStep ? fixedUnscaledDeltaTime() : S().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
float Time::fixedUnscaledDeltaTime() {
    // Real seconds per step: 0.02 at half speed is 0.04. Scale 0 would divide by zero, so the
    // plain step is returned.
    return S().timeScale > 0 ? S().fixedDeltaTime / S().timeScale : S().fixedDeltaTime;
}
float Time::timeScale() { return S().timeScale; }
// Negative scales become 0. At 0, game time and physics steps stop while Update and unscaled time
// go on.
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return S().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(S().unscaledTime); }

void Runtime::Reset() {
    State& s = S();
    // What is already marked goes first; then the roots are marked, each taking its subtree along.
    ProcessDestruction();
    for (auto& o : s.objects)
        if (!o->transform().parent()) MarkDestroy(*o);
    ProcessDestruction();
    for (auto& e : s.coroutines)
        if (e->handle) e->handle.destroy();
    s.coroutines.clear();
    s.objects.clear();
    s.updatable.clear();
    for (HookList* h : HookLists()) h->list.clear();
    s.pendingAwake.clear();
    s.pendingStart.clear();
    s.delayed.clear();
    s.buildDepth = 0;
    // Systems stay registered and are only told to clear. The counters for component order and
    // coroutine ids run on too, so an old id never matches a new coroutine.
    for (System* sys : s.systems) sys->Clear();
    SceneManager::Clear();
    Templates::Clear();
    Input::Reset();
    s.time = s.unscaledTime = 0;
    s.deltaTime = s.unscaledDeltaTime = 0;
    s.timeScale = 1;
    s.accumulator = 0;
    s.frameCount = 0;
    s.headlessStep = 1.0f / 60.0f;
}

GameObject& Runtime::CreateObject(const std::string& name, Transform* parent) {
    State& s = S();
    s.objects.push_back(std::make_unique<GameObject>(name));
    GameObject& o = *s.objects.back();
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

// Only marks the object, which the next ProcessDestruction frees. With a delay of 2 at time 10,
// the mark comes in the first frame whose time reaches 12; a delay of zero or less marks now.
void Runtime::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        S().delayed.push_back({Handle<GameObject>(object), S().time + delay});
        return;
    }
    MarkDestroy(object);
}

void Runtime::Destroy(Component& component) {
    if (component.IsDestroying()) return;
    assert(dynamic_cast<Transform*>(&component) == nullptr && "a transform goes with its object");
    LA::destroying(component) = true;
    // Its object's parent too: a rigid body going gives its colliders to the body above.
    component.transform().MarkStructureChanged();
    if (Transform* p = component.transform().parent()) p->MarkStructureChanged();
    S().destroyComponents.push_back(&component);
}

void Runtime::DestroyImmediate(GameObject& object) {
    MarkDestroy(object);
    // Handles everything marked so far, not just this object.
    ProcessDestruction();
}

// Set on the root, because UnloadSceneObjects looks only at roots.
void Runtime::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().persistent = true; }

void Runtime::BeginBuild() { ++S().buildDepth; }

void Runtime::EndBuild() {
    State& s = S();
    assert(s.buildDepth > 0);
    if (--s.buildDepth > 0) return;
    // Awake calls may build more; those are woken in this same pass.
    for (size_t i = 0; i < s.pendingAwake.size(); ++i) {
        Component* c = s.pendingAwake[i];
        // A component on an inactive object is passed over; OnActiveChanged wakes it once the
        // object is activated.
        if (!c->IsDestroying() && c->gameObject().activeInHierarchy()) Wake(*c);
    }
    s.pendingAwake.clear();
}

void Runtime::UnloadSceneObjects() {
    // Marking runs no lifecycle hooks; they wait for the call below, after this loop over the list
    // has ended.
    for (auto& o : S().objects)
        if (!o->transform().parent() && !o->persistent) MarkDestroy(*o);
    ProcessDestruction();
}

void Runtime::SetHeadlessStep(float dt) { S().headlessStep = dt; }
void Runtime::Step() { Step(S().headlessStep); }
void Runtime::StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
}
void Runtime::StepSeconds(float seconds) {
    // Rounds up to whole frames: at 1/60, 0.51 s is 30.6 and takes 31. The 1e-4 keeps a quotient
    // that lands just above 30 from costing an extra frame.
    const int frames = static_cast<int>(std::ceil(seconds / S().headlessStep - 1e-4));
    StepFrames(frames);
}

void Runtime::Step(float dt) {
    State& s = S();
    // A long stall counts as a third of a second, which at scale 1 limits the frame to 17 fixed
    // steps of 0.02.
    dt = std::min(std::max(dt, 0.0f), 1.0f / 3.0f);
    ++s.frameCount;
    Input::BeginFrame();
    s.unscaledDeltaTime = dt;
    s.unscaledTime += dt;
    s.deltaTime = dt * s.timeScale;
    s.time += s.deltaTime;

    // Comes before physics, so a component created last frame has its Start ahead of its first
    // FixedUpdate.
    RunStarts();
    s.accumulator += s.deltaTime;
    // From an empty accumulator, a frame of 0.05 takes two steps of 0.02 and carries 0.01 over.
    // The 1e-6 lets a sum that rounding left just short of a step still count.
    while (s.accumulator >= s.fixedDeltaTime - 1e-6) {
        s.accumulator -= s.fixedDeltaTime;
        FixedStep();
    }

    RunHook(s.updaters);
    ResumeCoroutines();
    for (size_t i = 0; i < s.systems.size(); ++i) s.systems[i]->Frame();
    RunHook(s.laters);

    for (auto& d : s.delayed)
        if (d.object && s.time >= d.at - 1e-9) {
            MarkDestroy(*d.object);
            // The emptied handle is what lets the erase below drop the entry.
            d.object.Reset();
        }
    std::erase_if(s.delayed, [](const DelayedDestroy& d) { return !d.object; });
    // Destruction and the scene switch come last, when this frame's loops are no longer being
    // walked.
    ProcessDestruction();
    SceneManager::ProcessPending();
}

void Runtime::SendApplicationPause(bool paused) {
    // Walks a copy, since a handler may add components and grow the list. Disabled and inactive
    // components are told too, provided they were woken.
    for (Component* c : std::vector<Component*>(S().updatable))
        if (!c->IsDestroying() && LA::awoken(*c)) c->OnApplicationPause(paused);
}

void Runtime::SendApplicationQuit() {
    for (Component* c : std::vector<Component*>(S().updatable))
        if (!c->IsDestroying() && LA::awoken(*c)) c->OnApplicationQuit();
}

// Systems run in the order they were added, and adding one twice has no effect. The pointer isn't
// owned: a system must be removed before it is destroyed.
void Runtime::AddSystem(System* system) {
    auto& v = S().systems;
    if (std::find(v.begin(), v.end(), system) == v.end()) v.push_back(system);
}

void Runtime::RemoveSystem(System* system) { std::erase(S().systems, system); }

GameObject* Runtime::FindWithTag(const std::string& tag) {
    for (auto& o : S().objects)
        if (!o->IsDestroying() && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

GameObject* Runtime::Find(const std::string& name) {
    for (auto& o : S().objects)
        if (!o->IsDestroying() && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

// A snapshot that still includes objects marked but not yet freed, which is why the finders test
// IsDestroying().
std::vector<GameObject*> Runtime::Objects() {
    std::vector<GameObject*> out;
    out.reserve(S().objects.size());
    for (auto& o : S().objects) out.push_back(o.get());
    return out;
}

size_t Runtime::ObjectCount() { return S().objects.size(); }

void Runtime::OnComponentAdded(Component& c) {
    State& s = S();
    // Numbers aren't reused, not even after Reset, so a component keeps its rank in the hook lists
    // for life.
    LA::order(c) = ++s.nextOrder;
    if (!c.As<Transform>()) s.updatable.push_back(&c);
    // Inside a build, Awake waits for EndBuild; on an active object it runs now; on an inactive
    // one it waits for OnActiveChanged.
    if (s.buildDepth > 0)
        s.pendingAwake.push_back(&c);
    else if (c.gameObject().activeInHierarchy())
        Wake(c);
}

void Runtime::OnActiveChanged(GameObject& o, bool nowActive) {
    State& s = S();
    // Walks the objects whose active-in-hierarchy state follows this one.
    auto visit = [&](auto&& self, GameObject& g, bool isRoot) -> void {
        // A child that is switched off itself stays inactive whatever its parent does, so its
        // subtree is skipped.
        if (!isRoot && !g.activeSelf()) return;
        if (nowActive) {
            for (size_t i = 0; i < g.Components().size(); ++i) {
                Component& c = *g.Components()[i];
                if (c.IsDestroying()) continue;
                if (!LA::awoken(c)) {
                    if (s.buildDepth == 0) Wake(c);
                } else {
                    EnableNow(c);
                    QueueStart(c);
                }
            }
        } else {
            StopCoroutinesBelow(g);
            for (size_t i = 0; i < g.Components().size(); ++i) DisableNow(*g.Components()[i]);
        }
        for (size_t i = 0; i < g.transform().Children().size(); ++i)
            self(self, g.transform().Children()[i]->gameObject(), false);
    };
    visit(visit, o, true);
}

void Runtime::OnEnabledChanged(Component& c) {
    // Before Awake nothing is called: Wake checks the enabled state when its turn comes.
    if (!LA::awoken(c)) return;
    if (c.enabled()) {
        EnableNow(c);
        QueueStart(c);
    } else {
        // Coroutines are left running here, and each hook list drops the component on its next
        // walk.
        DisableNow(c);
    }
}

void Runtime::OnHooksWoken(Component& c) {
    // One that hasn't started needs nothing yet, as RunStarts will hook it.
    if (LA::started(c) && Eligible(c)) Hook(c);
}

void Runtime::ReserveCoroutines(size_t count) {
    State& s = S();
    s.coroutines.reserve(count);
    s.spareCoroutines.reserve(count);
    // Running entries count as well: with 2 running and 1 spare, a count of 8 adds 5.
    while (s.coroutines.size() + s.spareCoroutines.size() < count)
        s.spareCoroutines.push_back(std::make_unique<CoroutineEntry>());
}

CoroutineId Runtime::StartCoroutine(Component& owner, Coroutine routine) {
    State& s = S();
    if (owner.IsDestroying() || !owner.gameObject().activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name +
                     "' is inactive");
        // Never a real id, since numbering starts at 1.
        return 0;
    }
    std::unique_ptr<CoroutineEntry> entry;
    if (s.spareCoroutines.empty()) {
        entry = std::make_unique<CoroutineEntry>();
    } else {
        entry = std::move(s.spareCoroutines.back());
        s.spareCoroutines.pop_back();
        *entry = CoroutineEntry{};
    }
    entry->id = ++s.nextCoroutine;
    entry->owner = Handle<Component>(owner);
    entry->ownerKey = &owner;
    // From here on the runtime owns the coroutine's frame and has to destroy it.
    entry->handle = routine.Release();
    entry->startedFrame = s.frameCount;
    CoroutineEntry* e = entry.get();
    // Listed before the first run, so a stop issued from inside the body finds the entry.
    s.coroutines.push_back(std::move(entry));
    const CoroutineId id = e->id;
    // The first run happens inside this call, up to the first wait.
    e->handle.resume();
    if (e->handle.done()) {
        if (e->handle.promise().error) Log::Error("coroutine ended with an exception");
        // A routine that never waits is already done; the next ResumeCoroutines frees its frame.
        e->stopped = true;
    }
    return id;
}

void Runtime::StopCoroutine(CoroutineId id) {
    // Only sets the flag, since the caller may be the coroutine itself. An id no longer in the
    // list does nothing.
    for (auto& e : S().coroutines)
        if (e->id == id) e->stopped = true;
}

void Runtime::StopCoroutines(const Component& owner) {
    for (auto& e : S().coroutines)
        if (e->ownerKey == &owner) e->stopped = true;
}

void Runtime::StopCoroutinesBelow(const GameObject& object) {
    for (auto& e : S().coroutines) {
        Component* c = e->owner.get();
        // Matches components of this very object only; OnActiveChanged makes the call for each
        // object it visits down the tree.
        if (c && &c->gameObject() == &object) e->stopped = true;
    }
}

}  // namespace engine

/*
 * Checks the order in which Runtime calls component hooks, and how objects, templates and scenes
 * come and go. Small test components add a line to one shared journal from their hooks; a test
 * builds objects, steps frames and compares the journal with the exact sequence it expects. The
 * fixture resets the runtime and then empties the journal before each test, and tests empty it
 * again where lines from setting up would blur the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Holds the hook calls in the order they happen. It is global so that components can reach it
// without being handed anything.
std::vector<std::string> journal;

// Writes its tagName as it is at the moment of the call, so the name has to be set before Awake
// runs. AddProbe takes care of that.
class Probe final : public Component {
public:
    std::string tagName;
    void Awake() override { journal.push_back(tagName + ".Awake"); }
    void OnEnable() override { journal.push_back(tagName + ".OnEnable"); }
    void OnDisable() override { journal.push_back(tagName + ".OnDisable"); }
    void Start() override { journal.push_back(tagName + ".Start"); }
    void Update() override { journal.push_back(tagName + ".Update"); }
    void FixedUpdate() override { journal.push_back(tagName + ".FixedUpdate"); }
    void OnDestroy() override { journal.push_back(tagName + ".OnDestroy"); }
};

Probe& AddProbe(GameObject& o, const std::string& name) {
    // Outside a build, AddComponent would wake the probe at once, with its name still empty. Until
    // EndBuild, Awake and OnEnable are held back, which leaves time to set it.
    Runtime::BeginBuild();
    Probe& p = o.AddComponent<Probe>();
    p.tagName = name;
    Runtime::EndBuild();
    return p;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        journal.clear();
    }
};

TEST_F(LifecycleTest, AwakeEnableThenStartBeforeFirstUpdate) {
    GameObject& o = Runtime::CreateObject("a");
    AddProbe(o, "a");
    // Both calls came from EndBuild, before any frame; Start waits for the first one.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    Runtime::Step(0.01f);  // below the physics step: no FixedUpdate yet
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject& o = Runtime::CreateObject("a");
    o.SetActive(false);
    AddProbe(o, "a");
    Runtime::Step(0.01f);
    // Added to an inactive object, the probe does not even get its Awake, and a passing frame does
    // not change that.
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    o.SetActive(false);
    EXPECT_EQ(journal.back(), "a.OnDisable");
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildren) {
    GameObject& parent = Runtime::CreateObject("p");
    GameObject& child = Runtime::CreateObject("c", &parent.transform());
    AddProbe(child, "c");
    journal.clear();
    parent.SetActive(false);
    // The child was never switched off itself: it counts as inactive because its parent is.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    Runtime::Step(0.01f);
    EXPECT_EQ(journal.size(), 1u);  // no Start or Update while inactive
}

// Only overrides the late hook; its Update and FixedUpdate are the base ones.
class LateOnly final : public Component {
public:
    std::string tagName;
    void LateUpdate() override { journal.push_back(tagName + ".LateUpdate"); }
};

// Components whose hooks are the empty base ones leave the loops; the others keep their order,
// also when they are added after the loops were trimmed.
TEST_F(LifecycleTest, EmptyHooksLeaveTheLoopsWithoutDisturbingTheOthers) {
    GameObject& o = Runtime::CreateObject("a");
    AddProbe(o, "a");
    // No build is needed around this one: LateOnly writes nothing before its first frame, so the
    // name may come after it is added.
    o.AddComponent<LateOnly>().tagName = "late";
    AddProbe(o, "b");
    // A frame of 0.02 s holds one physics step, so each probe gets one FixedUpdate per frame. This
    // first frame also runs the Starts, which the clear below drops.
    Runtime::Step(0.02f);
    journal.clear();
    Runtime::Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                                 "late.LateUpdate"}));
    AddProbe(o, "c");
    o.AddComponent<LateOnly>().tagName = "late2";
    journal.clear();
    Runtime::Step(0.02f);
    Runtime::Step(0.02f);
    const std::vector<std::string> frame{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update",
                                         "b.Update",      "c.Update",      "late.LateUpdate", "late2.LateUpdate"};
    // Only c still has a Start to report, and it comes ahead of the frame's physics steps. After
    // that both frames are the same.
    std::vector<std::string> twice{"c.Start"};
    twice.insert(twice.end(), frame.begin(), frame.end());
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(journal, twice);
}

// Tells only its frame and its switching: the physics steps stay out of the journal.
class Ticker final : public Component {
public:
    std::string tagName;
    void OnEnable() override { journal.push_back(tagName + ".OnEnable"); }
    void OnDisable() override { journal.push_back(tagName + ".OnDisable"); }
    void Update() override { journal.push_back(tagName + ".Update"); }
};

// Switches another object on or off from its Update.
class Switcher final : public Component {
public:
    GameObject* target = nullptr;
    bool to = true;
    void Update() override {
        journal.push_back("switch");
        if (target) target->SetActive(to);
        // Switches once and then only logs, so later frames show its place in the order without
        // changing anything.
        target = nullptr;
    }
};

// Objects switched off leave the loops and come back in creation order; one switched on by an
// earlier component's Update runs in that same frame, by a later one's from the next frame.
TEST_F(LifecycleTest, ObjectsSwitchedOffAndOnKeepTheirPlaceInTheLoops) {
    GameObject& first = Runtime::CreateObject("first");
    Switcher& early = first.AddComponent<Switcher>();
    GameObject& a = Runtime::CreateObject("a");
    a.AddComponent<Ticker>().tagName = "a";
    GameObject& b = Runtime::CreateObject("b");
    b.AddComponent<Ticker>().tagName = "b";
    GameObject& last = Runtime::CreateObject("last");
    Switcher& late = last.AddComponent<Switcher>();
    // Gives all four objects one frame in the loops, so that a and b really have a place to leave
    // and return to.
    Runtime::Step(0.01f);
    a.SetActive(false);
    b.SetActive(false);
    Runtime::Step(0.01f);
    journal.clear();

    early.target = &b;
    Runtime::Step(0.01f);
    // The first switcher runs ahead of b's place, so b is enabled and still gets its Update in
    // this frame. a stays off.
    EXPECT_EQ(journal, (std::vector<std::string>{"switch", "b.OnEnable", "b.Update", "switch"}));
    journal.clear();
    late.target = &a;
    Runtime::Step(0.01f);
    // a's place had passed when the last object switched it on, so this frame gives it OnEnable
    // and no Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"switch", "b.Update", "switch", "a.OnEnable"}));
    journal.clear();
    Runtime::Step(0.01f);
    // a was switched on after b but runs before it: the order is that of creation, not of
    // activation.
    EXPECT_EQ(journal, (std::vector<std::string>{"switch", "a.Update", "b.Update", "switch"}));
    journal.clear();
    early.target = &b;
    early.to = false;
    Runtime::Step(0.01f);
    // Switched off before its turn, b gets no Update in this frame either.
    EXPECT_EQ(journal, (std::vector<std::string>{"switch", "b.OnDisable", "a.Update", "switch"}));
}

// Leaves the frame loop after each Update until woken.
class Napper final : public Component {
public:
    std::string tagName;
    void Update() override {
        journal.push_back(tagName + ".Update");
        // Called from inside the Update it suspends: that call still finishes, and the next one
        // needs a Wake.
        SetHooksAsleep(true);
    }
    void Wake() { SetHooksAsleep(false); }
};

// Wakes another from its Update.
class Waker final : public Component {
public:
    Napper* target = nullptr;
    void Update() override {
        journal.push_back("wake");
        if (target) target->Wake();
        // Wakes its target once; otherwise the napper would be woken each frame and its sleep
        // would never show.
        target = nullptr;
    }
};

// A component asleep is skipped and comes back in its place when woken: in the same frame by an
// earlier component's Update, from the next frame by a later one's.
TEST_F(LifecycleTest, SleepingHooksAreSkippedAndWakeInTheirPlace) {
    Waker& early = Runtime::CreateObject("first").AddComponent<Waker>();
    Napper& a = Runtime::CreateObject("a").AddComponent<Napper>();
    a.tagName = "a";
    Runtime::CreateObject("b").AddComponent<Ticker>().tagName = "b";
    Waker& late = Runtime::CreateObject("last").AddComponent<Waker>();
    // In this frame a has its first Update and puts itself to sleep, so the journal is emptied
    // after it.
    Runtime::Step(0.01f);
    journal.clear();

    Runtime::Step(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"wake", "b.Update", "wake"}));
    journal.clear();
    early.target = &a;
    Runtime::Step(0.01f);
    // The wake came ahead of a's place, so a runs in this frame, and its own Update sends it back
    // to sleep.
    EXPECT_EQ(journal, (std::vector<std::string>{"wake", "a.Update", "b.Update", "wake"}));
    journal.clear();
    late.target = &a;
    Runtime::Step(0.01f);
    // Here the wake came from behind a's place; its Update shows up in the next frame's journal.
    EXPECT_EQ(journal, (std::vector<std::string>{"wake", "b.Update", "wake"}));
    journal.clear();
    Runtime::Step(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"wake", "a.Update", "b.Update", "wake"}));
    // Woken while switched off, it waits for its object to come back.
    journal.clear();
    a.gameObject().SetActive(false);
    a.Wake();
    Runtime::Step(0.01f);
    a.gameObject().SetActive(true);
    Runtime::Step(0.01f);
    // Two frames in one journal. In the first a is awake but its object is off, so only b runs
    // between the wakers. In the second a is back in its place ahead of b.
    EXPECT_EQ(journal, (std::vector<std::string>{"wake", "b.Update", "wake", "wake", "a.Update", "b.Update", "wake"}));
}

TEST_F(LifecycleTest, DestructionAtEndOfFrameEmptiesHandles) {
    GameObject& o = Runtime::CreateObject("a");
    GameObject& child = Runtime::CreateObject("child", &o.transform());
    Probe& p = AddProbe(child, "c");
    Handle<Probe> h(p);
    Handle<GameObject> ho(o);
    // Only the parent is named. The probe sits on the child, so its handle and its OnDestroy show
    // that the whole tree goes.
    Runtime::Destroy(o);
    EXPECT_TRUE(h);  // still there until the end of the frame
    Runtime::Step(0.01f);
    EXPECT_FALSE(h);
    EXPECT_FALSE(ho);
    EXPECT_EQ(journal.back(), "c.OnDestroy");
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, FixedStepsAccumulate) {
    GameObject& o = Runtime::CreateObject("a");
    AddProbe(o, "a");
    journal.clear();
    int fixed = 0;
    for (int i = 0; i < 60; ++i) Runtime::Step(1.0f / 60.0f);
    for (auto& j : journal) fixed += j == "a.FixedUpdate";
    // A frame of 0.0167 s is shorter than a step, so the first frame runs none and the time left
    // over is carried on: after the second, 0.033 s are enough for one. Without carrying it over
    // the count would stay at 0.
    EXPECT_EQ(fixed, 50);  // one second at 0.02 s per step
}

TEST_F(LifecycleTest, BuildDefersAwakeUntilTreeExists) {
    Runtime::BeginBuild();
    GameObject& o = Runtime::CreateObject("a");
    Probe& first = o.AddComponent<Probe>();
    first.tagName = "first";
    EXPECT_TRUE(journal.empty());
    Probe& second = o.AddComponent<Probe>();
    second.tagName = "second";
    Runtime::EndBuild();
    // Each component gets its Awake and OnEnable together, in the order they were added, before
    // the next one's turn.
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST_F(LifecycleTest, TemplateExposesDataAndBuildsFreshTrees) {
    // The build function is handed the template it belongs to, so it can take the object's name
    // from there.
    const Template& t = Templates::Register({"Archer", {{"level", 3}}, [](const Template& self) -> GameObject& {
                                                 GameObject& root = Runtime::CreateObject(self.name);
                                                 Runtime::CreateObject("Head", &root.transform());
                                                 return root;
                                             }});
    EXPECT_EQ(Templates::Find("Archer")->data["level"], 3);
    // Registering only stores the template: its build function has not run yet.
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
    GameObject& a = Instantiate(t, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
    GameObject& b = Instantiate(t);
    // Each Instantiate runs the build function again, so the two trees share no objects.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(a.transform().childCount(), 1);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndStatics) {
    static int builds = 0;
    // Static, so the registered function can use it without a capture, even after this test has
    // returned. It is set to 0 here because a repeated run in the same process would start from
    // the old count.
    builds = 0;
    SceneManager::Register(1, "Game", [] {
        ++builds;
        Runtime::CreateObject("scene object");
    });
    SceneManager::LoadScene(1);
    // LoadScene only asks for the scene; this step is what builds it. The keeper is created
    // afterwards, outside the scene's own function.
    Runtime::Step();
    GameObject& keeper = Runtime::CreateObject("services");
    Runtime::DontDestroyOnLoad(keeper);
    Handle<GameObject> first(Runtime::Find("scene object"));
    SceneManager::LoadScene(1);
    EXPECT_TRUE(first);  // takes effect at the end of the frame
    Runtime::Step();
    // The old and the new object have the same name, so finding one by name proves nothing about
    // the old one. Its handle does.
    EXPECT_FALSE(first);
    EXPECT_TRUE(Runtime::Find("services"));
    EXPECT_TRUE(Runtime::Find("scene object"));
    // One build for each load, the second being a load of the scene that was already active.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
}

TEST_F(LifecycleTest, AsyncLoadHoldsActivation) {
    SceneManager::Register(1, "Game", [] { Runtime::CreateObject("game"); }, [] {});
    auto op = SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
    // How many frames the load takes is not fixed, so the loop waits for the progress itself. The
    // large count only keeps a stuck load from running forever.
    for (int i = 0; i < 10000000 && op->progress < 0.9f; ++i) Runtime::Step();
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    // A further frame with activation held back must neither finish the load nor build the scene:
    // progress stays short of the end until it is allowed.
    Runtime::Step();
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Runtime::Find("game"), nullptr);
    op->allowSceneActivation = true;
    // The loading is done by now, so a single frame is enough to build the scene and mark the
    // operation as done.
    Runtime::Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(Runtime::Find("game"), nullptr);
}

}  // namespace

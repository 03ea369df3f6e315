/*
 * Checks the engine's small building blocks: random draws, rounding and angles, events, memory
 * blocks, pointer input, log capture and transforms. In most event tests the listeners write to a
 * shared list or string as they are called, so one comparison shows both who ran and in which
 * order, also when the event is changed during its own run. Tests that need objects or frames
 * reset the Runtime first, because its state is shared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SmallBlocks.h"

using namespace engine;

namespace {

TEST(Random, FloatDrawsIncludeEndsIntDrawsExcludeTop) {
    Random::InitState(7);
    bool sawLow = false, sawTop = false;
    // With four possible ints and 20000 draws, missing an end by chance is practically ruled out,
    // so the two flags test the range and not luck.
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(-1, 3);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 3);
        sawLow |= v == -1;
        sawTop |= v == 2;
        float f = Random::Range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
    }
    EXPECT_TRUE(sawLow && sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range gives its first argument, as an empty one does.
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::InitState(42);
    float a = Random::value();
    int b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(a, Random::value());
    // The second pass draws in the same order and of the same kinds, because each draw moves the
    // sequence on.
    EXPECT_EQ(b, Random::Range(0, 1000));
}

TEST(Mathf, RoundsHalfToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.6f, 3}, {5.0f, 5}};
    // std::round would fail here: it takes halves away from zero, giving 1 for 0.5 and 3 for 2.5.
    for (auto c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Math, EulerRoundTrip) {
    // The angles are given as ToEuler returns them, from 0 up to 360: 350 must come back as 350,
    // not as the equal turn of -10.
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(45, 0, 90), Vector3(350, 10, 5)}) {
        Vector3 back = ToEuler(Euler(e));
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    // z rotation turns +x towards +y
    Vector3 v = Euler(0, 0, 90) * Vector3(1, 0, 0);
    EXPECT_NEAR(v.y, 1, 1e-5);
}

TEST(Event, RunsInOrderAndRemovesByListener) {
    Event<int> e;
    std::vector<int> seen;
    Listener<int> a([&](int v) { seen.push_back(v); });
    Listener<int> b([&](int v) { seen.push_back(v * 10); });
    e.Add(a);
    e.Add(b);
    e.Run(1);
    e.Remove(a);
    e.Run(2);
    // Run(1) reaches both listeners, giving 1 and 1 * 10. Run(2) finds only b left and gives 2 *
    // 10.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
    e.Remove(a);  // removing twice is harmless
    EXPECT_EQ(e.Count(), 1u);
}

// Wherever the removed one stood, the others keep running, in their order.
TEST(Event, RemovingAnyListenerKeepsTheOthersInOrder) {
    for (int removed = 0; removed < 5; ++removed) {
        Event<> e;
        std::string seen;
        std::vector<Listener<>> listeners;
        // i is captured by value, as the loop variable is gone by the time the event runs. The
        // digit written tells which listener was called.
        for (int i = 0; i < 5; ++i) listeners.emplace_back([&seen, i] { seen += static_cast<char>('0' + i); });
        for (const Listener<>& l : listeners) e.Add(l);
        e.Remove(listeners[static_cast<size_t>(removed)]);
        e.Run();
        std::string expected = "01234";
        // Without 2 this is "0134". Filling the gap with the last listener would give "0143" and
        // fail.
        expected.erase(static_cast<size_t>(removed), 1);
        EXPECT_EQ(seen, expected) << "removed " << removed;
    }
}

// Its two methods have the same signature, so only a comparison of the method itself can tell
// their listeners apart.
struct Counter final : Component {
    int calls = 0, misses = 0;
    void Hit() { ++calls; }
    void Miss() { ++misses; }
};

TEST(Event, BoundMethodsOfOneClassStayApartAndRemoveByObjectAndMethod) {
    Runtime::Reset();
    Counter& c = Runtime::CreateObject("c").AddComponent<Counter>();
    Counter& d = Runtime::CreateObject("d").AddComponent<Counter>();
    Event<> e;
    e.Add(Bind(&c, &Counter::Hit));
    e.Add(Bind(&c, &Counter::Miss));
    e.Add(Bind(&d, &Counter::Hit));
    e.Run();
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.misses, 1);
    EXPECT_EQ(d.calls, 1);
    // Both object and method have to match: c's Miss shares the object and d's Hit the method, and
    // both go on running.
    e.Remove(&c, &Counter::Hit);
    e.Run();
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.misses, 2);
    EXPECT_EQ(d.calls, 2);
    Runtime::Reset();
}

TEST(Event, BoundListenerOfDestroyedComponentIsSkipped) {
    Runtime::Reset();
    Counter& c = Runtime::CreateObject("c").AddComponent<Counter>();
    Event<> e;
    e.Add(Bind(&c, &Counter::Hit));
    e.Run();
    EXPECT_EQ(c.calls, 1);
    // This Bind makes a new listener, yet it finds the one added above; nobody has to keep the
    // first one in order to remove it.
    e.Remove(Bind(&c, &Counter::Hit));
    EXPECT_EQ(e.Count(), 0u);
    e.Add(Bind(&c, &Counter::Hit));
    Runtime::Destroy(c.gameObject());
    // Destruction happens at the end of a frame, so without this step the component would still be
    // there for the last Run.
    Runtime::Step();
    e.Run();  // must not touch the freed component (ASan)
}

// Asleep, a listener is skipped but keeps its place: woken by an earlier one in the middle of a
// run, it is called in that same run, where it always stood.
TEST(Event, ASleepingListenerKeepsItsPlace) {
    Event<> e;
    std::string seen;
    // Kept in a variable because SetAsleep finds a listener by its key.
    Listener<> sleeper([&] { seen += "s"; });
    bool wake = false;
    e.Add(Listener<>([&] {
        seen += "a";
        if (wake) e.SetAsleep(sleeper.key, false);
    }));
    e.Add(sleeper);
    e.Add(Listener<>([&] { seen += "b"; }));
    e.SetAsleep(sleeper.key, true);
    e.Run();
    seen += "|";
    wake = true;
    e.Run();
    // The first run passes over the sleeper: "ab". In the second, the first listener wakes it
    // before its turn, so it is called between the two others: "asb".
    EXPECT_EQ(seen, "ab|asb");
}

// Past the first few dozen too, sleeping, waking, removing and trimming keep what a run calls
// and in which order, in the middle of a run as well as between runs.
TEST(Event, AManyListenerEventRunsWhatIsAwakeInOrder) {
    Event<> e;
    std::vector<int> seen;
    std::vector<Listener<>> ls;
    for (int i = 0; i < 200; ++i) ls.emplace_back([&seen, i] { seen.push_back(i); });
    // Replaced before the listeners are added, so the event gets this one, which changes the event
    // while it runs. It reads the keys from ls at that moment, so ls must still be alive then.
    ls[70] = Listener<>([&] {
        seen.push_back(70);
        e.SetAsleep(ls[100].key, true);  // ahead in this run: skipped at once
        e.SetAsleep(ls[135].key, false);
        e.SetAsleep(ls[25].key, false);  // behind: from the next run
    });
    for (const Listener<>& l : ls) e.Add(l);
    for (int i = 0; i < 200; ++i)
        if (i % 10 != 0) e.SetAsleep(ls[static_cast<size_t>(i)].key, true);
    // 70 and 100 are multiples of ten and so were left awake: waking them again must change
    // nothing.
    e.SetAsleep(ls[70].key, false);
    e.SetAsleep(ls[100].key, false);
    e.Run();
    // The tens run up to 70, which puts 100 to sleep and wakes 135 in time for both to count. 25
    // is awake now too, but its place has passed.
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 110, 120, 130, 135, 140, 150, 160, 170, 180, 190}));

    seen.clear();
    e.Remove(ls[10]);
    e.SetAsleep(ls[70].key, true);
    e.SetAsleep(ls[199].key, false);
    // With 10 removed, the first 190 listeners are 0 to 190 without it.
    e.KeepFirst(190);  // 199 goes with the tail; 190 is now the last kept
    e.Run();
    // 25 has its turn at last, 70 and 100 are asleep, and 199 is gone although it was woken just
    // before the cut.
    EXPECT_EQ(seen, (std::vector<int>{0, 20, 25, 30, 40, 50, 60, 80, 90, 110, 120, 130, 135, 140, 150, 160, 170, 180, 190}));
    EXPECT_EQ(e.Count(), 190u);
}

TEST(Event, ListenerRemovingItselfDuringRun) {
    Event<> e;
    int runs = 0;
    // Declared first so that the lambda can name it. When the lambda runs, self already holds the
    // listener that was added.
    Listener<> self;
    self = Listener<>([&] {
        ++runs;
        e.Remove(self);
    });
    e.Add(self);
    e.Add(Listener<>([&] { ++runs; }));
    e.Run();
    e.Run();
    // Two calls in the first run and one in the second. If the removal made the run skip the next
    // listener, the sum would be 2.
    EXPECT_EQ(runs, 3);
}

TEST(SmallBlocks, AGivenBackBlockIsHandedOutAgainForTheSameSizeClass) {
    void* a = SmallBlocks::Take(100);
    EXPECT_GE(SmallBlocks::SizeOf(a), 100u);
    SmallBlocks::Give(a);
    void* b = SmallBlocks::Take(120);  // the same 128-byte class
#if !defined(__SANITIZE_ADDRESS__)
    // Left out under AddressSanitizer, so the same address is not to be counted on there.
    EXPECT_EQ(a, b);
    EXPECT_EQ(SmallBlocks::SizeOf(b), SmallBlocks::RoundUp(120));
#endif
    void* big = SmallBlocks::Take(3 << 20);  // past the kept sizes: straight from the heap
    EXPECT_EQ(SmallBlocks::SizeOf(big), std::size_t{3} << 20);
    // Writing the last byte shows that the whole size can be used.
    static_cast<char*>(big)[(3 << 20) - 1] = 1;
    SmallBlocks::Give(big);
    SmallBlocks::Give(b);
}

TEST(Input, PressAndReleaseBetweenFramesAreBothSeen) {
    Runtime::Reset();
    Input::PointerDown({10, 20});
    Input::PointerUp({10, 20});
    // Both events came before this frame, but they are told apart over two: the press, with the
    // button held, in this one and the release in the next.
    Runtime::Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Runtime::Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::PointerDown({0, 0});
    // Gives the press a frame of its own, so that the next one has only the movement and no
    // button-down.
    Runtime::Step();
    Input::PointerMove({30, 10});
    Runtime::Step();
    // The axis reads a tenth of the distance moved in the frame: 30 gives 3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST(Log, CaptureSeesLevelsAndText) {
    LogCapture capture;
    Log::Error("Orvald: Saves Not Found");
    Log::Warning("Load Save");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Orvald: Saves Not Found"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Load Save"));
    // The text was logged, but as a warning: level and text must both match.
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "Load Save"));
}

TEST(Transform, WorldAndLocalFollowParents) {
    Runtime::Reset();
    GameObject& p = Runtime::CreateObject("p");
    p.transform().SetLocalPosition({10, 0, 0});
    p.transform().SetLocalEulerAngles({0, 0, 90});
    p.transform().SetLocalScale({2, 2, 2});
    GameObject& c = Runtime::CreateObject("c", &p.transform());
    c.transform().SetLocalPosition({1, 0, 0});
    Vector3 w = c.transform().position();
    // The child's (1, 0, 0) is doubled by the parent's scale, turned onto +y and moved by 10,
    // which gives (10, 2, 0).
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    c.transform().SetParent(nullptr);  // world pose stays
    // Without a parent, local values are world values, so the doubled scale and the position now
    // show up here.
    EXPECT_NEAR(c.transform().localPosition().y, 2, 1e-5);
    EXPECT_NEAR(c.transform().localScale().x, 2, 1e-5);
    c.transform().LookAt({0, 2, 10});
    // From (10, 2, 0) to (0, 2, 10) is (-10, 0, 10), or (-0.7071, 0, 0.7071) at length 1. A dot
    // product of 1 means the same direction.
    EXPECT_NEAR(glm::dot(c.transform().forward(), Vector3(-0.7071f, 0, 0.7071f)), 1, 1e-4);
}

}  // namespace

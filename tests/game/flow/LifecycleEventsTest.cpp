/*
 * Checks the order in which start-up, frame and event callbacks run. Small InitObject types record
 * their calls, an Initer walks a list of them on a runtime step, and a template-built player shows
 * where the frame update falls relative to the tap that starts the game. The last case covers
 * adding and removing a listener by operator.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/Initer.h"
#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"
#include "tests/support/TestGame.h"

namespace {

struct Startable final : InitObject {
    int starts = 0;
    std::function<void()> onStart;
    void StartObject() override {
        ++starts;
        if (onStart) onStart();
    }
};

TEST(Initer, RunsListInOrderIncludingRepeatsAndAdditions) {
    engine::Runtime::Reset();
    engine::GameObject& o = engine::Runtime::CreateObject("init");
    Startable& a = o.AddComponent<Startable>();
    Startable& b = o.AddComponent<Startable>();
    Startable& late = o.AddComponent<Startable>();
    Initer& initer = o.AddComponent<Initer>();
    initer.startables = {&a, &b, &a};
    std::vector<Startable*> order;
    a.onStart = [&] { order.push_back(&a); };
    b.onStart = [&] {
        order.push_back(&b);
        initer.startables.push_back(&late);  // extends the walk
    };
    // One step runs the whole walk: a, b, a, then late, which b appended meanwhile. The late
    // object has no onStart hook, so its counter shows the run and the order list does not.
    engine::Runtime::Step();
    EXPECT_EQ(order, (std::vector<Startable*>{&a, &b, &a}));
    EXPECT_EQ(a.starts, 2);
    EXPECT_EQ(late.starts, 1);
}

TEST(Initer, EmptyListDoesNothing) {
    engine::Runtime::Reset();
    engine::Runtime::CreateObject("init").AddComponent<Initer>();
    engine::Runtime::Step();
}

// Writes through a static pointer without a null check, so log must be set before the first frame
// update.
struct Stepper final : InitObject {
    static inline std::vector<std::string>* log = nullptr;
    void Awake() override { RegisterUpdate(); }
    void UpdateObject() override { log->push_back("step"); }
};

TEST(InitObject, FrameStepRunsAfterTheTapTest) {
    auto g = TestGame::Fresh();
    g->AddLevel("L0");
    g->Config().main.startByTap = true;
    std::vector<std::string> log;
    Stepper::log = &log;
    g->Config().main.playerTemplate = &engine::Templates::Register({"Player", {}, [](const engine::Template&) -> engine::GameObject& {
        engine::GameObject& p = engine::Runtime::CreateObject("Player");
        p.AddComponent<Stepper>();
        return p;
    }});
    g->LoadGameScene(0);
    GameManager::StartGame.Add(engine::Listener<>([&] { log.push_back("start"); }));
    // The tap is placed before the step, so one frame both starts the game and updates the
    // Stepper, in that order.
    engine::Input::PointerDown({1, 1});
    g->Step();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step"}));
}

TEST(TweaksEvent, PlusThenMinusLeavesItAsItWas) {
    Template::Tweaks::Event<int> e;
    int sum = 0;
    engine::Listener<int> l([&](int v) { sum += v; });
    // The same listener object is used for plus and minus. Run(2) reaches it and Run(5) comes
    // after its removal, so the sum stays 2.
    e = e + l;
    e.Run(2);
    e = e - l;
    e.Run(5);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(e.Count(), 0u);
    Template::Tweaks::Event<> empty;
    empty.Run();
}

}  // namespace

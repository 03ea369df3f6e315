/*
 * Checks single tweens against the frame clock: exact end values, delay, easing, loops, callbacks,
 * killing, pausing, time scale, links to objects and delayed calls. Fixture tweens read and write
 * the member value with a linear ease, so n frames into a tween of d seconds it is n / 60 / d of
 * the way. Several tests act from inside callbacks or a component's Update, because ending or
 * creating tweens in the middle of a frame is where ownership and order matter. Each test begins
 * and ends with a runtime reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// One frame of the headless step, 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }

    // A float with a tween on it, eased Linear so values read as fractions of the time.
    TweenRef Linear(float to, float duration) {
        // The start value is read when the tween starts, not here, so a test may still change
        // value before then.
        TweenRef t = Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration);
        t->SetEase(Ease::Linear);
        return t;
    }

    float value = 0;
};

// A component that runs a function from Update, to act in the middle of a frame.
class Hook final : public Component {
public:
    std::function<void()> onUpdate;
    // Memory that goes away with the object, for tweens that must stop writing to it.
    float field = 0;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

TEST_F(TweenTest, ReachesExactlyItsEndAndDies) {
    int completes = 0;
    TweenRef t = Linear(10, 1);
    t->OnComplete([&] { ++completes; });
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Runtime::StepFrames(30);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_TRUE(t->IsActive());
    Runtime::StepFrames(30);
    // Exact, not near: the last step must land on the end value itself.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Runtime::StepFrames(10);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 4, 1);
    Runtime::StepFrames(30);
    EXPECT_NEAR(value, 3, 1e-3);  // 4 * 0.75
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    int starts = 0;
    TweenRef t = Linear(10, 1);
    // 0.5 s is 30 frames. The steps of 15 and 14 stop one frame short of it, so OnStart has not
    // run yet.
    t->SetDelay(0.5f).OnStart([&] { ++starts; });
    Runtime::StepFrames(15);
    value = 4;  // changed by someone else during the delay
    Runtime::StepFrames(14);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(t->Elapsed(), 0);
    Runtime::StepFrames(1 + 30);  // delay over, then half the tween
    EXPECT_EQ(starts, 1);
    // Half way from 4, the value found when the delay ended, to 10. Elapsed leaves out the delay.
    EXPECT_NEAR(value, 7, 1e-3);
    EXPECT_NEAR(t->Elapsed(), 0.5f, 1e-4);
}

TEST_F(TweenTest, TweenMadeMidFrameFirstMovesInTheNextFrame) {
    GameObject& o = Runtime::CreateObject("spawner");
    Hook& hook = o.AddComponent<Hook>();
    TweenRef made, madeByCallback;
    hook.onUpdate = [&] {
        if (Time::frameCount() != 3) return;
        made = Tweens::Float(0, 1, 1, [](float) {});
    };
    Runtime::StepFrames(3);
    ASSERT_TRUE(made);
    // Made during frame 3, it gets none of that frame's time.
    EXPECT_EQ(made->Elapsed(), 0.0f);
    Runtime::StepFrames(1);
    EXPECT_NEAR(made->Elapsed(), kFrame, 1e-6);

    // The same for a tween made inside another tween's callback, during the tween pass itself.
    TweenRef parent = Tweens::Float(0, 1, 1, [](float) {});
    parent->OnUpdate([&] {
        // The check keeps later updates from making more tweens.
        if (!madeByCallback) madeByCallback = Tweens::Float(0, 1, 1, [](float) {});
    });
    Runtime::StepFrames(1);
    ASSERT_TRUE(madeByCallback);
    EXPECT_EQ(madeByCallback->Elapsed(), 0.0f);
    Runtime::StepFrames(1);
    EXPECT_NEAR(madeByCallback->Elapsed(), kFrame, 1e-6);
}

struct LoopCase {
    // Becomes the suffix of the test's name, which GoogleTest requires to be unique and made of
    // letters, digits and underscores.
    const char* name;
    // -1 loops without end.
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> samples;  // frame count -> expected value (0 -> 1 over 1 s)
    int stepCompletes, completes;
    bool activeAtEnd;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValuesAndCallbackCountsFollowTheLoops) {
    const LoopCase& c = GetParam();
    int steps = 0, completes = 0;
    TweenRef t = Linear(1, 1);
    t->SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    int frame = 0;
    // Samples hold frame counts from the start, so step by the difference.
    for (auto [at, expected] : c.samples) {
        Runtime::StepFrames(at - frame);
        frame = at;
        EXPECT_NEAR(value, expected, 1e-3) << "frame " << at;
    }
    EXPECT_EQ(steps, c.stepCompletes);
    EXPECT_EQ(completes, c.completes);
    EXPECT_EQ(t->IsActive(), c.activeAtEnd);
}

// One loop is 60 frames. At 75, Restart is 15 frames into its second loop, 0.25, and Yoyo is on
// its way back, 0.75. The endless cases sample past frame 6000, where timing that drifted over 100
// loops would show: 6045 is 45 frames into a forward loop, 6105 as far into a backward one, 1 -
// 0.75 = 0.25.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenLoops,
    ::testing::Values(
        LoopCase{"Restart",
                 3,
                 LoopType::Restart,
                 {{30, 0.5f}, {75, 0.25f}, {150, 0.5f}, {180, 1}, {240, 1}},
                 3,
                 1,
                 false},
        LoopCase{"Yoyo",
                 2,
                 LoopType::Yoyo,
                 {{30, 0.5f}, {60, 1}, {75, 0.75f}, {105, 0.25f}, {120, 0}, {200, 0}},
                 2,
                 1,
                 false},
        // Three yoyo loops end at the far end.
        LoopCase{"YoyoOdd", 3, LoopType::Yoyo, {{90, 0.5f}, {150, 0.5f}, {180, 1}}, 3, 1, false},
        LoopCase{"EndlessRestart", -1, LoopType::Restart, {{15, 0.25f}, {6000 + 45, 0.75f}}, 100, 0, true},
        LoopCase{"EndlessYoyo",
                 -1,
                 LoopType::Yoyo,
                 {{15, 0.25f}, {6000 + 45, 0.75f}, {6060 + 45, 0.25f}},
                 101,
                 0,
                 true}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

TEST_F(TweenTest, CallbacksRunInOrderAndOnce) {
    std::vector<std::string> log;
    TweenRef t = Linear(1, 0.5f);
    t->SetDelay(0.25f)
        .SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] {
            // Collapses a stretch of updates into one entry, so the log shows order, not frame
            // counts.
            if (log.empty() || log.back() != "update") log.push_back("update");
        })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // 0.25 + 2 * 0.5 = 1.25 s is 75 frames; the rest shows that nothing fires after death.
    Runtime::StepFrames(200);
    // A natural end runs OnKill too, after OnComplete.
    const std::vector<std::string> expected = {"start", "update",   "step", "update",
                                               "step",  "complete", "kill"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTest, KillStopsWhereItIsKillCompleteJumpsToTheEnd) {
    int completes = 0, kills = 0;
    TweenRef a = Linear(10, 1);
    a->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Runtime::StepFrames(30);
    a->Kill();
    // A second kill on a dead tween changes nothing: kills stays 1.
    a->Kill();
    Runtime::StepFrames(40);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(a->IsPlaying());

    // Complete even before it started: the start value is read, then the end value written.
    value = 2;
    TweenRef b = Linear(8, 1);
    b->SetDelay(1).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // No frame has been stepped, so the tween is still in its delay.
    b->Kill(true);
    EXPECT_EQ(value, 8.0f);  // three yoyo loops end at the far end
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);
    // Dead already, so neither call completes it again.
    b->Kill(true);
    b->Complete();
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompletingAnEndlessTweenShowsItsEndValue) {
    int completes = 0;
    TweenRef t = Linear(10, 1);
    t->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    Runtime::StepFrames(90);  // on the way back
    EXPECT_NEAR(value, 5, 1e-3);
    t->Complete();
    // An endless tween has no last loop to take a final value from, so the end value is shown even
    // though this yoyo was heading back to 0.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, KilledFromItsOwnCallbacks) {
    // Kill from OnUpdate: no more updates, no completion, and the last handle may go with it.
    int updates = 0, completes = 0, kills = 0;
    TweenRef self = Linear(1, 1);
    // The tween must stay alive through its own callback: after the reset the caller's handle is
    // gone, while the callback and the tween pass are still running.
    self->OnUpdate([&] {
            if (++updates == 3) {
                self->Kill();
                self.reset();
            }
        })
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    Runtime::StepFrames(120);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // Kill(true) from OnComplete and Kill from OnKill run neither callback twice.
    completes = kills = 0;
    TweenRef b = Linear(1, 0.1f);
    // A raw pointer is enough, since b stays in scope and keeps the tween alive.
    Tween* raw = b.get();
    b->OnComplete([&, raw] {
         ++completes;
         raw->Kill(true);
     }).OnKill([&, raw] {
        ++kills;
        raw->Kill();
    });
    // Complete from OnUpdate, while the tween is in the middle of moving.
    TweenRef c = Linear(1, 1);
    int cCompletes = 0;
    // Completes during its first update, and must not complete a second time once that update
    // returns.
    c->OnUpdate([raw = c.get()] { raw->Complete(); }).OnComplete([&] { ++cCompletes; });
    // KillAll from a callback takes every tween down, the one running included.
    TweenRef d = Tweens::Float(0, 1, 1, [](float) {});
    int dUpdates = 0;
    d->OnUpdate([&] {
        // By the tenth frame b (6 frames long) and c have ended, so this does not disturb their
        // counts.
        if (++dUpdates == 10) Tweens::KillAll();
    });
    Runtime::StepFrames(20);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(cCompletes, 1);
    EXPECT_EQ(dUpdates, 10);
    EXPECT_FALSE(d->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DeadTweensLetGoOfTheirCallbacks) {
    // A callback holding its own tween is the usual way to write "when done, look at me".
    int activeInOnComplete = 0;
    TweenRef t = Tweens::Float(0, 1, 0.25f, [](float) {});
    // A callback that captures its own tween forms a shared_ptr cycle, which would keep the tween
    // alive for good if it did not drop its callbacks on dying. The tween is still active while
    // OnComplete runs, so this adds 1.
    t->OnComplete([t, &activeInOnComplete] { activeInOnComplete += t->IsActive(); });
    TweenRef child = Tweens::Float(0, 1, 0.25f, [](float) {});
    TweenRef seq = Tweens::Sequence();
    seq->Append(child).OnKill([seq, child] {});
    // Weak handles watch the tweens without owning them, so they expire once the callbacks and the
    // library let go.
    std::weak_ptr<Tween> tw = t, childW = child, seqW = seq;
    t.reset();
    child.reset();
    seq.reset();
    Runtime::StepFrames(30);
    EXPECT_EQ(activeInOnComplete, 1);
    EXPECT_TRUE(tw.expired());
    EXPECT_TRUE(childW.expired());
    EXPECT_TRUE(seqW.expired());
}

TEST_F(TweenTest, KillByTarget) {
    // Used for their addresses alone, as targets.
    int a = 0, b = 0;
    float x = 0, y = 0, z = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 1)->SetTarget(&a);
    Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1, 1)->SetTarget(&a);
    Tweens::To([&] { return z; }, [&](float v) { z = v; }, 1, 1)->SetTarget(&b);
    Tweens::Float(0, 1, 1, [](float) {});  // no target: never matched by Kill(nullptr)
    Runtime::StepFrames(10);
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    // Returns how many tweens it ended and, with true, brings them to their end values first.
    EXPECT_EQ(Tweens::Kill(&a, true), 2);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(Tweens::Kill(&a), 0);
    // The one on b and the one without a target.
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    const float zBefore = z;
    EXPECT_EQ(Tweens::Kill(&b), 1);
    Runtime::StepFrames(10);
    EXPECT_EQ(z, zBefore);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, PausedTweenHoldsStill) {
    TweenRef t = Linear(1, 1);
    Runtime::StepFrames(15);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_TRUE(t->IsActive());
    Runtime::StepFrames(60);
    // 15 frames' worth: the 60 paused ones add no time, and Play goes on from here.
    EXPECT_NEAR(value, 0.25f, 1e-3);
    t->Play();
    Runtime::StepFrames(15);
    EXPECT_NEAR(value, 0.5f, 1e-3);
}

TEST_F(TweenTest, ScaledTimeByDefaultUnscaledOnRequest) {
    float scaled = 0, unscaled = 0;
    Tweens::Float(0, 1, 1, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
    Tweens::Float(0, 1, 1, [&](float v) { unscaled = v; })->SetEase(Ease::Linear).SetUpdate(true);
    // 30 frames are 0.5 s unscaled and 0.25 s at half speed. At scale 0 the first tween stands
    // still while the second finishes.
    Time::SetTimeScale(0.5f);
    Runtime::StepFrames(30);
    EXPECT_NEAR(scaled, 0.25f, 1e-3);
    EXPECT_NEAR(unscaled, 0.5f, 1e-3);
    Time::SetTimeScale(0);
    Runtime::StepFrames(30);
    EXPECT_NEAR(scaled, 0.25f, 1e-3);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, ResetLeavesNothingBehind) {
    int calls = 0;
    TweenRef t = Tweens::Float(0, 1, 1, [&](float) { ++calls; });
    t->OnKill([&] { ++calls; }).SetLoops(-1);
    Tweens::DelayedCall(0.5f, [&] { ++calls; });
    Runtime::StepFrames(2);
    // Clears the setter calls of the first two frames, so the count from here on covers just Reset
    // and what follows.
    calls = 0;
    Runtime::Reset();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(t->IsActive());
    Runtime::StepFrames(60);
    // OnKill counts here too, so Reset drops tweens without running it.
    EXPECT_EQ(calls, 0);
    // The library still works after a reset.
    Linear(1, 0.5f);
    Runtime::StepFrames(30);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObjectAndNeverTouchesIt) {
    GameObject& o = Runtime::CreateObject("linked");
    Hook& hook = o.AddComponent<Hook>();
    float* field = &hook.field;  // freed with the object: only the link keeps the setter away
    int kills = 0, completes = 0, writes = 0;
    TweenRef running = Tweens::To([field] { return *field; },
                                  [field, &writes](float v) {
                                      *field = v;
                                      ++writes;
                                  },
                                  1, 1);
    running->SetLink(o).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
    TweenRef waiting = Tweens::To([field] { return *field; }, [field](float v) { *field = v; }, 1, 1);
    // Still in its delay when the object goes; the link must end it then too.
    waiting->SetDelay(2).SetLink(o).OnKill([&] { ++kills; });
    o.SetActive(false);  // inactive objects keep their tweens running
    Runtime::StepFrames(10);
    EXPECT_GT(hook.field, 0);
    // Marked for destruction is enough: no write even in the frame before the object is freed.
    const int writesBefore = writes;
    Runtime::Destroy(o);
    Runtime::Step();
    EXPECT_EQ(writes, writesBefore);
    EXPECT_FALSE(running->IsActive());
    EXPECT_FALSE(waiting->IsActive());
    // OnKill still runs for both, though neither completes.
    EXPECT_EQ(kills, 2);
    // Longer than the 180 frames the waiting tween would have taken, 2 s of delay plus 1 s.
    Runtime::StepFrames(200);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Kill(complete) on a dead link completes nothing.
    running->Kill(true);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, DelayedCall) {
    int calls = 0;
    int frameCalled = -1;
    Tweens::DelayedCall(0.5f, [&] {
        ++calls;
        frameCalled = Time::frameCount();
    });
    Runtime::StepFrames(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frameCalled, 30);

    TweenRef skipped = Tweens::DelayedCall(1, [&] { ++calls; });
    TweenRef hurried = Tweens::DelayedCall(1, [&] { ++calls; });
    skipped->Kill();
    // Kill(true) runs the call at once, while the plain Kill above drops it. Either way nothing is
    // left to fire later.
    hurried->Kill(true);
    EXPECT_EQ(calls, 2);
    Runtime::StepFrames(100);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, ValueKindsInterpolate) {
    Vector2 v2(0, 0);
    Vector3 v3(0, 0, 0);
    Color c = Color::Black();
    Quaternion q = Euler(0, 170, 0);
    auto linear = [](const TweenRef& t) { t->SetEase(Ease::Linear); };
    linear(Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, -4), 1));
    linear(Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(2, 4, 6), 1));
    linear(Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0, 0}, 1));
    linear(Tweens::To([&] { return q; }, [&](Quaternion v) { q = v; }, Euler(0, -170, 0), 1));
    Runtime::StepFrames(30);
    EXPECT_NEAR(v2.x, 1, 1e-3);
    EXPECT_NEAR(v2.y, -2, 1e-3);
    EXPECT_NEAR(v3.z, 3, 1e-3);
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    EXPECT_NEAR(c.g, 0.25f, 1e-3);
    // Alpha goes from the 1 of Color::Black to 0.
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
    // 170 -> -170 goes the short way through 180, not back through 0.
    EXPECT_NEAR(std::abs(glm::dot(q, Euler(0, 180, 0))), 1, 1e-4);
    Runtime::StepFrames(30);
    // The abs is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, Euler(0, -170, 0))), 1, 1e-5);
    EXPECT_EQ(c, (Color{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    value = 3;
    Linear(2, 1)->SetRelative().SetLoops(2);
    Runtime::StepFrames(90);
    // An offset that added up from loop to loop would give 6 here.
    EXPECT_NEAR(value, 4, 1e-3);  // every loop replays 3 -> 5
    Runtime::StepFrames(30);
    EXPECT_EQ(value, 5.0f);
}

}  // namespace

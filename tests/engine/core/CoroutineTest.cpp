/*
 * Runs coroutines owned by a component and checks on which frame each wait ends and what ends them
 * early. StartCoroutine runs the body up to its first wait at once; after that Runtime's steps
 * resume it. The tests therefore step a known number of frames and compare frame numbers or
 * counters, which the bodies write through reference parameters to the test's locals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Owner final : public Component {};

class CoroutineTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    Owner& MakeOwner() { return Runtime::CreateObject("owner").AddComponent<Owner>(); }
};

Coroutine Count(std::vector<int>& log) {
    log.push_back(Time::frameCount());
    co_await NextFrame();
    log.push_back(Time::frameCount());
    co_await WaitForSeconds(0.5f);
    log.push_back(Time::frameCount());
}

TEST_F(CoroutineTest, RunsFirstStepInsideStartThenWaits) {
    std::vector<int> log;
    Owner& o = MakeOwner();
    o.StartCoroutine(Count(log));
    EXPECT_EQ(log, (std::vector<int>{0}));
    Runtime::Step();
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    Runtime::StepFrames(29);  // 0.483 s later
    EXPECT_EQ(log.size(), 2u);
    Runtime::Step();  // 0.5 s after the wait began
    // The wait begins on frame 1 and 0.5 s are 30 frames of 1/60 s, hence 31.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 31}));
}

TEST_F(CoroutineTest, ScaledAndRealtimeWaits) {
    Time::SetTimeScale(0.5f);
    int scaled = 0, real = 0;
    Owner& o = MakeOwner();
    // done is a parameter and not a capture: the lambda is a temporary that is gone after this
    // statement, while the coroutine keeps its parameters for later steps.
    o.StartCoroutine([](int& done) -> Coroutine {
        co_await WaitForSeconds(1);
        done = Time::frameCount();
    }(scaled));
    o.StartCoroutine([](int& done) -> Coroutine {
        co_await WaitForSecondsRealtime(1);
        done = Time::frameCount();
    }(real));
    // At half speed one game second takes two real ones, 120 frames against 60; 130 leaves room
    // for both.
    Runtime::StepFrames(130);
    EXPECT_EQ(real, 60);
    EXPECT_EQ(scaled, 120);
}

TEST_F(CoroutineTest, EndsWithOwnerDestroyedOrDeactivated) {
    int steps = 0;
    auto loop = [](int& n) -> Coroutine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    Owner& a = MakeOwner();
    a.StartCoroutine(loop(steps));
    Runtime::StepFrames(3);
    // One pass inside StartCoroutine and one for each of the three frames.
    EXPECT_EQ(steps, 4);
    a.gameObject().SetActive(false);
    Runtime::StepFrames(3);
    a.gameObject().SetActive(true);
    Runtime::StepFrames(3);
    EXPECT_EQ(steps, 4);  // deactivation ended it for good

    Owner& b = MakeOwner();
    int other = 0;
    b.StartCoroutine(loop(other));
    Runtime::Destroy(b.gameObject());
    Runtime::StepFrames(3);
    // Only the pass inside StartCoroutine counted: the frame that destroys the owner does not
    // resume it.
    EXPECT_EQ(other, 1);
}

TEST_F(CoroutineTest, WaitUntilAndStopAll) {
    bool flag = false;
    int done = 0;
    Owner& o = MakeOwner();
    o.StartCoroutine([](bool& f, int& d) -> Coroutine {
        co_await WaitUntil([&f] { return f; });
        ++d;
    }(flag, done));
    Runtime::StepFrames(5);
    EXPECT_EQ(done, 0);
    // The wait asks its condition again as frames pass, so a change from outside is seen at the
    // next step.
    flag = true;
    Runtime::Step();
    EXPECT_EQ(done, 1);

    int never = 0;
    o.StartCoroutine([](int& d) -> Coroutine {
        co_await WaitForSeconds(0.1f);
        ++d;
    }(never));
    o.StopAllCoroutines();
    // 20 frames are 0.33 s, well past the 0.1 s wait, so a coroutine still alive would have
    // counted.
    Runtime::StepFrames(20);
    EXPECT_EQ(never, 0);
}

TEST_F(CoroutineTest, StoppingItselfWhileRunningIsSafe) {
    Owner& o = MakeOwner();
    int after = 0;
    o.StartCoroutine([](Owner& self, int& a) -> Coroutine {
        co_await NextFrame();
        // The body still runs on to its next co_await, but is not resumed from there.
        self.StopAllCoroutines();
        co_await NextFrame();
        ++a;
    }(o, after));
    Runtime::StepFrames(5);
    EXPECT_EQ(after, 0);
}

}  // namespace

/*
 * Plays sequences of tweens at 60 frames per second and checks when each child moves, which
 * callbacks run and in which frame. Linear makes a child whose value shows directly how far it has
 * run, and Mark logs a name with the frame number, so a test can compare a whole timeline at once.
 * The later tests cover loops, nesting, killing, refused additions and children whose object is
 * gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    // Drops tweens whose callbacks still point at this fixture or at locals of the finished test.
    void TearDown() override { Runtime::Reset(); }

    static TweenRef Linear(float& v, float to, float duration) {
        // v is held by reference, so it must outlive the tween's last step.
        TweenRef t = Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, to, duration);
        t->SetEase(Ease::Linear);
        return t;
    }

    // Records `name` with the frame it happened in.
    std::function<void()> Mark(const std::string& name) {
        // The frame is read when the callback runs, not when Mark is called.
        return [this, name] { events.emplace_back(name, Time::frameCount()); };
    }

    std::vector<std::pair<std::string, int>> events;
};

// Timeline in frames: a 0-30 with b 0-15 beside it, a gap 30-45, the callback at 45, c 45-75. At
// frame 45 the callback comes before c's start, as it was added first, and the sequence completes
// after its last child.
TEST_F(SequenceTest, AppendJoinIntervalAndCallbackTiming) {
    float a = 0, b = 0, c = 5;
    TweenRef ta = Linear(a, 1, 0.5f), tb = Linear(b, 1, 0.25f), tc = Linear(c, 10, 0.5f);
    ta->OnComplete(Mark("a"));
    tb->OnComplete(Mark("b"));
    tc->OnStart(Mark("c start")).OnComplete(Mark("c"));
    TweenRef seq = Tweens::Sequence();
    seq->Append(ta).Join(tb).AppendInterval(0.25f).AppendCallback(Mark("callback")).Append(tc);
    seq->OnComplete(Mark("sequence"));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // children belong to the sequence

    Runtime::StepFrames(6);
    // 0.1 s in: 0.1 / 0.5 = 0.2 for a and 0.1 / 0.25 = 0.4 for b.
    EXPECT_NEAR(a, 0.2f, 1e-3);  // the joined tween runs alongside
    EXPECT_NEAR(b, 0.4f, 1e-3);
    Runtime::StepFrames(24);
    c = 6;  // before c starts: its start value is read when it starts
    Runtime::StepFrames(30);
    // Half way from 6 to 10; a start value read at creation would give 7.5.
    EXPECT_NEAR(c, 8, 1e-3);
    Runtime::StepFrames(60);
    const std::vector<std::pair<std::string, int>> expected = {{"b", 15},       {"a", 30}, {"callback", 45},
                                                               {"c start", 45}, {"c", 75}, {"sequence", 75}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(c, 10.0f);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_FALSE(tc->IsActive());
}

TEST_F(SequenceTest, InsertPlacesAtATimeAndAppendGoesAfterEverything) {
    float x = 0, y = 0;
    TweenRef seq = Tweens::Sequence();
    // y takes 0.5 s to 1 s. Append then starts x at the latest end, 1 s, not after the callback at
    // 0.25 s, which gives 1.5 s in all.
    seq->Insert(0.5f, Linear(y, 1, 0.5f)).InsertCallback(0.25f, Mark("quarter")).Append(Linear(x, 1, 0.5f));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    Runtime::StepFrames(30);
    EXPECT_NEAR(y, 0, 1e-3);
    Runtime::StepFrames(30);
    EXPECT_EQ(y, 1.0f);
    EXPECT_NEAR(x, 0, 1e-3);
    Runtime::StepFrames(15);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, 15);
}

TEST_F(SequenceTest, RestartLoopsRewindToTheFirstStartValue) {
    float x = 0;
    int steps = 0, completes = 0;
    TweenRef seq = Tweens::Sequence();
    // The gap keeps the first child still after a rewind: only the rewind itself can reset x.
    seq->AppendInterval(0.5f).Append(Linear(x, 1, 1)).Append(Linear(x, 2, 1)).AppendCallback(Mark("end"));
    seq->SetLoops(2).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    // Frames since the start. One loop lasts 2.5 s or 150 frames, so 165 falls in the second
    // loop's gap and 210 matches 60.
    const std::pair<int, float> samples[] = {{30, 0},  {60, 0.5f},  {120, 1.5f},
                                             {165, 0}, {210, 0.5f}, {270, 1.5f}};
    int frame = 0;
    for (auto [at, expected] : samples) {
        Runtime::StepFrames(at - frame);
        frame = at;
        EXPECT_NEAR(x, expected, 1e-3) << "frame " << at;
    }
    Runtime::StepFrames(100);
    EXPECT_EQ(x, 2.0f);
    const std::vector<std::pair<std::string, int>> expected = {{"end", 150}, {"end", 300}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheChildrenBackwards) {
    float x = 0;
    TweenRef seq = Tweens::Sequence();
    // The callback sits at 1 s of a 2 s sequence. The way back starts at frame 120 with x at 2 and
    // crosses the callback again at 180.
    seq->Append(Linear(x, 1, 1)).InsertCallback(1, Mark("middle")).Append(Linear(x, 2, 1));
    seq->SetLoops(2, LoopType::Yoyo);
    Runtime::StepFrames(150);
    EXPECT_NEAR(x, 1.5f, 1e-3);
    Runtime::StepFrames(60);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    Runtime::StepFrames(30);
    EXPECT_EQ(x, 0.0f);
    // Crossed once forwards, once backwards.
    const std::vector<std::pair<std::string, int>> expected = {{"middle", 60}, {"middle", 180}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, NestedSequencesLoopWithTheirParent) {
    float x = 0, y = 0;
    TweenRef inner = Tweens::Sequence();
    inner->Append(Linear(x, 1, 0.5f)).Append(Linear(x, 2, 0.5f));
    TweenRef outer = Tweens::Sequence();
    outer->Append(Linear(y, 1, 0.5f)).Append(inner).SetLoops(2);
    EXPECT_FLOAT_EQ(outer->Duration(), 1.5f);
    Runtime::StepFrames(60);
    EXPECT_EQ(y, 1.0f);
    EXPECT_NEAR(x, 1, 1e-3);
    Runtime::StepFrames(60);  // second loop, 0.5 s in
    EXPECT_EQ(y, 1.0f);
    // The outer loop has rewound inner, which is just starting again, while y has already
    // replayed.
    EXPECT_NEAR(x, 0, 1e-3);
    Runtime::StepFrames(45);
    EXPECT_NEAR(x, 1.5f, 1e-3);
    Runtime::StepFrames(60);
    EXPECT_EQ(x, 2.0f);
    EXPECT_FALSE(inner->IsActive());
}

TEST_F(SequenceTest, KillTakesTheChildrenCompleteRunsWhatIsLeft) {
    float x = 0, y = 0;
    int childKills = 0, completes = 0;
    TweenRef first = Linear(x, 1, 1), second = Linear(y, 1, 1);
    first->OnKill([&] { ++childKills; });
    TweenRef seq = Tweens::Sequence();
    seq->Append(first).AppendCallback(Mark("between")).Append(second).AppendCallback(Mark("last"));
    seq->OnComplete([&] { ++completes; });
    Runtime::StepFrames(30);
    seq->Kill();
    Runtime::StepFrames(30);
    // x keeps the value it had when killed; neither callback had been reached.
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(childKills, 1);
    EXPECT_TRUE(events.empty());

    x = y = 0;
    TweenRef again = Tweens::Sequence();
    again->Append(Linear(x, 1, 1)).AppendCallback(Mark("between")).Append(Linear(y, 1, 1));
    again->AppendCallback(Mark("last")).OnComplete([&] { ++completes; });
    Runtime::StepFrames(30);
    // What is still ahead is played out: both tweens reach their ends, both callbacks run in
    // order, and OnComplete runs once.
    again->Kill(true);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "between");
    EXPECT_EQ(events[1].first, "last");
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, RefusesWhatItCannotPlay) {
    LogCapture log;
    float x = 0;
    TweenRef plain = Linear(x, 1, 1);
    plain->Append(Linear(x, 1, 1));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Tween: adding a tween needs a sequence"), 1);

    const std::string fresh = "Tween: a sequence only takes a fresh tween that is in no other sequence";
    TweenRef seq = Tweens::Sequence();
    // The long interval keeps seq running, so the additions further down meet a sequence that has
    // already started.
    seq->AppendInterval(5);
    seq->Append(seq);
    Runtime::Step();
    TweenRef late = Tweens::Sequence();
    late->Append(plain);  // already playing
    TweenRef inner = Tweens::Sequence();
    TweenRef outer = Tweens::Sequence();
    outer->Append(inner);
    inner->Append(outer);  // would be its own ancestor
    TweenRef other = Tweens::Sequence();
    other->Append(inner);  // already in a sequence
    // One each for seq into itself, plain while playing, outer into its own child, and inner into
    // a second parent.
    EXPECT_EQ(log.Count(LogLevel::Warning, fresh), 4);

    seq->AppendInterval(1);
    seq->AppendCallback([] {});
    seq->Append(Linear(x, 1, 1));
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "Tween: adding a tween on a sequence that already started or died"), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "Tween: AppendInterval on a sequence that already started or died"), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "Tween: AppendCallback on a sequence that already started or died"), 1);

    // An endless child plays once, so the sequence can end.
    float y = 0;
    TweenRef endless = Linear(y, 1, 0.5f);
    endless->SetLoops(-1);
    TweenRef holder = Tweens::Sequence();
    holder->Append(endless);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Tween: endless loops inside a sequence play once"), 1);
    // A single pass counts: 0.5 s, or 30 frames, over within the 40 stepped below.
    EXPECT_FLOAT_EQ(holder->Duration(), 0.5f);
    Runtime::StepFrames(40);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(holder->IsActive());
}

TEST_F(SequenceTest, ChildOnADestroyedObjectIsSkippedTheRestPlaysOn) {
    GameObject& o = Runtime::CreateObject("doomed");
    Transform& t = o.transform();
    float x = 0, y = 0;
    TweenRef seq = Tweens::Sequence();
    seq->Append(Tweens::DOMoveX(t, 5, 0.5f)).Join(Linear(x, 1, 0.5f)).Append(Tweens::DOMoveX(t, 0, 0.5f));
    seq->Join(Linear(y, 1, 0.5f));
    Runtime::StepFrames(10);
    EXPECT_GT(t.localPosition().x, 0);
    // t refers into the object, so it must not be read once the object is freed.
    Runtime::Destroy(o);
    Runtime::Step();
    // 71 frames in all, past the 60 that the two halves take.
    Runtime::StepFrames(60);  // the moves would write to freed memory here
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(seq->IsActive());
}

}  // namespace

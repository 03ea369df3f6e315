/*
 * Checks the Animator's layers, states and parameters, and the Animation component's clips, by
 * calling them directly and then stepping Runtime's clock. Each test starts from a reset runtime
 * and adds its component to a fresh object, so layers, parameters and clips are not carried over.
 * Where a call is expected to be refused, a LogCapture opened just before it counts or matches the
 * log lines.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
    // The name is part of a test: the warning about an unknown clip quotes 'rig'.
    static GameObject& Object() { return Runtime::CreateObject("rig"); }
};

TEST_F(AnimTest, LayersGrowOnDemandWithBaseLayerFullyOn) {
    Animator& a = Object().AddComponent<Animator>();
    EXPECT_EQ(a.layerCount(), 1);
    EXPECT_EQ(a.GetLayerWeight(0), 1);
    EXPECT_EQ(a.GetLayerWeight(4), 0);
    EXPECT_EQ(a.layerCount(), 1);  // reading does not grow
    // Setting layer 6 makes layers 0 to 6, seven in all. Those in between start at weight 0, and
    // layer 0 keeps its 1.
    a.SetLayerWeight(6, 0.25f);
    EXPECT_EQ(a.layerCount(), 7);
    EXPECT_EQ(a.GetLayerWeight(6), 0.25f);
    EXPECT_EQ(a.GetLayerWeight(3), 0);
    EXPECT_EQ(a.GetLayerWeight(0), 1);
    a.SetLayerWeight(0, 0.5f);
    EXPECT_EQ(a.GetLayerWeight(0), 0.5f);

    LogCapture log;
    // A negative index adds no layer and leaves exactly one log line.
    a.SetLayerWeight(-1, 1);
    EXPECT_EQ(a.layerCount(), 7);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AnimTest, PlaySetsStatePerLayerAndTimeRunsWithSpeed) {
    Animator& a = Object().AddComponent<Animator>();
    EXPECT_EQ(a.CurrentState(0), "");
    // Playing on layer 4 first grows the animator to five layers, so the two calls after it find
    // theirs already there.
    a.Play("Hit", 4);
    a.Play("Idle");  // layer -1 means the base layer
    a.Play("Shoot", 1, 0.5f);
    EXPECT_EQ(a.layerCount(), 5);
    EXPECT_EQ(a.CurrentState(0), "Idle");
    EXPECT_EQ(a.CurrentState(1), "Shoot");
    EXPECT_EQ(a.CurrentState(4), "Hit");
    // Layer 2 exists but has no state and layer 9 does not exist; both read as an empty name.
    EXPECT_EQ(a.CurrentState(2), "");
    EXPECT_EQ(a.CurrentState(9), "");
    EXPECT_EQ(a.CurrentStateHash(4), Animator::StringToHash("Hit"));
    EXPECT_EQ(a.GetNormalizedTime(1), 0.5f);

    a.speed = 2;
    a.SetStateLength("Hit", 4);
    Runtime::StepSeconds(1);
    // Normalized time counts state lengths. One second at speed 2 is 2 s of animation: 2 lengths
    // of a 1 s state, 0.5 + 2 on layer 1, and 2 / 4 = 0.5 of the 4 s "Hit".
    EXPECT_NEAR(a.GetNormalizedTime(0), 2, 1e-4f);  // 1 s states by default
    EXPECT_NEAR(a.GetNormalizedTime(1), 2.5f, 1e-4f);
    EXPECT_NEAR(a.GetNormalizedTime(4), 0.5f, 1e-4f);
    EXPECT_EQ(a.GetNormalizedTime(2), 0);

    a.SetEnabled(false);
    Runtime::StepSeconds(1);
    EXPECT_NEAR(a.GetNormalizedTime(0), 2, 1e-4f);
    a.SetEnabled(true);
    // Playing the state that is already current starts it over instead of letting it run on.
    a.Play("Idle");
    EXPECT_EQ(a.GetNormalizedTime(0), 0);
}

TEST_F(AnimTest, ParametersByNameAndHashAreTheSame) {
    Animator& a = Object().AddComponent<Animator>();
    const int walk = Animator::StringToHash("Walk");
    EXPECT_EQ(walk, Animator::StringToHash("Walk"));
    EXPECT_NE(walk, Animator::StringToHash("walk"));
    // Hashes are signed: this value is past the top of int, so the cast gives -2128831035.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));

    EXPECT_FALSE(a.GetBool("Walk"));
    a.SetBool(walk, true);
    EXPECT_TRUE(a.GetBool("Walk"));
    a.SetBool("Walk", false);
    EXPECT_FALSE(a.GetBool(walk));

    a.SetInteger("Idle", 1);
    EXPECT_EQ(a.GetInteger(Animator::StringToHash("Idle")), 1);
    a.SetFloat(Animator::StringToHash("Pull"), 0.75f);
    EXPECT_EQ(a.GetFloat("Pull"), 0.75f);
    // A parameter that was never set reads as zero.
    EXPECT_EQ(a.GetFloat("Missing"), 0);
    EXPECT_EQ(a.GetInteger("Missing"), 0);

    a.SetTrigger("Active");
    // A trigger shares the bool reading: set, it is true until it is reset.
    EXPECT_TRUE(a.GetBool("Active"));
    a.ResetTrigger(Animator::StringToHash("Active"));
    EXPECT_FALSE(a.GetBool("Active"));
}

TEST_F(AnimTest, ClipPlaysForItsLengthThenStops) {
    Animation& anim = Object().AddComponent<Animation>();
    anim.AddClip("ArrowGround", 0.2f);
    anim.AddClip("Spin", 0.5f, true);
    EXPECT_EQ(anim.clip, "ArrowGround");  // the first clip is the default
    EXPECT_FALSE(anim.isPlaying());

    ASSERT_TRUE(anim.Play());
    EXPECT_TRUE(anim.IsPlaying("ArrowGround"));
    Runtime::StepFrames(6);  // 0.1 s
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_NEAR(anim.time(), 0.1f, 1e-4f);
    // Thirteen frames are about 0.217 s. Twelve would land right on the 0.2 s length, where
    // rounding decides.
    Runtime::StepFrames(7);
    EXPECT_FALSE(anim.isPlaying());

    ASSERT_TRUE(anim.Play("Spin"));
    EXPECT_EQ(anim.clip, "Spin");
    Runtime::StepSeconds(2);
    EXPECT_TRUE(anim.isPlaying());  // loops
    EXPECT_LT(anim.time(), 0.5f);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());

    // Assigning clip chooses what Play without a name starts, just as playing by name changed clip
    // above.
    anim.clip = "ArrowGround";
    ASSERT_TRUE(anim.Play());
    EXPECT_TRUE(anim.IsPlaying("ArrowGround"));

    LogCapture log;
    // An unknown name must not disturb the clip that is already running.
    EXPECT_FALSE(anim.Play("Nope"));
    EXPECT_TRUE(anim.IsPlaying("ArrowGround"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animation on 'rig': no clip named 'Nope'"));
}

TEST_F(AnimTest, ClipTimeFollowsGameTimeScale) {
    Animation& anim = Object().AddComponent<Animation>();
    anim.AddClip("Pop", 1);
    anim.Play();
    Time::SetTimeScale(0.5f);
    Runtime::StepSeconds(1.5f);
    EXPECT_TRUE(anim.isPlaying());
    // At half speed 1.5 s give 0.75 s of clip time; the next 0.6 s bring it to 1.05, past the 1 s
    // length.
    EXPECT_NEAR(anim.time(), 0.75f, 1e-3f);
    Runtime::StepSeconds(0.6f);
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimTest, EmptyAnimationPlaysNothing) {
    Animation& anim = Object().AddComponent<Animation>();
    LogCapture log;
    EXPECT_FALSE(anim.Play());
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace

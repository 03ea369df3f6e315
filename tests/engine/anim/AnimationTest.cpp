/*
 * Drives one Animation component on Runtime's stepped clock and checks when its clips end, loop
 * and start over.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// A clip runs on game time and ends at its length; a stopped or ended animation plays again.
TEST(AnimationTest, ClipsEndAtTheirLengthAndPlayAgain) {
    Runtime::Reset();
    Animation& anim = Runtime::CreateObject("arrow").AddComponent<Animation>();
    anim.AddClip("Land", 0.5f);
    anim.AddClip("Spin", 0.5f, true);
    Runtime::StepSeconds(0.2f);
    EXPECT_FALSE(anim.isPlaying());

    // The second round starts after the clip has run out: 0.25 + 0.5 s is past its 0.5 s length.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(anim.Play("Land"));
        Runtime::StepSeconds(0.25f);
        EXPECT_TRUE(anim.IsPlaying("Land"));
        EXPECT_NEAR(anim.time(), 0.25f, 0.02f);
        Runtime::StepSeconds(0.5f);
        EXPECT_FALSE(anim.isPlaying());
    }
    anim.Play("Spin");
    Runtime::StepSeconds(1.2f);
    EXPECT_TRUE(anim.IsPlaying("Spin"));
    // 1.2 s is two whole turns of 0.5 s plus 0.2 s.
    EXPECT_NEAR(anim.time(), 0.2f, 0.02f);
    anim.Stop();
    Runtime::StepSeconds(0.2f);
    anim.Play();
    Runtime::StepSeconds(0.1f);
    // Going on from where Stop left it would read about 0.3.
    EXPECT_NEAR(anim.time(), 0.1f, 0.02f);
    Runtime::Reset();
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/render/RenderSettings.h"
#include "tests/support/RealGame.h"

namespace {

// A run that leaves the scene's look changed (the skins window turns fog on and sets the shadow
// range, and the battle scene does not set the range) must not hand it to the next run in the
// same process: that one starts with the look a fresh program has.
TEST(ProgramRun, ASecondRunStartsWithTheLookAFreshProgramHas) {
    float freshShadows = 0;
    {
        RealGame first(1);
        ASSERT_NE(first.WaitForLevel(), nullptr);
        freshShadows = engine::RenderSettings::shadowDistance;
        engine::RenderSettings::shadowDistance = freshShadows + 25;
        engine::RenderSettings::maxScenePixels = 0;
    }
    RealGame second(1);
    ASSERT_NE(second.WaitForLevel(), nullptr);
    EXPECT_EQ(engine::RenderSettings::shadowDistance, freshShadows);
    EXPECT_GT(engine::RenderSettings::maxScenePixels, 0);
}

}  // namespace

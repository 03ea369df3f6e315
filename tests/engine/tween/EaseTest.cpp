/*
 * Pins down the easing curves at their ends, at chosen inner points and, for two of them, by how
 * far they overshoot. The ends are compared exactly because a tween is expected to land on its end
 * value without error.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Listed by hand: a new curve is covered by the end-point test once it is added here.
constexpr Ease kAll[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                         Ease::OutCubic, Ease::InOutCubic, Ease::InSine,   Ease::OutSine,   Ease::InOutSine,
                         Ease::OutBack,  Ease::OutElastic, Ease::OutBounce};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease e : kAll) {
        const int id = static_cast<int>(e);
        EXPECT_EQ(EaseValue(e, 0), 0.0f) << id;
        EXPECT_EQ(EaseValue(e, 1), 1.0f) << id;
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << id;
        EXPECT_EQ(EaseValue(e, 2), 1.0f) << id;
        // Close to the end the value is close to 1 too: no curve jumps at its last step.
        EXPECT_NEAR(EaseValue(e, 0.9999f), 1.0f, 0.01f) << id;
    }
}

// The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and OutBounce at
// 0.5 is 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
TEST(Ease, MidpointsOfTheCurves) {
    struct Case {
        Ease ease;
        float at, expected;
    } cases[] = {
        {Ease::Linear, 0.5f, 0.5f},      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.at), c.expected, 1e-4f) << static_cast<int>(c.ease) << " at " << c.at;
}

TEST(Ease, BackAndElasticOvershootOnTheWay) {
    float backPeak = 0, elasticPeak = 0;
    // Samples 0.01 to 0.99, leaving out the ends, where both curves are exactly 0 and 1.
    for (int i = 1; i < 100; ++i) {
        backPeak = std::max(backPeak, EaseValue(Ease::OutBack, static_cast<float>(i) / 100));
        elasticPeak = std::max(elasticPeak, EaseValue(Ease::OutElastic, static_cast<float>(i) / 100));
    }
    EXPECT_GT(backPeak, 1.05f);
    EXPECT_LT(backPeak, 1.2f);
    EXPECT_GT(elasticPeak, 1.1f);
}

}  // namespace

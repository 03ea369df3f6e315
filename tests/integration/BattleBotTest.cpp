#include <gtest/gtest.h>

#include <cmath>

#include "content/BattleBot.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kG = 9.81f;
constexpr float kA = 17, kB = 17;  // the levels' full-strength pull
const Vector2 kMin(0, -5), kMax(20, 40), kExtra(0.2f, 0);

// Height of the flight above `to` when it passes `to`'s x.
float Miss(Vector3 from, Vector3 to, float elevation) {
    const float e = elevation * engine::Mathf::Deg2Rad;
    const Vector2 v = Vector2(kA * std::cos(e), kB * std::sin(e)) + kExtra;
    const float t = (to.x - from.x) / v.x;
    return from.y + v.y * t - 0.5f * kG * t * t - to.y;
}

class SolveElevationTest : public ::testing::TestWithParam<Vector3> {};

}  // namespace

TEST_P(SolveElevationTest, TheSolvedPullPassesThroughTheTarget) {
    const Vector3 from(0, 6.3f, 0);
    const Vector3 to = GetParam();
    const float e = content::SolveElevation(from, to, kA, kB, kExtra, kG, 20, kMin, kMax);
    EXPECT_GE(e, 20.5f);
    EXPECT_NEAR(Miss(from, to, e), 0, 0.02f);
}

// Far targets take the flat arc; near and low ones, whose flat arc would be under 20 degrees,
// the steep one.
INSTANTIATE_TEST_SUITE_P(Targets, SolveElevationTest,
                         ::testing::Values(Vector3(28, 5.1f, 0), Vector3(26, 5.1f, 1.5f), Vector3(30, 5.9f, 0),
                                           Vector3(25, 1.8f, 0), Vector3(12, 5.0f, 0)));

TEST(SolveElevation, PrefersTheFlatArcWhenBothAreAllowed) {
    const Vector3 from(0, 6.3f, 0), to(28, 5.1f, 0);
    const float e = content::SolveElevation(from, to, kA, kB, kExtra, kG, 20, kMin, kMax);
    EXPECT_LT(e, 45);
    // The steep arc also gets there, so a bigger minimum angle picks it.
    const float steep = content::SolveElevation(from, to, kA, kB, kExtra, kG, 46, kMin, kMax);
    EXPECT_GT(steep, 46);
    EXPECT_NEAR(Miss(from, to, steep), 0, 0.02f);
}

TEST(SolveElevation, AnUnreachableTargetGetsTheClosestFlight) {
    const Vector3 from(0, 6.3f, 0), far(80, 5, 0);
    const float e = content::SolveElevation(from, far, kA, kB, kExtra, kG, 20, kMin, kMax);
    for (float other : {e - 3, e + 3}) EXPECT_GT(Miss(from, far, e), Miss(from, far, other));
}

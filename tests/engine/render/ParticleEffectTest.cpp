/*
 * Checks a burst particle effect by stepping the runtime: seeded repeatability, gravity, fading,
 * expiry, replay, activation and looping. Make builds an effect with 30 particles of 0.8 s, and
 * Run wraps it in a reset and a seed so that two bursts can be compared. Each test starts from a
 * reset runtime.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleEffect.h"

using namespace engine;

namespace {

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    ParticleEffect& Make(bool playOnAwake) {
        GameObject& o = Runtime::CreateObject("burst");
        o.transform().SetPosition({1, 2, 3});
        // The fields must be set before the effect wakes, because playOnAwake is acted on at that
        // moment.
        Runtime::BeginBuild();
        auto& p = o.AddComponent<ParticleEffect>();
        p.playOnAwake = playOnAwake;
        p.count = 30;
        p.lifetime = 0.8f;
        Runtime::EndBuild();
        return p;
    }
    // Positions after half a second of a seeded burst.
    std::vector<Vector3> Run(uint32_t seed) {
        Runtime::Reset();
        Random::InitState(seed);
        ParticleEffect& p = Make(false);
        p.Play();
        // 0.5 s is under the 0.8 s lifetime, so all 30 particles are still there to compare.
        Runtime::StepSeconds(0.5f);
        std::vector<Vector3> out;
        for (const auto& q : p.Particles()) out.push_back(q.position);
        return out;
    }
};

TEST_F(ParticleEffectTest, SameSeedSameBurstOtherSeedOtherBurst) {
    const auto a = Run(11);
    const auto b = Run(11);
    const auto c = Run(12);
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleEffectTest, BurstStartsAtTheObjectFallsAndDiesAfterItsLifetime) {
    Random::InitState(3);
    ParticleEffect& p = Make(false);
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    ASSERT_EQ(p.particleCount(), 30);
    for (const auto& q : p.Particles()) EXPECT_EQ(q.position, Vector3(1, 2, 3));

    // Needs a live particle, as it divides by the count. Gravity shifts each velocity alike, so
    // 0.3 s lowers the mean by 9.81 * 0.3 = 2.94 whatever the random spread.
    auto meanVy = [&] {
        float s = 0;
        for (const auto& q : p.Particles()) s += q.velocity.y;
        return s / static_cast<float>(p.particleCount());
    };
    const float before = meanVy();
    Runtime::StepSeconds(0.3f);
    EXPECT_NEAR(meanVy(), before - 9.81f * 0.3f, 0.2f);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_LT(p.ColorAtAge(0.75f).a, p.ColorAtAge(0.1f).a);

    // 0.3 + 0.6 = 0.9 s, past the 0.8 s lifetime.
    Runtime::StepSeconds(0.6f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());

    // Spent, it plays again as a fresh one does.
    p.Play();
    const float again = meanVy();
    Runtime::StepSeconds(0.3f);
    EXPECT_NEAR(meanVy(), again - 9.81f * 0.3f, 0.2f);
}

TEST_F(ParticleEffectTest, ActivationPlaysLoopingEmitsAgainAndStopCanClear) {
    ParticleEffect& p = Make(true);
    EXPECT_EQ(p.particleCount(), 30);  // played when it woke
    p.gameObject().SetActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    p.gameObject().SetActive(true);
    EXPECT_EQ(p.particleCount(), 30);

    p.looping = true;
    p.duration = 0.25f;
    // Holds for the 30 particles already alive too: they are 1.05 s old at the last count.
    p.lifetime = 10;
    p.Play();
    EXPECT_EQ(p.particleCount(), 60);  // a second Play adds a fresh burst
    Runtime::StepSeconds(0.55f);       // bursts at 0.25 s and 0.5 s
    EXPECT_EQ(p.particleCount(), 120);
    EXPECT_TRUE(p.isEmitting());
    // Ends emission but spares live particles; looping on would have added bursts at 0.75 s and 1
    // s, making 180.
    p.Stop();
    Runtime::StepSeconds(0.5f);
    EXPECT_EQ(p.particleCount(), 120);
    EXPECT_TRUE(p.isPlaying());
    p.Stop(true);
    EXPECT_FALSE(p.isPlaying());
}

}  // namespace

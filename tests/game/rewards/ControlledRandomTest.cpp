#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/rewards/ControlledRandom.h"

namespace {

class Recorder final : public ControlledRandom {
public:
    std::vector<bool> outcomes;

protected:
    void OnActive(bool state) override { outcomes.push_back(state); }
};

class ControlledRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Random::InitState(7);
        ControlledRandom::randoms.clear();
    }
    void TearDown() override { ControlledRandom::randoms.clear(); }
    Recorder& Make() { return engine::Runtime::CreateObject("R").AddComponent<Recorder>(); }
};

TEST_F(ControlledRandomTest, CertainChanceIsBrokenEveryFourthDraw) {
    Recorder& r = Make();
    for (int i = 0; i < 8; ++i) r.Init(1.0f, "Recorder");
    EXPECT_EQ(r.outcomes, (std::vector<bool>{true, true, true, false, true, true, true, false}));
}

TEST_F(ControlledRandomTest, ImpossibleChanceIsBrokenEveryFourthDraw) {
    Recorder& r = Make();
    for (int i = 0; i < 8; ++i) r.Init(0.0f, "Recorder");
    EXPECT_EQ(r.outcomes, (std::vector<bool>{false, false, false, true, false, false, false, true}));
}

// Each level makes a new component; the run goes on under the same name and not under another.
TEST_F(ControlledRandomTest, RunCarriesAcrossInstancesByName) {
    for (int i = 0; i < 3; ++i) Make().Init(1.0f, "UIRouletteChance");
    Recorder& other = Make();
    other.Init(1.0f, "KeyGenerator");
    EXPECT_EQ(other.outcomes, std::vector<bool>{true});
    Recorder& fourth = Make();
    fourth.Init(1.0f, "UIRouletteChance");
    EXPECT_EQ(fourth.outcomes, std::vector<bool>{false});
    EXPECT_EQ(ControlledRandom::randoms["UIRouletteChance"], (std::vector<int32_t>{0, 0}));
}

// An inverted outcome starts no run of its own, so it can lead a run of clamp more drawn ones:
// with a clamp of 2 no run of equal outcomes is longer than 3.
TEST_F(ControlledRandomTest, RunsStayBoundedOverManyDraws) {
    Recorder& r = Make();
    r.randomClamp = 2;
    for (int i = 0; i < 2000; ++i) r.Init(0.8f, "Recorder");
    int run = 0, longest = 0, positives = 0;
    for (size_t i = 0; i < r.outcomes.size(); ++i) {
        run = i > 0 && r.outcomes[i] == r.outcomes[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
        positives += r.outcomes[i] ? 1 : 0;
    }
    EXPECT_LE(longest, 3);
    // The clamp pulls a strong chance towards a half, but the draw still leans its way.
    EXPECT_GT(positives, 1000);
}

}  // namespace

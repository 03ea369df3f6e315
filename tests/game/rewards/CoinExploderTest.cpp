#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/rewards/CoinExploder.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {

TEST(CoinExploderStep, AboutHalfTheRewardOverTheBurst) {
    EXPECT_EQ(CoinExploder::ArrivalStep(10, 26), 1);   // 0 becomes 1
    EXPECT_EQ(CoinExploder::ArrivalStep(500, 26), 9);  // 500 / 26 x 0.5
    EXPECT_EQ(CoinExploder::ArrivalStep(12.5f, 26), 1);
    EXPECT_EQ(CoinExploder::ArrivalStep(100, 26), 1);
    EXPECT_EQ(CoinExploder::ArrivalStep(1000, 26), 19);
}

// A won level whose reward is credited, the burst flying from the window into the counter.
class CoinExploderTest : public ::testing::Test {
protected:
    void Win(int reward, int before) {
        game.reset();  // one game at a time
        game = TestGame::Fresh();
        game->AddLevel("L0", {{"rewardCoins", reward}});
        game->LoadGameScene(1);
        game->Saves().SetPref(Prefs::Points, PrefValue(before + reward));
        engine::Templates::Register({"TestCoin", {}, [](const engine::Template&) -> engine::GameObject& {
                                         engine::GameObject& c = engine::Runtime::CreateObject("Coin");
                                         c.AddComponent<engine::RectTransform>().sizeDelta = {40, 40};
                                         return c;
                                     }});
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        engine::GameObject& burst = engine::UI::CreateElement("Burst", canvas.transform());
        exploder = &burst.AddComponent<CoinExploder>();
        exploder->coinTemplate = engine::Templates::Find("TestCoin");
        exploder->center = engine::UI::CreateElement("Centre", canvas.transform()).GetComponent<engine::RectTransform>();
        engine::Image& coin = engine::UI::CreateImage("CounterCoin", canvas.transform(), "coin", engine::Color::White());
        coin.rectTransform().SetAnchor({1, 1}, {-60, -60});
        exploder->coin = &coin.rectTransform();
        counter = &engine::UI::CreateText("Counter", canvas.transform(), "");
        exploder->coinsCountT = counter;
    }
    int Coins() const { return static_cast<int>(exploder->pool.size()); }

    std::unique_ptr<TestGame> game;
    CoinExploder* exploder = nullptr;
    engine::Text* counter = nullptr;
};

TEST_F(CoinExploderTest, TheCounterCountsUpAndEndsAtTheNewBalance) {
    struct Case {
        int reward, before;
        std::string highest, oneShort, final;
    };
    // 10 coins: each of the 26 arrivals adds 1, so the count overshoots to +26 before it settles.
    // 500 coins: 26 x 9 = 234 counted up, then the jump to +500. A coin that flies the full 2 s
    // lands with the final count and adds nothing.
    for (const Case& c : {Case{10, 1000, "1,026", "1,025", "1,010"}, Case{500, 1000, "1,234", "1,225", "1,500"}}) {
        SCOPED_TRACE(c.reward);
        Win(c.reward, c.before);
        exploder->ExplodeCoins();
        // Made over frames: the first coin alone, then at most five a frame.
        std::vector<int> made{Coins()};
        std::vector<std::string> shown;
        for (int f = 0; f < 60 * 5; ++f) {
            game->Step();
            if (f < 8) made.push_back(Coins());
            if (!counter->text.empty() && (shown.empty() || shown.back() != counter->text)) shown.push_back(counter->text);
        }
        const int first = made[0] > 0 ? made[0] : made[1];
        EXPECT_EQ(first, 1);
        for (size_t i = 1; i < made.size(); ++i) EXPECT_LE(made[i] - made[i - 1], 5);
        ASSERT_GE(shown.size(), 2u);
        const std::string& last = shown[shown.size() - 2];
        EXPECT_TRUE(last == c.highest || last == c.oneShort) << last;
        EXPECT_EQ(shown.back(), c.final);
        EXPECT_EQ(Coins(), 26);
        for (const auto& coin : exploder->pool) {
            ASSERT_TRUE(coin);
            EXPECT_FALSE(coin->gameObject().activeSelf()) << "every coin is hidden once it arrived";
        }
    }
}

// What a burst shows frame by frame: the coins up, the coins made so far, the counter's text.
struct BurstFrame {
    int shown = 0, made = 0;
    std::string counter;
    bool operator==(const BurstFrame&) const = default;
};

TEST_F(CoinExploderTest, ASecondBurstReusesTheCoinsAndPlaysTheSame) {
    Win(500, 1000);
    const auto play = [&] {
        std::vector<BurstFrame> frames;
        exploder->ExplodeCoins();
        for (int f = 0; f < 60 * 4; ++f) {
            game->Step();
            BurstFrame b{0, Coins(), counter->text};
            for (const auto& coin : exploder->pool)
                if (coin && coin->gameObject().activeInHierarchy()) ++b.shown;
            frames.push_back(b);
        }
        return frames;
    };
    const std::vector<BurstFrame> first = play();
    const size_t objects = engine::Runtime::ObjectCount();
    counter->text.clear();
    const std::vector<BurstFrame> second = play();
    EXPECT_EQ(engine::Runtime::ObjectCount(), objects) << "the second burst makes no coins";
    ASSERT_EQ(second.size(), first.size());
    // Until the coins fly (their flight times are the burst's own draws, new each time), frame
    // for frame the same: the coins made, popping out, the counter.
    for (size_t f = 0; f < 60; ++f) EXPECT_EQ(second[f], first[f]) << "frame " << f;
    const auto most = [](const std::vector<BurstFrame>& v) {
        int n = 0;
        for (const BurstFrame& b : v) n = std::max(n, b.shown);
        return n;
    };
    EXPECT_EQ(most(second), 26);
    EXPECT_EQ(second.back(), first.back());
    EXPECT_EQ(second.back().shown, 0);
    EXPECT_EQ(second.back().counter, "1,500");
}

// A burst is a picture: the battles after it draw what they would have drawn without it.
TEST_F(CoinExploderTest, TheBurstLeavesTheGamesRandomSourceAlone) {
    Win(100, 0);
    engine::Random::InitState(9);
    const float expected = engine::Random::value();
    engine::Random::InitState(9);
    exploder->ExplodeCoins();
    for (int f = 0; f < 60 * 4; ++f) engine::Runtime::StepFrames(1);
    EXPECT_EQ(engine::Random::value(), expected);
}

TEST_F(CoinExploderTest, AnInactiveExploderDoesNothing) {
    Win(100, 0);
    exploder->gameObject().SetActive(false);
    exploder->ExplodeCoins();
    game->Step(10);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(CoinExploderTest, APulseWhileEnlargedIsIgnored) {
    Win(100, 0);
    engine::Transform& coin = exploder->coin->transform();
    CoinExploder::PulseCoins(coin);
    for (int f = 0; f < 12 && coin.localScale().x <= 1; ++f) game->Step();
    const float enlarged = coin.localScale().x;
    ASSERT_GT(enlarged, 1);
    CoinExploder::PulseCoins(coin);  // would reset the scale to 1 if it took
    EXPECT_EQ(coin.localScale().x, enlarged);
    game->Step(30);
    EXPECT_NEAR(coin.localScale().x, 1, 1e-3);
}

}  // namespace

/*
 * Tests the roulette on the win window, from the sector under the needle to the coins paid. The
 * first tests call the pure functions for sector and reward; RouletteTest then builds a won level,
 * the window and a fake ad network. There a press either shows an ad, whose reward callback
 * followed by its closing pays the multiplied sum, or pays the plain reward. Either way the level
 * moves on once and later presses change nothing. The tests play the network's part themselves, so
 * each ad event happens when a test calls it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/rewards/UIRouletteLogic.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestGame.h"

namespace {

using S = SectorType;

// `type` is compared only when `found` is true; in the other rows its value has no meaning.
struct SectorCase {
    float z;
    bool found;
    S type;
};

class SectorAtTest : public ::testing::TestWithParam<SectorCase> {};

// Both ends strict: on a boundary, or outside every slice, no sector.
TEST_P(SectorAtTest, FirstSectorStrictlyAroundTheAngle) {
    const std::vector<Sector> wheel = {{S::X4, 0, 30}, {S::X3, 30, 75}, {S::X2, 75, 125}, {S::X3, 125, 180}};
    const SectorCase c = GetParam();
    const Sector* s = UIRouletteLogic::SectorAt(wheel, c.z);
    // An ASSERT, so a wrong answer about whether there is a sector ends the test before the type
    // is compared.
    ASSERT_EQ(s != nullptr, c.found) << c.z;
    if (s) {
        EXPECT_EQ(s->sectorType, c.type) << c.z;
    }
}

// 30 is the end of X4 and the start of X3 and belongs to neither, while 29.99 and 30.01 fall on
// each side of it. Angles from 180 up are outside the wheel.
INSTANTIATE_TEST_SUITE_P(Table, SectorAtTest, ::testing::Values(
    SectorCase{0, false, S::X2}, SectorCase{0.01f, true, S::X4}, SectorCase{29.99f, true, S::X4},
    SectorCase{30, false, S::X2}, SectorCase{30.01f, true, S::X3}, SectorCase{100, true, S::X2},
    SectorCase{125, false, S::X2}, SectorCase{179.9f, true, S::X3}, SectorCase{180, false, S::X2},
    SectorCase{270, false, S::X2}, SectorCase{359.9f, false, S::X2}));

// The chest has a factor of 1 but a multiplied reward of 0, so that reward is a case of its own
// and not 37 x 1.
TEST(RouletteReward, FactorsAndTheChest) {
    EXPECT_EQ(UIRouletteLogic::MultipliedReward(37, S::X2), 74);
    EXPECT_EQ(UIRouletteLogic::MultipliedReward(37, S::X3), 111);
    EXPECT_EQ(UIRouletteLogic::MultipliedReward(37, S::X4), 148);
    EXPECT_EQ(UIRouletteLogic::MultipliedReward(37, S::Chest), 0);
    EXPECT_EQ(UIRouletteLogic::Factor(S::Chest), 1);
}

// A won level of 37 coins with the roulette on the win window, the gateway on a fake network.
class RouletteTest : public ::testing::Test {
protected:
    // Builds the window in the order it needs: the group stays inactive while the roulette is
    // wired up, the ad is loaded, and only then is the group shown and stepped once. Each call
    // makes a new game, so a test may open the window several times.
    void Open(S every) {
        game.reset();  // one game at a time
        game = TestGame::Fresh();
        for (int i = 0; i < 4; ++i) game->AddLevel("L" + std::to_string(i), {{"rewardCoins", 37}});
        game->LoadGameScene(1);
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        ui = &canvas.AddComponent<UIManager>();
        engine::GameObject& label = engine::UI::CreateElement("CoinsAdd", canvas.transform());
        coins = &engine::UI::CreateText("Text", label.transform(), "");
        ui->coinsAdd = &label;
        ui->StartObject();

        group = &engine::UI::CreateElement("RouletteGroup", canvas.transform());
        group->SetActive(false);
        engine::GameObject& roulette = engine::UI::CreateElement("Roulette", group->transform());
        logic = &roulette.AddComponent<UIRouletteLogic>();
        // One sector on every layout, so the sector under the needle is known whichever shows.
        logic->variant4sectors = logic->variant5sectors = logic->variant6sectors = {{every, 0, 180}};
        engine::GameObject& pointer = engine::UI::CreateElement("Pointer", roulette.transform());
        // From 2 the way up to 180 is 178 degrees and the other way round is 182, so the needle
        // passes over the sectors between 0 and 180.
        pointer.transform().SetLocalEulerAngles({0, 0, 2});  // the shortest way to 180 goes over the top
        logic->pointerParent = pointer.GetComponent<engine::RectTransform>();
        logic->text = &engine::UI::CreateText("Reward", roulette.transform(), "");
        logic->buttonText = &engine::UI::CreateText("Amount", roulette.transform(), "");
        engine::Button& noThanks = engine::UI::CreateButton("NoThanks", roulette.transform(), "No");
        // Wired to the same method the tests call directly, with false for the press that asks for
        // no ad.
        noThanks.onClick.Add(engine::Listener<>([this] { logic->GetRewardButtons(false); }));
        noThanks.gameObject().SetActive(false);
        logic->noThanksBtn = &noThanks.gameObject();
        next = &engine::UI::CreateElement("Next", canvas.transform());
        next->SetActive(false);
        logic->nextBtn = next;

        // The fake network has an ad only after Loaded is called, here 61 frames after the start.
        ads->Initialize(0);
        game->Step(61);
        ads->Loaded();
        group->SetActive(true);
        game->Step();
    }
    int Int(Prefs p) { return game->Saves().GetPref(p).AsInt(); }
    LevelManager& Level() { return *GameManager::CurrentLevel; }

    // Declared before `game`, so the network is still there while the game is destroyed. It also
    // stays the same across several calls of Open.
    ScopedAdNetwork<FakeAdNetwork> ads;
    std::unique_ptr<TestGame> game;
    UIManager* ui = nullptr;
    engine::Text* coins = nullptr;
    engine::GameObject* group = nullptr;
    engine::GameObject* next = nullptr;
    UIRouletteLogic* logic = nullptr;
};

TEST_F(RouletteTest, AWatchedAdOnX3PaysThreeTimesTheReward) {
    Open(S::X3);
    EXPECT_EQ(logic->text->text, "37 <sprite=15>");
    EXPECT_EQ(logic->buttonText->text, "111 <sprite=15>");
    logic->GetRewardButtons(true);
    ASSERT_EQ(ads->shownUnits.size(), 1u);
    EXPECT_EQ(Int(Prefs::Points), 0);  // nothing before the ad closes
    // The reward arrives before the ad is hidden, and the step after that lets the game handle
    // both. The balance then goes from 0 to 37 x 3 = 111.
    ads->Displayed();
    ads->Rewarded();
    ads->Hidden();
    game->Step();
    EXPECT_FLOAT_EQ(Level().multiply, 3);
    EXPECT_EQ(Int(Prefs::Points), 111);
    EXPECT_EQ(Int(Prefs::Level), 1);
    EXPECT_EQ(coins->text, "+111<sprite=15>");
    EXPECT_FALSE(group->activeSelf());
    EXPECT_TRUE(next->activeSelf());

    // Later presses of either button change nothing.
    logic->GetRewardButtons(true);
    logic->GetRewardButtons(false);
    EXPECT_EQ(ads->shownUnits.size(), 1u);
    EXPECT_EQ(Int(Prefs::Points), 111);
    EXPECT_EQ(Int(Prefs::Level), 1);
}

// The button and the coins label show the chest's multiplied reward, 0, while the balance still
// gets the plain 37 with a multiplier of 1.
TEST_F(RouletteTest, AChestSectorOffersNothingAndPaysThePlainReward) {
    Open(S::Chest);
    EXPECT_EQ(logic->buttonText->text, "0 <sprite=15>");
    logic->GetRewardButtons(true);
    ads->Rewarded();
    ads->Hidden();
    game->Step();
    EXPECT_FLOAT_EQ(Level().multiply, 1);
    EXPECT_EQ(coins->text, "+0<sprite=15>");
    EXPECT_EQ(Int(Prefs::Points), 37);
}

// No ad ready, or an ad closed before its reward: the no-thanks button's action, once.
TEST_F(RouletteTest, WithoutARewardThePlainRewardIsPaidOnce) {
    // Without an ad the press pays at once, with no step needed. With one, the ad is hidden
    // without Rewarded, and the plain reward follows after the step. The last press in each pass
    // would make the balance 74 if it paid again.
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "closed early" : "no ad");
        Open(S::X4);
        ads->ready = ready;
        logic->GetRewardButtons(true);
        if (ready) {
            // One unit and not two, although the network is shared by both passes: the pass
            // without an ad showed nothing.
            ASSERT_EQ(ads->shownUnits.size(), 1u);
            ads->Hidden();
            game->Step();
        }
        EXPECT_FLOAT_EQ(Level().multiply, 1);
        EXPECT_EQ(Int(Prefs::Points), 37);
        EXPECT_EQ(Int(Prefs::Level), 1);
        EXPECT_EQ(coins->text, "+37<sprite=15>");
        EXPECT_TRUE(next->activeSelf());
        logic->GetRewardButtons(false);
        EXPECT_EQ(Int(Prefs::Points), 37);
    }
}

TEST_F(RouletteTest, NoThanksAppearsAfterTwoSecondsAndThePlainRewardIsPaid) {
    Open(S::X2);
    EXPECT_FALSE(logic->noThanksBtn->activeSelf());
    // 120 frames are the two seconds; the other 40 give the button time to grow to full size,
    // which the scale check needs.
    game->Step(60 * 2 + 40);
    ASSERT_TRUE(logic->noThanksBtn->activeSelf());
    EXPECT_NEAR(logic->noThanksBtn->transform().localScale().x, 1, 1e-3);
    // Goes through the listener added in Open, so the wiring is tested along with the payment.
    logic->noThanksBtn->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Int(Prefs::Points), 37);
    EXPECT_TRUE(ads->shownUnits.empty());
    EXPECT_FALSE(group->activeSelf());
}

// The needle swings up to 180 degrees and back; the button follows the sector under it.
TEST_F(RouletteTest, TheButtonFollowsTheNeedle) {
    Open(S::X2);
    // Replaced after the window is open, which works because the sector is looked up anew as the
    // needle moves.
    logic->variant4sectors = logic->variant5sectors = logic->variant6sectors = {{S::X2, 0, 90}, {S::X4, 90, 180}};
    std::vector<std::string> seen;
    for (int f = 0; f < 60 * 3; ++f) {
        game->Step();
        // Keeps a text only when it differs from the last one, so `seen` lists the changes: 37 x 2
        // = 74 below 90 degrees, 37 x 4 = 148 above, and 74 again on the way back.
        if (seen.empty() || seen.back() != logic->buttonText->text) seen.push_back(logic->buttonText->text);
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "74 <sprite=15>");
    EXPECT_EQ(seen[1], "148 <sprite=15>");
    EXPECT_EQ(seen[2], "74 <sprite=15>");
    // A press stops the needle. The angle is compared exactly after 60 more frames, as even a
    // small movement would be wrong.
    logic->GetRewardButtons(false);
    const std::string stopped = logic->buttonText->text;
    const float angle = logic->pointerParent->transform().localEulerAngles().z;
    game->Step(60);
    EXPECT_EQ(logic->pointerParent->transform().localEulerAngles().z, angle);
    EXPECT_EQ(logic->buttonText->text, stopped);
}

}  // namespace

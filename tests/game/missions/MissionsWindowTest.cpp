/*
 * Checks two parts of the missions window: the countdown text to the next midnight, and the chest
 * that pays when three quests are claimed. The chest fixture puts a quest set straight into
 * DailyMissions without starting it, so no date, preset or stored text plays a part. Tests then
 * mark quests as claimed, call UpdateBar and look at its return value, the bar and the saved
 * points.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/flow/WindowAnimations.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIChest.h"
#include "game/missions/UITimer.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {

struct TimerCase {
    int hour, minute, second;
    const char* shown;
};

class TimeLeftTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimeLeftTest, CountsDownToTheNextLocalMidnight) {
    const TimerCase& c = GetParam();
    EXPECT_EQ(UITimer::TimeLeft(engine::Clock::FromLocal(2026, 4, 7, c.hour, c.minute, c.second)), c.shown);
}

// The seconds carry no leading zero, so five seconds to midnight reads 00:00:5. At midnight itself
// a full day is left, 24:00:0, and not zero.
INSTANTIATE_TEST_SUITE_P(Table, TimeLeftTest,
                         ::testing::Values(TimerCase{10, 30, 15, "13:29:45"}, TimerCase{23, 59, 55, "00:00:5"},
                                           TimerCase{0, 0, 0, "24:00:0"}, TimerCase{12, 0, 1, "11:59:59"}));

// The chest's bar and its one payment, with the window open or closed.
class ChestTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        engine::Image& dim = engine::UI::CreateImage("Dim", canvas.transform());
        engine::GameObject& panel = engine::UI::CreateElement("Panel", canvas.transform());
        engine::GameObject& w = engine::UI::CreateElement("Window", canvas.transform());
        // Kept inactive until SetParts has run, so that the window is not activated with its dim
        // image and panel missing.
        w.SetActive(false);
        window = &w.AddComponent<WindowAnimations>();
        window->SetParts(&dim, &panel.transform());
        w.SetActive(true);
        engine::GameObject& c = engine::UI::CreateElement("Chest", panel.transform());
        chest = &c.AddComponent<UIChest>();
        chest->window = window;
        chest->bar = &engine::UI::CreateImage("Bar", c.transform());
        missions = &engine::Runtime::CreateObject("Missions").AddComponent<DailyMissions>();
        QuestsHolder set;
        set.reward = 300;
        set.quests.resize(3);
        missions->quests = set;
        chest->missions = missions;
    }
    // Marks the first n quests as completed and rewarded; n may not exceed the three quests of the
    // set.
    void Claim(int n) {
        for (int i = 0; i < n; ++i) missions->quests->quests[static_cast<size_t>(i)].completed =
            missions->quests->quests[static_cast<size_t>(i)].rewarded = true;
    }
    int32_t Points() { return game->Saves().GetPref(Prefs::Points).AsInt(); }

    std::unique_ptr<TestGame> game;
    WindowAnimations* window = nullptr;
    UIChest* chest = nullptr;
    DailyMissions* missions = nullptr;
};

TEST_F(ChestTest, ThirdClaimOpensTheChestOnceAndLaterRefreshesLeaveItsBarAlone) {
    window->ShowWindow();
    Claim(2);
    // The bar empties as quests are claimed: 1 - 2 / 3 leaves 1 / 3, and the third claim brings it
    // to 0. It is read after 30 steps because with the window open it moves there over time.
    EXPECT_EQ(chest->UpdateBar(*missions), 2);
    game->Step(30);
    EXPECT_NEAR(chest->bar->fillAmount, 1.0f / 3.0f, 1e-4f);
    const int32_t before = Points();
    Claim(3);
    EXPECT_EQ(chest->UpdateBar(*missions), 3);
    game->Step(30);
    EXPECT_EQ(Points(), before + 300);
    EXPECT_TRUE(missions->quests->moneyGetted);
    EXPECT_FLOAT_EQ(chest->bar->fillAmount, 0.0f);
    // A value the chest would not set itself, so an untouched bar can be told from one written
    // again.
    chest->bar->fillAmount = 0.5f;
    EXPECT_EQ(chest->UpdateBar(*missions), 0);
    EXPECT_EQ(Points(), before + 300) << "paid once";
    EXPECT_FLOAT_EQ(chest->bar->fillAmount, 0.5f) << "an open window leaves a paid chest's bar as it is";
}

TEST_F(ChestTest, WithTheWindowClosedTheBarJumpsToItsValueAndNothingPays) {
    const int32_t before = Points();
    // ShowWindow was not called, so UpdateBar returns 0 despite three claims and the bar is read
    // without a step. With moneyGetted still false, the payment remains due.
    Claim(3);
    EXPECT_EQ(chest->UpdateBar(*missions), 0);
    EXPECT_FLOAT_EQ(chest->bar->fillAmount, 0.0f);
    EXPECT_EQ(Points(), before);
    EXPECT_FALSE(missions->quests->moneyGetted);
    missions->quests.reset();
    EXPECT_EQ(chest->UpdateBar(*missions), 0);
    EXPECT_FLOAT_EQ(chest->bar->fillAmount, 1.0f) << "no set: the bar shows full";
}

}  // namespace

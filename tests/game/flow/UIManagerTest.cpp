/*
 * Checks how the end of a level is settled: the win and loss windows, the coins paid, the
 * analytics event and the choice of the next level. Load builds a game with the wanted number of
 * levels and a hand-made canvas holding the UIManager, after which a case calls the button
 * handlers directly. Results are read back from the saved preferences, the recorded metrics and
 * the coin label. Preferences that steer the choice of level are therefore set before the handler
 * runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/TestGame.h"

namespace {

class UIManagerTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test; the ui and coins pointers then refer to the newest
    // canvas. The level index goes into the save before the scene loads, and the UI is added
    // afterwards and started by hand, once its coinsAdd label has the Text child that shows the
    // sum.
    void Load(int levels, int level, nlohmann::json levelData = {{"rewardCoins", 25}}) {
        game.reset();  // one game at a time
        game = TestGame::Fresh();
        for (int i = 0; i < levels; ++i) game->AddLevel("L" + std::to_string(i), levelData);
        game->Saves().SetPref(Prefs::Level, PrefValue(level));
        game->LoadGameScene(1);
        engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        ui = &canvas.AddComponent<UIManager>();
        engine::GameObject& label = engine::UI::CreateElement("CoinsAdd", canvas.transform());
        coins = &engine::UI::CreateText("Text", label.transform(), "");
        ui->coinsAdd = &label;
        ui->StartObject();
    }
    int Int(Prefs p) { return game->Saves().GetPref(p).AsInt(); }
    std::unique_ptr<TestGame> game;
    UIManager* ui = nullptr;
    engine::Text* coins = nullptr;
};

TEST_F(UIManagerTest, WinTwiceEndsTheLevelOnce) {
    Load(3, 0);
    int ends = 0;
    ui->OnEnd.Add(engine::Listener<>([&] { ++ends; }));
    ui->Win();
    // The second call finds the level already ended, so neither OnEnd nor the level_finish event
    // is raised again.
    ui->Win();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(game->metrics->Named("level_finish").size(), 1u);
    EXPECT_EQ(GameManager::GameStage, GameStage::EndWait);
}

TEST_F(UIManagerTest, LossShowsHalfTheRewardAndRestartPaysIt) {
    Load(3, 0);
    ui->Loose();
    // Half of the level's 25 coins is 12.5, which is shown and paid as 12.
    EXPECT_EQ(coins->text, "+12<sprite=15>");
    EXPECT_TRUE(ui->coinsAdd->activeSelf());
    EXPECT_EQ(RecordingMetrics::Param(*game->metrics->Named("level_finish").back(), "result"), "lose");
    // Read after the loss, so the difference proves that Restart makes the payment and Loose does
    // not.
    const int before = Int(Prefs::Points);
    ui->Restart();
    EXPECT_EQ(Int(Prefs::Points), before + 12);
}

TEST_F(UIManagerTest, RegularLevelAdvancesAndPays) {
    Load(10, 3);
    const int completed = Int(Prefs::CompletedLevels);
    ui->OnNextButtonCalculations();
    EXPECT_EQ(Int(Prefs::Level), 4);
    EXPECT_EQ(Int(Prefs::CompletedLevels), completed + 1);
    EXPECT_FALSE(game->Saves().GetPref(Prefs::GameCompleted).AsBool());
    EXPECT_EQ(Int(Prefs::Points), 25);
}

TEST_F(UIManagerTest, LastLevelCompletesTheGameAndDrawsARandomListedLevel) {
    // Index 9 is the last of ten levels, so there is no following one and the next is drawn from
    // randomLevelList.
    Load(10, 9);
    auto& main = GameManager::GameData->main;
    main.randomLevelList = {main.levelList[2], main.levelList[5]};
    // The draw is random, so it is repeated, with the index put back to 9 each round. The stored
    // result is a position in levelList, 2 or 5, and not a position in the shorter random list.
    for (int round = 0; round < 20; ++round) {
        game->Saves().SetPref(Prefs::Level, PrefValue(9));
        ui->OnNextButtonCalculations();
        EXPECT_TRUE(game->Saves().GetPref(Prefs::GameCompleted).AsBool());
        const int next = Int(Prefs::Level);
        EXPECT_TRUE(next == 2 || next == 5) << next;
    }
}

// One listed level besides the one just stored is enough for the draw.
TEST_F(UIManagerTest, CompletedGameDrawsTheOnlyOtherListedLevel) {
    Load(4, 3);
    auto& main = GameManager::GameData->main;
    main.randomLevelList = {main.levelList[1]};
    ui->OnNextButtonCalculations();
    EXPECT_EQ(Int(Prefs::Level), 1);
    // Completed, from level 0 the next index is 1 itself: nothing else to draw, the index stands.
    game->Saves().SetPref(Prefs::Level, PrefValue(0));
    engine::LogCapture log;
    ui->OnNextButtonCalculations();
    EXPECT_EQ(Int(Prefs::Level), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Orvald: no level of randomLevelList besides level 1 is in the level list; the next level is not random"));
}

TEST_F(UIManagerTest, TutorialLevelKeepsTheIndexAndRecordsTheTutorial) {
    Load(10, 5);
    // A static flag that outlives the fixture, so the test sets it back at its end.
    GameManager::isTutorial = true;
    game->Saves().SetPref(Prefs::TutorialLevelName, PrefValue(std::string("BombTutorial")));
    const int completed = Int(Prefs::CompletedLevels);
    // A finished tutorial counts as a completed level but leaves the index at 5. Its name moves
    // from TutorialLevelName, which is emptied, into the JSON list in EndedTutorial.
    ui->OnNextButtonCalculations();
    EXPECT_EQ(Int(Prefs::Level), 5);
    EXPECT_EQ(Int(Prefs::CompletedLevels), completed + 1);
    EXPECT_EQ(game->Saves().GetPref(Prefs::TutorialLevelName).AsString(), "");
    EXPECT_EQ(game->Saves().GetPref(Prefs::EndedTutorial).AsString(), "{\"list\":[\"BombTutorial\"]}");
    GameManager::isTutorial = false;
}

TEST_F(UIManagerTest, CheatButtonShowsInDeveloperBuildsOnly) {
    for (const bool dev : {false, true}) {
        Load(2, 0);
        GameManager::GameData->devBuild = dev;
        ui->cheatButton = &engine::UI::CreateElement("Cheat", ui->transform());
        // Load has already started the UI without a cheat button, so it is started again for the
        // button to be shown or hidden.
        ui->StartObject();
        EXPECT_EQ(ui->cheatButton->activeSelf(), dev);
    }
}

// A loss after the win window showed, or a second loss, settles nothing more.
TEST_F(UIManagerTest, LossWhileAWindowShowsOnlyHalvesTheReward) {
    Load(3, 0);
    engine::GameObject& lose = engine::UI::CreateElement("Lose", ui->transform());
    ui->deathUI = &lose;
    lose.SetActive(false);
    ui->Loose();
    // The second loss is told apart by the window being open, so the test stops here if it is not.
    ASSERT_TRUE(lose.activeSelf());
    const size_t ends = game->metrics->Named("level_finish").size();
    ui->Loose();
    EXPECT_EQ(game->metrics->Named("level_finish").size(), ends);
    // Still 0.5 after two losses: the factor is set, not halved again to 0.25.
    EXPECT_FLOAT_EQ(GameManager::CurrentLevel->multiply, 0.5f);
}

}  // namespace

/*
 * Covers the merge board from pick-up to drop: how long a press must last, how the held archer and
 * the highlight move, where a release puts the archer, and when the board stops answering. Tests
 * load a level through the fixture, drive the pointer and read back the board's unit list, its
 * selected unit and the saved prefs. The held archer leaves the unit list and returns on release,
 * so counts differ during a drag. The last tests hand the board over to battle through the start
 * button.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/merge/UIButtons.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/game/merge/MergeBoardFixture.h"

using engine::Vector2Int;

namespace {

class MergerTest : public MergeBoardFixture {};

TEST_F(MergerTest, TheLevelsArchersRegisterInTheirCells) {
    Load({{1, {0, -1}}, {2, {1, 1}}});
    EXPECT_EQ(Board().GetUnitsCount(), 2);
    ASSERT_NE(At({0, -1}), nullptr);
    EXPECT_EQ(At({0, -1})->level, 1);
    ASSERT_NE(At({1, 1}), nullptr);
    EXPECT_EQ(At({1, 1})->level, 2);
}

TEST_F(MergerTest, HoldingFiftyMillisecondsOrLessDoesNotPickUpTheNextFrameDoes) {
    Load({{1, {0, 0}}});
    ArrowmanData* unit = At({0, 0});
    ASSERT_NE(unit, nullptr);
    // Two frames of 0.025 s reach the limit exactly, and the limit itself is not enough. The third
    // frame brings 0.075 s and lifts the archer.
    Press(*unit, 2, 0.025f);  // exactly 0.05 s
    EXPECT_FALSE(Board().selectedUnit);
    EXPECT_FLOAT_EQ(Board().pickupTime, 0.05f);
    engine::Runtime::Step(0.025f);
    EXPECT_EQ(Board().selectedUnit.get(), unit);
    // While dragged it is off the board's list.
    EXPECT_EQ(Board().GetUnitsCount(), 0);
}

TEST_F(MergerTest, LettingGoBeforePickUpResetsTheHeldTime) {
    Load({{1, {0, 0}}});
    // 2 x 0.02 s = 0.04 s, just short of a pick-up, so the held time is running when the pointer
    // goes up.
    Press(*At({0, 0}), 2, 0.02f);
    engine::Input::PointerUp(ScreenOfCell({0, 0}));
    Step(1);
    EXPECT_EQ(Board().pickupTime, 0);
    EXPECT_FALSE(Board().selectedUnit);
}

TEST_F(MergerTest, ADraggedArcherHoversAboveTheBoardAndTheHighlightShowsItsCell) {
    Load({{1, {0, -1}}});
    ArrowmanData* unit = At({0, -1});
    // Taken before the press, since the hover height is measured from where the archer stood: one
    // cell size, 1.5, above it.
    const float startY = unit->transform().localPosition().y;
    Press(*unit, 5);
    engine::Input::PointerMove(ScreenOfCell({1, 1}));
    Step(40);
    EXPECT_NEAR(unit->transform().localPosition().y, startY + Board().cellSize, 0.05f);
    EXPECT_NEAR(unit->transform().localPosition().x, 1.5f, 0.05f);
    EXPECT_NEAR(unit->transform().localPosition().z, 1.5f, 0.05f);
    const engine::Vector3 h = Board().cellSelect->transform().localPosition();
    // The highlight's local position counts in cells, so it reads 1 where the archer's reads 1 x
    // 1.5.
    EXPECT_NEAR(h.x, 1, 0.02f);
    EXPECT_NEAR(h.z, 1, 0.02f);
    // Over an empty cell the highlight turns green and shows.
    const engine::Color c = Board().cellSelect->GetPropertyColor("_BaseColor");
    EXPECT_GT(c.g, 0.5f);
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.a, 0.5f);
}

// Levels 1 and 2 cannot merge, so the highlight warns before the release. DropTest's OtherLevel
// case shows what that release does.
TEST_F(MergerTest, TheHighlightIsRedOverAnArcherOfAnotherLevel) {
    Load({{1, {0, -1}}, {2, {1, 1}}});
    Press(*At({0, -1}), 5);
    engine::Input::PointerMove(ScreenOfCell({1, 1}));
    Step(60);
    const engine::Color c = Board().cellSelect->GetPropertyColor("_BaseColor");
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, 0.05f);
}

// Where a drop ends, by what stands under the pointer.
struct DropCase {
    const char* name;
    int draggedLevel;
    int otherLevel;           // 0: no second archer
    Vector2Int target;        // cell under the pointer at release
    Vector2Int expectedCell;  // where the dragged archer (or the merged one) stands after
    int expectedLevel;
    int expectedCount;
    int merges;
};

class DropTest : public MergeBoardFixture, public ::testing::WithParamInterface<DropCase> {};

// The dragged archer starts in 0,-1 and the optional second one stands in 1,1. An expected cell of
// 0,-1 therefore means the archer stayed or was sent home.
TEST_P(DropTest, TheArcherEndsWhereTheRulesSay) {
    const DropCase& c = GetParam();
    std::vector<Placed> archers{{c.draggedLevel, {0, -1}}};
    if (c.otherLevel) archers.push_back({c.otherLevel, {1, 1}});
    Load(archers);
    int raised = 0;
    // The listener goes on after Load, because the board it listens to belongs to the loaded
    // scene.
    Board().OnMerge.Add(engine::Listener<>([&] { ++raised; }));
    Drag({0, -1}, ScreenOfCell(c.target));
    // The archer needs these frames to come down; the height check below would otherwise catch it
    // in the air.
    Step(30);
    ArrowmanData* after = At(c.expectedCell);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->level, c.expectedLevel);
    EXPECT_EQ(Board().GetUnitsCount(), c.expectedCount);
    EXPECT_EQ(game->Saves().GetPref(Prefs::MergeCount).AsInt(), c.merges);
    EXPECT_EQ(raised, 1);  // every completed drop, merged or not
    EXPECT_FALSE(Board().selectedUnit);
    // It came down into its cell.
    const engine::Vector3 p = after->transform().localPosition();
    EXPECT_NEAR(p.x, 1.5f * static_cast<float>(c.expectedCell.x), 0.01f);
    EXPECT_NEAR(p.y, 0, 0.01f);
    EXPECT_NEAR(p.z, 1.5f * static_cast<float>(c.expectedCell.y), 0.01f);
    // And the board was saved as it now stands.
    EXPECT_NE(game->Saves().GetPref(Prefs::Saves).AsString().find("\"level\":" + std::to_string(c.expectedLevel)),
              std::string::npos);
}

// A refused drop, onto another level or where level 3 has no next one, keeps both archers and
// their levels. Only the equal pair of level 1 becomes one archer of level 2, standing in the
// target's cell, so the count falls from 2 to 1 and MergeCount rises to 1.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(DropCase{"EmptyCell", 1, 0, {1, 0}, {1, 0}, 1, 1, 0},
                      DropCase{"OwnCell", 1, 0, {0, -1}, {0, -1}, 1, 1, 0},
                      DropCase{"OtherLevel", 1, 2, {1, 1}, {0, -1}, 1, 2, 0},
                      DropCase{"SameLevelMerges", 1, 1, {1, 1}, {1, 1}, 2, 1, 1},
                      DropCase{"NoNextLevel", 3, 3, {1, 1}, {0, -1}, 3, 2, 0}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

TEST_F(MergerTest, ReleasingOutsideThePitPutsTheArcherInTheNearestCell) {
    Load({{1, {0, 0}}});
    // Two cells beyond the pit's far corner.
    const engine::Vector2 beyond = ScreenOfCell({1, 1}) + (ScreenOfCell({1, 1}) - ScreenOfCell({0, 0}));
    // The point repeats the screen step from cell 0,0 to 1,1 once more, so it lies where cell 2,2
    // would be. The nearest cell inside the pit is 1,1.
    Drag({0, 0}, beyond);
    Step(20);
    EXPECT_NE(At({1, 1}), nullptr);
}

TEST_F(MergerTest, AMergeTakesTheCellAndRotationOfTheArcherDroppedOnAndPlaysTheSparkle) {
    Load({{1, {0, -1}}, {1, {1, 1}}});
    ArrowmanData* target = At({1, 1});
    // Turned by hand so that the two archers differ; the merged archer's 30 degrees can then only
    // have come from the one dropped on.
    target->transform().SetRotation(engine::Euler(0, 30, 0));
    Drag({0, -1}, ScreenOfCell({1, 1}));
    ArrowmanData* merged = At({1, 1});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->level, 2);
    EXPECT_NEAR(merged->transform().eulerAngles().y, 30, 0.1f);
    EXPECT_TRUE(Board().particles->isPlaying());
    // It grows into place.
    const float early = merged->transform().localScale().x;
    Step(40);
    EXPECT_GT(merged->transform().localScale().x, early);
}

TEST_F(MergerTest, TheLockedBastionFreezesThePickUp) {
    Load({{1, {0, 0}}});
    Board().GetComponent<Bastion>()->Locker(true);
    // Ten frames are about 0.17 s, well past the pick-up time, so only the lock can be holding the
    // archer down.
    Press(*At({0, 0}), 10);
    EXPECT_FALSE(Board().selectedUnit);
}

TEST_F(MergerTest, APressThatBeganOnTheUIPicksNothingUpButADragMayCrossIt) {
    Load({{1, {0, 0}}, {2, {1, 1}}});
    bool overUI = true;
    // The hit test is static and shared by later tests, so the old one is kept and put back at the
    // end. The replacement refers to a local variable and must not outlive this test. The checks
    // in between are expects, which do not return early and skip the restore.
    const Player_Bastion::UIHitTest before = Player_Bastion::UIRaycaster;
    Player_Bastion::UIRaycaster = [&overUI](engine::Vector2) { return overUI; };
    // A button over the archer: holding it lifts nothing, not even once the finger slides off the
    // button onto another archer.
    Press(*At({0, 0}), 10);
    EXPECT_FALSE(Board().selectedUnit);
    EXPECT_EQ(Board().pickupTime, 0);
    // Where the press began decides, not where the finger is now: clear of the UI and on an
    // archer, it still lifts nothing until a new press.
    overUI = false;
    engine::Input::PointerMove(ScreenOfArcher(*At({1, 1})));
    Step(10);
    EXPECT_FALSE(Board().selectedUnit);
    engine::Input::PointerUp(ScreenOfArcher(*At({1, 1})));
    Step(1);
    // A press on the board picks up; carried over a button it still drops where it is let go.
    ArrowmanData* unit = At({1, 1});
    Press(*unit, 5);
    EXPECT_EQ(Board().selectedUnit.get(), unit);
    overUI = true;
    CarryAndRelease(ScreenOfCell({0, -1}));
    EXPECT_EQ(At({0, -1}), unit);
    Player_Bastion::UIRaycaster = before;
}

// The prefs are changed before Load because the board decides while the level starts whether it
// stays enabled.
TEST_F(MergerTest, TheFirstLevelBeforeTheTutorialSwitchesTheBoardOff) {
    game->Saves().SetPref(Prefs::TutorEnd, PrefValue(false));
    game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(1));
    Load({{1, {0, 0}}});
    EXPECT_FALSE(Board().enabled());
    Press(*At({0, 0}), 10);
    EXPECT_FALSE(Board().selectedUnit);
}

// Runs two drops under tutorial rules. The first, onto an empty cell, is undone without an event
// or a save; the second, onto an archer of the same level, goes through.
TEST_F(MergerTest, DuringTheMergeTutorialOnlyAMergeCountsAndBuysGoToTheFirstCell) {
    game->Saves().SetPref(Prefs::TutorEnd, PrefValue(false));
    game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(2));
    game->Saves().SetPref(Prefs::Points, PrefValue(100));
    Load({{1, {1, 1}}});
    // A marker written after Load: had the refused drop saved the board, the text would be gone.
    game->Saves().SetPref(Prefs::Saves, PrefValue(std::string("before")));
    int raised = 0;
    Board().OnMerge.Add(engine::Listener<>([&] { ++raised; }));
    Drag({1, 1}, ScreenOfCell({1, -1}));
    Step(20);
    EXPECT_NE(At({1, 1}), nullptr);  // back home
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(game->Saves().GetPref(Prefs::Saves).AsString(), "before");

    // Bought with coins, so the 100 points above must cover the first price, 10. It arrives at
    // level 1 in cell 0,0, ready to merge with the one in 1,1.
    Board().AddUnit(false);
    ASSERT_NE(At({0, 0}), nullptr);
    Drag({0, 0}, ScreenOfCell({1, 1}));
    ASSERT_NE(At({1, 1}), nullptr);
    EXPECT_EQ(At({1, 1})->level, 2);
    // Still 1 after two drops, since the refused one raised nothing.
    EXPECT_EQ(raised, 1);
}

TEST_F(MergerTest, ArchersDestroyedElsewhereAreNotCounted) {
    Load({{1, {0, 0}}, {1, {1, 0}}});
    // The archer is destroyed behind the board's back, so its handle has to go empty by itself and
    // be left out of the count after the next frame.
    engine::Runtime::Destroy(At({0, 0})->gameObject());
    Step(1);
    EXPECT_EQ(Board().GetUnitsCount(), 1);
}

TEST_F(MergerTest, TheStartButtonSwitchesTheBoardOffAndTheCrewFightsFromItsCells) {
    Load({{2, {0, 0}}, {1, {1, -1}}});
    auto& buttons = engine::Runtime::CreateObject("Panel").AddComponent<UIButtons>();
    buttons.StartGame();
    // The board is off in the same call, before a frame has passed, while the battle stage is
    // checked two frames later.
    EXPECT_FALSE(Board().enabled());
    Step(2);
    EXPECT_EQ(GameManager::CurrentLevel->gameStage, LevelManager::GameStage::Game);
    EXPECT_EQ(GameManager::CurrentLevel->player->GetMans()->arrowmans.size(), 2u);
}

TEST_F(MergerTest, AnEmptyBoardDoesNotStartABattleItCouldNeverEnd) {
    Load({});
    // The capture starts before the press, so the warning logged by it is caught.
    engine::LogCapture log;
    auto& buttons = engine::Runtime::CreateObject("Panel").AddComponent<UIButtons>();
    buttons.StartGame();
    Step(2);
    EXPECT_TRUE(Board().enabled());
    EXPECT_NE(GameManager::CurrentLevel->gameStage, LevelManager::GameStage::Game);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Fight: no archer on the board; buy one first"));
}

}  // namespace

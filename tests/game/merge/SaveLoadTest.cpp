/*
 * Checks the round trip between the merge board and the text kept under Prefs::Saves. Tests either
 * place archers, cause a save and compare the stored text exactly, or store a text first and then
 * load a level, to see whether the text or the level's own archers win. The text has to be in the
 * preference before the board is loaded, and steps must follow a save or a load before its result
 * is read.
 */
#include <gtest/gtest.h>

#include "content/ArcherTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/ArrowmanData.h"
#include "game/merge/Merger.h"
#include "game/merge/SaveLoad.h"
#include "game/merge/UIButtons.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/game/merge/MergeBoardFixture.h"

namespace {

class SaveLoadTest : public MergeBoardFixture {
protected:
    std::string Stored() { return game->Saves().GetPref(Prefs::Saves).AsString(); }
    void Store(const std::string& text) { game->Saves().SetPref(Prefs::Saves, PrefValue(text)); }
    // The board after the load sequence has run.
    void LoadStored(const std::vector<Placed>& scene) {
        Load(scene);
        Step(2);
    }
};

TEST_F(SaveLoadTest, TheSavedTextIsTheBoardInTheStoresFormat) {
    // The range is set before Load, and its upper end of 2 takes in the archer placed on cell {1,
    // 2}.
    level["player"]["board"]["pits"][0]["ZSize"] = {-1, 2};
    Load({{1, {0, 0}}, {3, {1, 2}}});
    SaveLoad::Instance->Save();
    Step(1);
    EXPECT_EQ(Stored(), R"({"units":[{"pos":{"x":0,"y":0},"level":1},{"pos":{"x":1,"y":2},"level":3}]})");
}

TEST_F(SaveLoadTest, ASavedBoardReplacesTheLevelsArchersOnTheNextLoad) {
    Store(R"({"units":[{"pos":{"x":0,"y":0},"level":1},{"pos":{"x":1,"y":1},"level":3}]})");
    // The level's archers stand on cells the saved board leaves free, so the empty {0, -1} below
    // shows they were replaced, not joined by the saved ones.
    LoadStored({{2, {0, -1}}, {2, {1, -1}}});
    EXPECT_EQ(Board().GetUnitsCount(), 2);
    ASSERT_NE(At({0, 0}), nullptr);
    EXPECT_EQ(At({0, 0})->level, 1);
    ASSERT_NE(At({1, 1}), nullptr);
    EXPECT_EQ(At({1, 1})->level, 3);
    EXPECT_EQ(At({0, -1}), nullptr);
    // Standing where their cells are.
    EXPECT_NEAR(At({1, 1})->transform().localPosition().x, 1.5f, 1e-4f);
    EXPECT_NEAR(At({1, 1})->transform().localPosition().z, 1.5f, 1e-4f);
    // Counts the objects under the holder as well, since a replaced archer could leave the board's
    // count and still stand in the scene.
    EXPECT_EQ(Board().Holder()->gameObject().GetComponentsInChildren<ArrowmanData>().size(), 2u);
}

class NoBoardSaved : public SaveLoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoBoardSaved, AFirstRunKeepsTheLevelsArchers) {
    Store(GetParam());
    LoadStored({{2, {0, -1}}, {1, {1, 0}}});
    EXPECT_EQ(Board().GetUnitsCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Texts, NoBoardSaved, ::testing::Values("", "NULL"));

TEST_F(SaveLoadTest, AnEmptyBoardIsSavedAsSuch) {
    Load({});
    UIButtons& buttons = engine::Runtime::CreateObject("Panel").AddComponent<UIButtons>();
    buttons.SaveUnits();
    Step(1);
    EXPECT_EQ(Stored(), R"({"units":[]})");
}

TEST_F(SaveLoadTest, ASavedEmptyBoardRemovesTheLevelsArchers) {
    Store(R"({"units":[]})");
    LoadStored({{2, {0, -1}}});
    EXPECT_EQ(Board().GetUnitsCount(), 0);
    EXPECT_TRUE(Board().Holder()->gameObject().GetComponentsInChildren<ArrowmanData>().empty());
}

TEST_F(SaveLoadTest, TwoArchersMergedAreSavedAsTheOneNewArcher) {
    Load({{1, {0, -1}}, {1, {1, 1}}});
    // The level 1 archer is dropped on another of level 1, giving level 2 on the target cell. No
    // save is called here, so the merge itself has to lead to one.
    Drag({0, -1}, ScreenOfCell({1, 1}));
    Step(2);
    EXPECT_EQ(Stored(), R"({"units":[{"pos":{"x":1,"y":1},"level":2}]})");
}

TEST_F(SaveLoadTest, TextThatDoesNotParseKeepsTheLevelsArchersAndSaysSo) {
    engine::LogCapture log;
    Store(R"({"units":[{"pos":{"x":0,"y":)");
    LoadStored({{2, {0, -1}}, {1, {1, 0}}});
    EXPECT_EQ(Board().GetUnitsCount(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "SaveLoad: Prefs.Saves does not parse as a board; keeping the level's archers"));
}

TEST_F(SaveLoadTest, AUnitWithoutATemplateIsLeftOutAndTheRestLoads) {
    engine::LogCapture log;
    Store(R"({"units":[{"pos":{"x":0,"y":0},"level":9},{"pos":{"x":1,"y":0},"level":2}]})");
    LoadStored({});
    EXPECT_EQ(Board().GetUnitsCount(), 1);
    ASSERT_NE(At({1, 0}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SaveLoad: saved archer of level 9 has no unit template; left out"));
}

TEST_F(SaveLoadTest, APauseSavesTheBoardAResumeDoesNot) {
    Load({{2, {1, 0}}});
    // A marker that no board would produce: if it is still there after two steps, the resume wrote
    // nothing.
    Store("old");
    engine::Runtime::SendApplicationPause(false);
    Step(2);
    EXPECT_EQ(Stored(), "old");
    engine::Runtime::SendApplicationPause(true);
    Step(1);
    EXPECT_EQ(Stored(), R"({"units":[{"pos":{"x":1,"y":0},"level":2}]})");
}

TEST_F(SaveLoadTest, ALoadedLevelSixOnTheFirstPitOffersAPitAgain) {
    content::RegisterArcherTemplates("units.json", nlohmann::json::parse(R"({ "units": [
        { "name": "Archer1", "level": 1, "health": 3, "arrowsCount": 1, "power": 10, "wear": [] },
        { "name": "Archer6", "level": 6, "health": 9, "arrowsCount": 3, "power": 90, "wear": [] } ] })"));
    // The config needs a unit of level 6 before the load, since a saved level without a template
    // is left out and the cell would stay empty.
    game->Config().units = {engine::Templates::Find("Archer1"), engine::Templates::Find("Archer6")};
    Store(R"({"units":[{"pos":{"x":0,"y":0},"level":6}]})");
    LoadStored({});
    EXPECT_TRUE(Board().buyButtonActive);
}

}  // namespace

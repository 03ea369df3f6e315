/*
 * Tests how the game's configuration is read from JSON files, what replaces missing or bad parts,
 * and which configuration and save store a level gets. Each test writes its files into a temporary
 * assets folder and then asks GameDataObject or GameDatasManagerObject for the result. The loader
 * keeps what it has loaded and remembers a failed try at the level table, so files have to be
 * written before the first request, and the fixture resets the loader around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Files.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"
#include "game/save/GameDataObject.h"
#include "game/save/GameDatasManagerObject.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogLevel;

// A throwaway assets folder with the files a test writes.
class ConfigTest : public ::testing::Test {
protected:
    // The prefs are closed before the data folder changes, so they are not left open on the
    // earlier one. L0 is registered because a level list holds template names, and a name without
    // a template is dropped with an error.
    void SetUp() override {
        engine::Runtime::Reset();
        GameDataLoader::ResetForTests();
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetOverride(data.path);
        engine::Resources::SetRoot(assets.path);
        engine::Templates::Register({"L0", {}, [](const engine::Template&) -> engine::GameObject& {
                                         return engine::Runtime::CreateObject("L0");
                                     }});
    }
    // The resource root is shared by the whole process, so it goes back to the real assets. The
    // temporary folders are members and still exist here.
    void TearDown() override {
        engine::Resources::SetRoot(VOLLEY_ASSETS_DIR);
        GameDataLoader::ResetForTests();
        engine::PlayerPrefs::Close();
        engine::Runtime::Reset();
    }
    // `name` may include a folder, as in "GameData/Hard", so the parent folders are made first.
    // The stream is a temporary: the file is closed and complete when the statement ends.
    void Write(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(assets.path) / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    TempDir assets, data;
};

TEST_F(ConfigTest, ReadsEveryFieldOfTheStandardConfiguration) {
    Write("GameData", R"({"main": {"saves": "json", "startByTap": true, "levelList": ["L0", "L0"]},
        "enventDeathForce": [1, 2, 3], "maxArrowsCount": 7, "devBuild": true,
        "afterGameOptions": {"rewardBonus": 50, "arrowBonus": 1.5},
        "tutorialLevels": [{"type": "BombTutorial", "level": "L0"}]})");
    GameDataObject* g = GameDataObject::GetData(true);
    EXPECT_EQ(g->name, "GameData");
    EXPECT_TRUE(g->main.startByTap);
    EXPECT_EQ(g->main.levelList.size(), 2u);
    EXPECT_NE(g->main.saves, nullptr);
    EXPECT_EQ(g->enventDeathForce, engine::Vector3(1, 2, 3));
    EXPECT_EQ(g->maxArrowsCount, 7);
    EXPECT_TRUE(g->devBuild);
    ASSERT_NE(g->afterGameOptions, nullptr);
    EXPECT_EQ(g->afterGameOptions->rewardBonus, 50);
    EXPECT_FLOAT_EQ(g->afterGameOptions->arrowBonus, 1.5f);
    ASSERT_EQ(g->tutorialLevels.size(), 1u);
    EXPECT_EQ(g->tutorialLevels[0].level, engine::Templates::Find("L0"));
    EXPECT_EQ(GameDataObject::GetData(true), g);  // loaded once
}

TEST_F(ConfigTest, MissingOrUnparsableConfigurationFallsBackToDefaults) {
    // The empty text means no file at all. It has to come first, because the file written in the
    // second pass stays in the folder. Both cases log the same error and give the same defaults.
    for (const char* text : {"", "{ not json"}) {
        GameDataLoader::ResetForTests();
        if (*text) Write("GameData", text);
        engine::LogCapture log;
        GameDataObject* g = GameDataObject::GetData(true);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Orvald: GameData missing. Go to Menu>Tools>Orvald..."));
        EXPECT_TRUE(g->main.levelList.empty());
        EXPECT_EQ(g->maxArrowsCount, 100);
        EXPECT_EQ(g->enventDeathForce, engine::Vector3(30, -30, 0));
    }
}

// Each bad value costs only itself: of the three list entries L0 remains, and maxArrowsCount keeps
// its default of 100. An entry of the wrong type is named by its index, an unknown template by its
// name.
TEST_F(ConfigTest, BadFieldsAreNamedAndFallBack) {
    Write("GameData", R"({"main": {"levelList": ["L0", "Nope", 3], "saves": "floppy"}, "maxArrowsCount": "many"})");
    engine::LogCapture log;
    GameDataObject* g = GameDataObject::GetData(true);
    const std::string file = engine::Resources::PathOf("GameData");
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": field 'main.levelList' names the template \"Nope\", which does not exist"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": field 'main.levelList[2]' must be a string"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": field 'main.saves' must be \"prefs\" or \"json\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, file + ": field 'maxArrowsCount' must be an integer"));
    EXPECT_EQ(g->main.levelList.size(), 1u);
    EXPECT_EQ(g->maxArrowsCount, 100);
}

TEST_F(ConfigTest, WithoutLevelTableTheStandardNameIsUsedAndTheLoadIsTriedOnce) {
    Write("GameData", R"({"main": {"saves": "prefs", "levelList": ["L0"]}})");
    EXPECT_EQ(GameDatasManagerObject::GetGameDataByLevel(), "GameData");
    EXPECT_TRUE(GameDatasManagerObject::IsNull);
    // The new table has a row for level 0, but the failed first try is remembered, so the answer
    // stays the same.
    Write("GameTypes", R"({"gameDatas": [{"levelID": 0, "gameData": "Hard"}]})");
    EXPECT_EQ(GameDatasManagerObject::GetGameDataByLevel(), "GameData");  // not tried again
}

TEST_F(ConfigTest, LevelTablePicksConfigurationAndLendsTheStandardStore) {
    Write("GameData", R"({"main": {"saves": "prefs", "levelList": ["L0"]}})");
    Write("GameTypes", R"({"gameDatas": [{"levelID": 3, "gameData": "Hard"}]})");
    Write("GameData/Hard", R"({"main": {"levelList": ["L0"]}, "maxArrowsCount": 5})");
    // The level that picks the configuration is saved in the standard store, so that store is
    // fetched first. GetData(true) returns the standard configuration, GetData(false) the one for
    // the saved level.
    AbstractSavesDataObject* standardStore = GameDataObject::GetData(true)->main.saves;
    standardStore->SetPref(Prefs::Level, PrefValue(3));
    GameDataObject* hard = GameDataObject::GetData(false);
    EXPECT_EQ(hard->name, "Hard");
    EXPECT_EQ(hard->maxArrowsCount, 5);
    // Hard names no store of its own and gets the standard one, so progress stays in one place
    // whichever configuration is in use.
    EXPECT_EQ(hard->main.saves, standardStore);
    // The table has no row for level 4, which leads back to the standard configuration.
    standardStore->SetPref(Prefs::Level, PrefValue(4));
    EXPECT_EQ(GameDataObject::GetData(false)->name, "GameData");
}

// The keys are the file names without folder or extension. Hard's empty level list does not keep
// it out of the cache.
TEST_F(ConfigTest, CacheHoldsTheFolderByAssetName) {
    Write("GameData/Easy", R"({"main": {"levelList": ["L0"]}})");
    Write("GameData/Hard", R"({"main": {"levelList": []}})");
    GameDataObject::CacheGameDatas();
    ASSERT_NE(GameDataObject::CachedGameDatas, nullptr);
    EXPECT_EQ(GameDataObject::CachedGameDatas->size(), 2u);
    EXPECT_EQ(GameDataObject::CachedGameDatas->at("Easy")->main.levelList.size(), 1u);
}

TEST_F(ConfigTest, SaveBackendCanBeOverridden) {
    Write("GameData", R"({"main": {"saves": "prefs", "levelList": ["L0"]}})");
    // Wins over the "prefs" in the file. It is static and cleared right after the load, so that it
    // does not reach later loads.
    GameDataLoader::saveBackendOverride = "json";
    GameDataObject* g = GameDataObject::GetData(true);
    GameDataLoader::saveBackendOverride.clear();
    EXPECT_EQ(g->main.saves, GameDataLoader::Store("json"));
    // The save is written in the background; without this wait the file might not exist yet when
    // it is looked for.
    engine::FinishBackgroundWrites();
    EXPECT_TRUE(std::filesystem::exists(data.path + "/Save.json"));
}

}  // namespace

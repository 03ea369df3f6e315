/*
 * Feeds the shipped content, and content damaged on purpose, to the loaders and checks two things:
 * the exact text of the errors logged or returned, and the values the built objects end up with.
 * The fixture tests pass JSON straight to the content builders and read a log capture, which has
 * to be open before the content is registered or built. The asset checks instead work on files
 * below the resource root and compare a returned list of problems. That root is shared by the
 * whole process, so a test that moves it has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/ArcherTemplates.h"
#include "content/BulletTemplates.h"
#include "content/Content.h"
#include "content/LevelTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Reinforce.h"
#include "game/battle/SelectedBullet.h"
#include "game/flow/LevelManager.h"
#include "game/save/GameDataLoader.h"
#include "tests/support/RealGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using nlohmann::json;

bool HasError(const engine::LogCapture& log, const std::string& text) { return log.Contains(engine::LogLevel::Error, text); }

int Count(const engine::LogCapture& log, engine::LogLevel level) {
    int n = 0;
    for (const engine::LogLine& l : log.Lines()) n += l.level == level ? 1 : 0;
    return n;
}

// A fresh runtime with the shipped units and projectiles registered.
class ContentValidation : public ::testing::Test {
protected:
    // The runtime comes first and the templates go into it. Without them the unit names in a test
    // level, such as Archer1, would be reported as unknown too.
    void SetUp() override {
        game = TestGame::Fresh();
        content::RegisterArcherTemplates();
        content::RegisterBulletTemplates();
    }
    // Goes through a registered template, so the level is built inside Instantiate. The lambda
    // copies the file name because the template keeps the lambda after this call's arguments are
    // gone; the tests expect that name at the front of each error.
    engine::GameObject& Build(const std::string& file, const json& data) {
        const engine::Template& t = engine::Templates::Register(
            {"Probe", data, [file](const engine::Template& tt) -> engine::GameObject& { return content::BuildLevel(file, tt.data); }});
        return engine::Instantiate(t);
    }
    std::unique_ptr<TestGame> game;
};

}  // namespace

TEST(ShippedContent, EveryLevelOfTheGameLoadsWithoutAWarningOrAnError) {
    RealGame game(1);
    engine::LogCapture log;
    // StartAt counts from 0 and the names from 1, so StartAt(0) must give Level1. The bound is
    // fixed at seven: a further level is not covered until it is raised.
    for (int i = 0; i < 7; ++i) {
        LevelManager* level = game.StartAt(i);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->gameObject().name, "Level" + std::to_string(i + 1));
        game.Step(2);
        EXPECT_FALSE(level->Player()->GetMans() == nullptr);
        // The second level's board starts empty: its merge tutorial has the player buy the crew.
        if (i != 1) {
            EXPECT_GT(level->Player()->gameObject().GetComponentsInChildren<ArrowmanData>().size(), 0u);
        }
        EXPECT_GT(level->Enemy()->gameObject().GetComponentsInChildren<ArrowmanData>().size(), 0u);
    }
    // Information lines (the services starting up) are part of a healthy start.
    for (const engine::LogLine& l : log.Lines())
        if (l.level != engine::LogLevel::Info) ADD_FAILURE() << "unexpected log line: " << l.text;
    EXPECT_EQ(Count(log, engine::LogLevel::Error) + Count(log, engine::LogLevel::Warning), 0);
}

// All the faults sit in one document, so the test also proves that one bad field does not end the
// checking of those after it.
TEST_F(ContentValidation, AMalformedLevelNamesTheFileAndFieldAndFallsBack) {
    const json data = json::parse(R"({
        "rewardCoins": "lots",
        "camera": { "XMinCamera": 5, "XMaxCamera": -5 },
        "player": {
            "XOrt": 3, "forceSence": -1,
            "archers": [ { "unit": "Archer2", "position": [0, 4.3, 0] },
                         { "unit": "Giant", "position": [0, 4.3, 1] },
                         { "unit": "Archer1", "position": [1, 2] } ]
        },
        "enemy": {
            "options": { "hitChange": 300 },
            "archers": [ { "unit": "Archer1", "position": [30, 4.3, 0], "extraWear": "helmet" } ],
            "building": { "layers": [] },
            "reinforcements": [ { "turn": 0, "speed": -2, "archers": [ { "unit": "Archer1" } ] } ]
        }
    })");
    engine::LogCapture log;
    engine::GameObject& root = Build("broken.json", data);

    const std::string units = content::UnitsFile();
    // The entries are wrapped in std::string because a braced list in a range-for needs a single
    // type; the Giant entry already is one through its +. That entry quotes the units file, whose
    // path depends on the asset root, so it is asked for and not spelled out.
    for (const std::string& line :
         {std::string("broken.json: field 'rewardCoins' must be a number"),
          std::string("broken.json: field 'camera.XMaxCamera' must not be below XMinCamera"),
          std::string("broken.json: field 'player.XOrt' must be between 0 and 1"),
          std::string("broken.json: field 'player.forceSence' must be above 0"),
          "broken.json: field 'player.archers[1].unit' names the unit \"Giant\", which is not in " + units,
          std::string("broken.json: field 'player.archers[2].position' must be [x, y, z]"),
          std::string("broken.json: field 'enemy.options.hitChange' must be a percentage (0 to 100)"),
          std::string("broken.json: field 'enemy.archers[0].extraWear' must be an array of armour pieces"),
          std::string("broken.json: field 'enemy.building.layers' must list at least one layer of parts"),
          std::string("broken.json: field 'enemy.reinforcements[0].turn' must be an enemy turn (1 or later)"),
          std::string("broken.json: field 'enemy.reinforcements[0].speed' must be above 0")})
        EXPECT_TRUE(HasError(log, line)) << line;

    // What was usable is built, with the fallbacks in place of the bad values.
    auto* level = root.GetComponent<LevelManager>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->rewardCoins, 0);
    // The file asks for 5 to -5. The two limits end up equal, so the camera range is empty but
    // never inverted.
    EXPECT_EQ(level->XMaxCamera, level->XMinCamera);
    auto* player = dynamic_cast<Player_Bastion*>(level->Player());
    ASSERT_NE(player, nullptr);
    // A bad value is not handled the same way everywhere: XOrt 3 ends at 1, the top of its range,
    // while forceSence -1 becomes 30, which is no bound of its range.
    EXPECT_EQ(player->XOrt, 1);
    EXPECT_EQ(player->forceSence, 30);
    const auto mine = player->gameObject().GetComponentsInChildren<ArrowmanData>();
    ASSERT_EQ(mine.size(), 2u);  // the unknown unit is left out
    // Index 1 here is entry 2 of the file, since Giant was dropped in between. Its two-number
    // position is replaced by the origin, but the archer itself stays.
    EXPECT_EQ(mine[1]->transform().localPosition(), engine::Vector3(0, 0, 0));
    auto* enemy = dynamic_cast<Enemy_Bastion*>(level->Enemy());
    ASSERT_NE(enemy, nullptr);
    // 300 becomes 50 and not 100: this field falls back to a set value, not to the nearest limit.
    EXPECT_EQ(enemy->options.hitChange, 50);
    // The bad extraWear does not cost the archer its place. The count is one although the enemy
    // side names Archer1 twice, once on the bastion and once in the wave.
    EXPECT_EQ(enemy->gameObject().GetComponentsInChildren<ArrowmanData>().size(), 1u);
    auto* reinforce = enemy->gameObject().GetComponentInChildren<Reinforce>();
    ASSERT_NE(reinforce, nullptr);
    // The wave survives with both of its bad numbers, turn 0 and speed -2, replaced by 1.
    ASSERT_EQ(reinforce->reinforces.size(), 1u);
    EXPECT_EQ(reinforce->reinforces[0].turn, 1);
    EXPECT_EQ(reinforce->reinforces[0].speed, 1);
}

TEST_F(ContentValidation, MalformedUnitsAndProjectilesAreReportedAndGetSoundValues) {
    engine::LogCapture log;
    content::RegisterArcherTemplates("units.json", json::parse(R"({ "units": [
        { "name": "Weak", "level": 0, "health": -3, "arrowsCount": "many",
          "wear": [ { "piece": "hat" }, { "piece": "helmet", "health": 0 }, { "piece": "shield" } ] },
        { "health": 5 } ] })"));
    // A unit without a name can only be told by its index, hence units[1]; the errors below use
    // the name, as in units[Weak].
    EXPECT_TRUE(HasError(log, "units.json: field 'units[1].name' must name the unit"));

    engine::GameObject& weak = engine::Instantiate(*engine::Templates::Find("Weak"));
    EXPECT_TRUE(HasError(log, "units.json: field 'units[Weak].level' must be at least 1"));
    EXPECT_TRUE(HasError(log, "units.json: field 'units[Weak].health' must be at least 1"));
    EXPECT_TRUE(HasError(log, "units.json: field 'units[Weak].arrowsCount' must be an integer"));
    EXPECT_TRUE(HasError(log, "units.json: field 'units[Weak].wear[0].piece' must be helmet, chestPlate, shoulders, greaves or shield"));
    EXPECT_TRUE(HasError(log, "units.json: field 'units[Weak].wear[1].health' must be at least 1"));
    EXPECT_TRUE(HasError(log, "units.json: field 'units[Weak].wear[2].piece' is \"shield\" but the unit has no shield (haveShield)"));
    auto* data = weak.GetComponent<ArrowmanData>();
    ASSERT_NE(data, nullptr);
    // Health -3, arrowsCount "many" and level 0 all end at 1, the least that health and level may
    // be.
    EXPECT_EQ(data->health, 1);
    EXPECT_EQ(data->arrowsCount, 1);
    EXPECT_EQ(data->level, 1);
    // Of three pieces only the helmet is left: hat is no known piece, and the shield needs a unit
    // with haveShield. The helmet's health goes from 0 to 2, not to the minimum of 1 that the
    // message names.
    ASSERT_EQ(data->wear.size(), 1u);
    EXPECT_EQ(data->wear[0].health, 2);

    content::RegisterBulletTemplates("bullets.json", json::parse(R"({ "poolCount": 0, "bullets": [
        { "id": 3, "kind": "spear", "types": [ { "name": "Stick", "cooldown": -1, "damage": -2, "length": 0 } ] } ] })"));
    EXPECT_TRUE(HasError(log, "bullets.json: field 'poolCount' must be at least 1"));
    EXPECT_TRUE(HasError(log, "bullets.json: field 'bullets[0].id' must equal its place in the list (0)"));
    EXPECT_TRUE(HasError(log, "bullets.json: field 'bullets[0].kind' must be \"arrow\" or \"bomb\""));
    EXPECT_TRUE(HasError(log, "bullets.json: field 'bullets[0].types[0].cooldown' must not be negative"));
    EXPECT_EQ(content::BulletPoolCount(), 15);
    // The table is filled from the projectiles registered just above, so it shows what the game
    // would get. The wrong id 3 and the unknown kind "spear" are reported, yet the entry is still
    // in the table.
    engine::GameObject& holder = engine::Runtime::CreateObject("Table");
    auto& table = holder.AddComponent<SelectedBullet>();
    content::FillSelectedBullet(table);
    ASSERT_EQ(table.bullets.size(), 1u);
    ASSERT_EQ(table.bullets[0].bulletTypes.size(), 1u);
    EXPECT_FLOAT_EQ(table.bullets[0].bulletTypes[0].cooldown, 0.15f);
    // The damage and length errors are looked for only once a projectile has been made from the
    // type's template.
    engine::GameObject& stick = engine::Instantiate(*table.bullets[0].bulletTypes[0].arrow);
    EXPECT_TRUE(HasError(log, "bullets.json: field 'bullets[0].types[0].damage' must not be negative"));
    EXPECT_TRUE(HasError(log, "bullets.json: field 'bullets[0].types[0].length' must be above 0.1"));
    auto* arrow = stick.GetComponent<Arrow>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->damage, 1);
}

TEST_F(ContentValidation, ALevelFileThatIsNotJsonIsLoggedAndLeftOutOfTheLevels) {
    TempDir assets;
    std::filesystem::create_directories(assets.path + "/levels");
    // Each stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before registration reads the folder. The first text stops in the middle of an object and
    // cannot be parsed.
    std::ofstream(assets.path + "/levels/Broken.json") << "{ \"rewardCoins\": ";
    std::ofstream(assets.path + "/levels/Fine.json") << "{ \"rewardCoins\": 5 }";
    const std::string shipped = engine::Resources::Root();
    engine::LogCapture log;
    engine::Resources::SetRoot(assets.path);
    content::RegisterLevelTemplates();
    // Put back as soon as registration is done, because the temporary folder does not outlive this
    // test.
    engine::Resources::SetRoot(shipped);

    EXPECT_NE(engine::Templates::Find("Fine"), nullptr);
    EXPECT_EQ(engine::Templates::Find("Broken"), nullptr);
    bool named = false;
    for (const engine::LogLine& l : log.Lines())
        named |= l.level == engine::LogLevel::Error && l.text.find(assets.path + "/levels/Broken.json") != std::string::npos;
    EXPECT_TRUE(named);
}

namespace {

// A copy of the shipped assets to damage, made the asset root while it lives.
class AssetCopy final {
public:
    // The shipped root is remembered before the switch; read afterwards, it would name the copy
    // and the destructor could not restore it. Both paths are folders, so the files land directly
    // in dir.
    AssetCopy() : shipped(engine::Resources::Root()) {
        std::filesystem::copy(shipped, dir.path, std::filesystem::copy_options::recursive);
        engine::Resources::SetRoot(dir.path);
    }
    // A destructor's body runs before the members are destroyed, so the root has left the folder
    // by the time dir goes.
    ~AssetCopy() { engine::Resources::SetRoot(shipped); }
    // Replaces the whole file. To change one field, Read the file, edit the JSON and Write it
    // back.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir.path + "/" + name) << text; }
    json Read(const std::string& name) { return json::parse(std::ifstream(dir.path + "/" + name)); }
    std::string Path(const std::string& name) const { return dir.path + "/" + name; }

private:
    TempDir dir;
    std::string shipped;
};

// Compares whole lines, so a message with any extra text does not match; the order of the problems
// does not matter.
bool Lists(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(AssetCheck, EveryShippedAssetIsSound) {
    const std::vector<std::string> problems = content::CheckAssets();
    // One failure per problem, so a single run shows them all.
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Each fault is named with its file and place; the rest of the game's content still builds.
TEST(AssetCheck, OutOfRangeNumbersWrongTypesAndMissingMembersAreEachNamed) {
    AssetCopy assets;
    // 1e400 is beyond the largest double, about 1.8e308, so the parser refuses the whole file. It
    // is written as raw text because a json value could not hold it. Column 18 is where the number
    // starts.
    assets.Write("levels/Level2.json", "{\n  \"rewardCoins\": 1e400\n}\n");
    json units = assets.Read("units.json");
    units["units"][1]["health"] = "lots";
    // Fits a 64-bit integer but not a 32-bit one, whose limit is 2147483647, so the complaint is
    // the range and not the type.
    units["units"][3]["arrowsCount"] = 3000000000LL;
    units["units"][2].erase("name");
    assets.Write("units.json", units.dump(2));
    json bullets = assets.Read("bullets.json");
    // 1e300 does fit a double, so this file parses and the fault is reported for the field, not
    // for the JSON.
    bullets["poolCount"] = 1e300;
    assets.Write("bullets.json", bullets.dump(2));

    const std::vector<std::string> problems = content::CheckAssets();
    const std::string units2 = assets.Path("units.json");
    EXPECT_TRUE(Lists(problems, assets.Path("levels/Level2.json") +
                                    ": not valid JSON: line 2, column 18: number overflow parsing '1e400'"));
    EXPECT_TRUE(Lists(problems, units2 + ": field 'units[Archer2].health' must be an integer"));
    EXPECT_TRUE(Lists(problems, units2 + ": field 'units[Archer4].arrowsCount' is out of range"));
    EXPECT_TRUE(Lists(problems, units2 + ": field 'units[2].name' must name the unit"));
    EXPECT_TRUE(Lists(problems, assets.Path("bullets.json") + ": field 'poolCount' must be an integer"));
    // One broken file gives two problems: the level itself, and the level list that still names
    // its template.
    EXPECT_TRUE(Lists(problems, assets.Path("GameData.json") +
                                    ": field 'main.levelList' names the template \"Level2\", which does not exist"));
    // The configuration itself is sound, so the game would start without those items.
    EXPECT_TRUE(GameDataLoader::CheckConfiguration().empty());
}

TEST(AssetCheck, AConfigurationThatCannotBeReadIsReportedForTheGameToStop) {
    AssetCopy assets;
    const std::string file = assets.Path("GameData.json");
    assets.Write("GameData.json", "{ \"maxArrowsCount\": 1e400 }");
    EXPECT_EQ(GameDataLoader::CheckConfiguration(),
              std::vector<std::string>{file + ": not valid JSON: line 1, column 21: number overflow parsing '1e400'"});
    assets.Write("GameData.json", "{ \"maxArrowsCount\": 99999999999, \"devBuild\": 1, \"main\": [] }");
    // The whole vector is compared, so a missing, extra or reordered message fails. The expected
    // order is not that of the file, where maxArrowsCount comes first.
    EXPECT_EQ(GameDataLoader::CheckConfiguration(),
              (std::vector<std::string>{file + ": field 'main' must be an object",
                                        file + ": field 'devBuild' must be true or false",
                                        file + ": field 'maxArrowsCount' is out of range"}));
    // Removes the file from the copy; the shipped one is not touched.
    std::filesystem::remove(file);
    EXPECT_EQ(GameDataLoader::CheckConfiguration(), std::vector<std::string>{file + ": missing or unreadable"});
}

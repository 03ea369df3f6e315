/*
 * Follows a level's key through its life on a test game: the chance draw, the balloon hung at a
 * point, the collected key's flight to the counter, and the count saved when the chests are asked
 * for. KeysTest puts its generator and counter together by hand, while LevelKeyPointsTest lets the
 * content code build the generator from a level file. The generator's level, isHaveKey and
 * Instance are static and the draws keep their runs by name, so state is reset around the tests. A
 * counter needs a generator when it starts, so LoadLevel comes before Counter.
 */
#include <gtest/gtest.h>

#include "content/MetaObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/rewards/BaloonKey.h"
#include "game/rewards/KeyGenerator.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {

class KeysTest : public ::testing::Test {
protected:
    // The order matters: the templates are registered before keyTemplate is looked up, and the
    // options are in the configuration before the scene loads. A chance of 1 makes the draw come
    // out true except where a run is broken.
    void SetUp() override {
        KeyGenerator::ResetForTests();
        game = TestGame::Fresh();
        game->AddLevel("L0");
        content::RegisterMetaTemplates();
        game->Config().enableKeysSpawn = true;
        keysOptions.keyTemplate = engine::Templates::Find("KeyBalloon");
        keysOptions.chance = 1;
        game->Config().keysOptions = &keysOptions;
        game->LoadGameScene(1);
    }
    void TearDown() override { KeyGenerator::ResetForTests(); }
    // A level load at level index `level`: a fresh generator with two points starts.
    KeyGenerator& LoadLevel(int level) {
        // The saved index decides between a draw and a replay: a new index draws, the same one
        // again does not.
        game->Saves().SetPref(Prefs::Level, int32_t{level});
        engine::GameObject& o = engine::Runtime::CreateObject("KeyGenerator");
        auto& g = o.AddComponent<KeyGenerator>();
        for (float x : {4.0f, 6.0f}) {
            engine::GameObject& p = engine::Runtime::CreateObject("Point", &o.transform());
            p.transform().SetPosition({x, 10, 0});
            g.points.push_back(&p.transform());
        }
        // Started by hand after both points are in the list, so they are there when the key is
        // placed.
        g.Start();
        return g;
    }
    // Three slots, each a marker with a hidden icon inside; the icon is what the tests read as
    // `backward`. The extra root is needed because a counter without a generator switches off its
    // parent object.
    UIKeyCounter& Counter() {
        engine::GameObject& root = engine::Runtime::CreateObject("KeyCounter");
        engine::GameObject& o = engine::Runtime::CreateObject("Keys", &root.transform());
        auto& c = o.AddComponent<UIKeyCounter>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& marker = engine::Runtime::CreateObject("Slot", &o.transform());
            engine::GameObject& icon = engine::Runtime::CreateObject("Icon", &marker.transform());
            icon.SetActive(false);
            c.keys.push_back({&marker, &icon});
        }
        c.StartObject();
        return c;
    }
    int Keys() { return game->Saves().GetPref(Prefs::KeysCount).AsInt(); }
    // The configuration holds the address of this member. It is declared before `game` so that it
    // outlives it, as members are destroyed in reverse order.
    GameDataObject::KeysOptions keysOptions;
    std::unique_ptr<TestGame> game;
};

// The chance is still 1, so the missing key comes from the switch alone. No entry under the name
// and a level still at -1 show that the generator stopped before drawing.
TEST_F(KeysTest, SwitchedOffMeansNoDrawAndNoKey) {
    game->Config().enableKeysSpawn = false;
    KeyGenerator& g = LoadLevel(0);
    EXPECT_FALSE(g.key);
    EXPECT_EQ(ControlledRandom::randoms.count("KeyGenerator"), 0u);
    EXPECT_EQ(KeyGenerator::level, -1);
}

// Each index is new, so each load draws. Three draws in a row come out true, the fourth is turned
// to false and the run starts anew, which leaves levels 3 and 7 without a key.
TEST_F(KeysTest, CertainChanceGivesThreeKeysInARowThenABreak) {
    std::vector<bool> placed;
    for (int level = 0; level < 8; ++level) placed.push_back(static_cast<bool>(LoadLevel(level).key));
    EXPECT_EQ(placed, (std::vector<bool>{true, true, true, false, true, true, true, false}));
}

// runs[0] counts the positive outcomes in a row. It is 1 after two loads of level 0; a second draw
// would have made it 2.
TEST_F(KeysTest, ReplayDoesNotDrawAgain) {
    EXPECT_TRUE(LoadLevel(0).key);
    EXPECT_TRUE(LoadLevel(0).key);  // the same level again places its key again
    const auto runs = ControlledRandom::randoms["KeyGenerator"];
    EXPECT_EQ(runs[0], 1);
    keysOptions.chance = 0;
    EXPECT_FALSE(LoadLevel(1).key);
    // isHaveKey stays from level 0, so the replay of a level without key gets one.
    EXPECT_TRUE(LoadLevel(1).key);
}

TEST_F(KeysTest, NoKeyWhileThreeAreHeld) {
    game->Saves().SetPref(Prefs::KeysCount, int32_t{3});
    EXPECT_FALSE(LoadLevel(0).key);
    EXPECT_FALSE(KeyGenerator::isHaveKey);
}

// Two held keys fill slots 0 and 1, so the collected one goes to slot 2. The flight lights that
// slot and sets isKeyAdded, but the saved count stays at 2 until OpenChests.
TEST_F(KeysTest, CollectedKeyFliesToTheFirstEmptySlotAndCountsAtTheNextLevelStep) {
    game->Saves().SetPref(Prefs::KeysCount, int32_t{2});
    KeyGenerator& g = LoadLevel(0);
    UIKeyCounter& counter = Counter();
    EXPECT_TRUE(counter.keys[1].backward->activeSelf());
    EXPECT_FALSE(counter.keys[2].backward->activeSelf());
    ASSERT_TRUE(g.key);
    EXPECT_NE(g.HangingKey(), nullptr);
    BaloonKey* balloon = g.key->GetComponent<BaloonKey>();
    // This handle turns false once the model is destroyed. The loop below waits for that, and its
    // limit of 600 frames keeps a stuck flight from hanging the test.
    engine::Handle<engine::Transform> keyModel = balloon->key;
    balloon->Execute();
    EXPECT_FALSE(balloon->collider->enabled());
    EXPECT_EQ(g.HangingKey(), nullptr);  // no longer a target
    for (int f = 0; f < 600 && keyModel; ++f) game->Step(1);
    EXPECT_FALSE(keyModel);
    EXPECT_TRUE(counter.isKeyAdded);
    EXPECT_TRUE(counter.keys[2].backward->activeSelf());
    EXPECT_EQ(Keys(), 2);

    engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
    auto& ui = canvas.AddComponent<UIManager>();
    engine::GameObject& chests = engine::Runtime::CreateObject("Chests");
    chests.SetActive(false);
    ui.chestWindow = &chests;
    // 2 held and 1 collected make a full set of 3: the count is saved, the window opens, and
    // isKeyAdded is cleared so the same key is not added again.
    EXPECT_TRUE(ui.OpenChests());
    EXPECT_EQ(Keys(), 3);
    EXPECT_TRUE(chests.activeSelf());
    EXPECT_FALSE(counter.isKeyAdded);
}

// AddKey is called directly, without a balloon. 1 + 1 = 2 falls short of three, so OpenChests
// saves the count but returns false.
TEST_F(KeysTest, OneKeyHeldAndOneCollectedGoesStraightOn) {
    game->Saves().SetPref(Prefs::KeysCount, int32_t{1});
    LoadLevel(0);
    UIKeyCounter& counter = Counter();
    counter.AddKey();
    engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
    auto& ui = canvas.AddComponent<UIManager>();
    EXPECT_FALSE(ui.OpenChests());
    EXPECT_EQ(Keys(), 2);
}

TEST_F(KeysTest, RemoveKeyEmptiesTheLastSlotAndSaves) {
    game->Saves().SetPref(Prefs::KeysCount, int32_t{3});
    LoadLevel(0);
    UIKeyCounter& counter = Counter();
    counter.RemoveKey();
    EXPECT_EQ(Keys(), 2);
    // The saved count drops at once; the icon gets 30 frames to go before it is checked.
    game->Step(30);
    EXPECT_FALSE(counter.keys[2].backward->activeSelf());
    EXPECT_TRUE(counter.keys[1].backward->activeSelf());
}

TEST_F(KeysTest, CounterWithoutAGeneratorHidesItself) {
    UIKeyCounter& counter = Counter();
    EXPECT_FALSE(counter.transform().parent()->gameObject().activeSelf());
    EXPECT_FALSE(UIKeyCounter::Instance);
}

// The second call has to clear the first one's points: 3 children, not 4 + 3 = 7. The generator is
// moved off zero first, so points placed around the world's origin would fail the range check.
TEST_F(KeysTest, SpawnSpawnsReplacesThePointsAroundTheGenerator) {
    KeyGenerator& g = LoadLevel(0);
    const engine::Vector3 origin{13, -1.5f, 0};
    g.transform().SetPosition(origin);
    g.SpawnSpawns(4);
    g.SpawnSpawns(3);
    engine::Transform* holder = g.transform().Find("[ KeysPoints ]");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->childCount(), 3);
    ASSERT_EQ(g.points.size(), 3u);
    for (const auto& p : g.points) {
        const engine::Vector3 at = p->position() - origin;
        EXPECT_TRUE(at.x >= -5 && at.x <= 5 && at.y >= 10 && at.y <= 18 && at.z >= -2 && at.z <= 2);
    }
    EXPECT_EQ(g.points[2]->gameObject().name, "Point 2");
}

// A level file's "keyPoints" are where its key may hang; anything else there keeps the usual points.
struct KeyPointsCase {
    const char* name;
    nlohmann::json keyPoints;  // null: the field is absent
    std::vector<engine::Vector3> expected;  // empty: the usual five
    bool logged;
};

class LevelKeyPointsTest : public ::testing::TestWithParam<KeyPointsCase> {};

TEST_P(LevelKeyPointsTest, TheLevelsPointsOrTheUsualOnes) {
    const KeyPointsCase& c = GetParam();
    KeyGenerator::ResetForTests();
    auto game = TestGame::Fresh();
    game->AddLevel("L0", c.keyPoints.is_null() ? nlohmann::json::object() : nlohmann::json{{"keyPoints", c.keyPoints}});
    content::RegisterMetaTemplates();
    game->LoadGameScene(1);
    // Opened before the build and kept through the step, so a complaint from either is caught.
    engine::LogCapture log;
    content::BuildMetaObjects();
    game->Step(1);  // the points are hung when the generator's object starts
    ASSERT_TRUE(KeyGenerator::Instance);
    const auto& points = KeyGenerator::Instance->points;
    if (c.expected.empty()) {
        EXPECT_EQ(points.size(), 5u);
    } else {
        ASSERT_EQ(points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->localPosition(), c.expected[i]) << i;
    }
    bool logged = false;
    for (const auto& line : log.Lines()) logged = logged || line.text.find("field 'keyPoints'") != std::string::npos;
    EXPECT_EQ(logged, c.logged);
    KeyGenerator::ResetForTests();
}

// One bad entry spoils the whole list: ShortPoint's first point is good, but the second has two
// numbers, so the usual five are used and the field is logged. An empty array is logged as well,
// an absent field is not. The nested braces become JSON arrays because their first elements are
// not strings. The case names end up in the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelKeyPointsTest,
    ::testing::Values(KeyPointsCase{"Absent", nullptr, {}, false},
                      KeyPointsCase{"Given", {{1, 12, 0}, {-2, 15.5, 1}}, {{1, 12, 0}, {-2, 15.5f, 1}}, false},
                      KeyPointsCase{"ShortPoint", {{1, 12, 0}, {2, 13}}, {}, true},
                      KeyPointsCase{"NotAList", "high", {}, true}, KeyPointsCase{"Empty", nlohmann::json::array(), {}, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

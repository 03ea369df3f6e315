/*
 * Checks the daily quest set through its whole life: parsed from and written to JSON, created from
 * presets, kept through a day, and replaced on a new day number or after a rewarded ad. Start
 * stands for a level load; it builds a new DailyMissions on the same saves, so calling it twice
 * shows what carries over through QuestsSave and LastDay. The clock is fixed to a date, and the
 * completed levels are saved, before StartObject decides between the stored set and a new one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "game/missions/DailyMissions.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestGame.h"

namespace {

// Compared byte for byte after a round trip, so the key order and the lack of spaces matter. Type
// 5 and prefs 22 are read back as MergeCount of their enums; renumbering either enum would change
// the meaning of sets already saved.
const char* kExample =
    "{\"quests\":[{\"questDisplayName\":\"\",\"type\":5,\"prefs\":22,\"startValue\":40,\"value\":10,\"reward\":50,"
    "\"completed\":false,\"rewarded\":false,\"lastValue\":43}],\"reward\":100,\"moneyGetted\":false,\"last\":0}";

// Leaves prefs and startValue at their defaults, as Init fills both: prefs from the type,
// startValue from that counter's present value.
Quest Authored(QuestType type, int value, int reward) {
    Quest q;
    q.questDisplayName = "q" + std::to_string(static_cast<int>(type));
    q.type = type;
    q.value = value;
    q.reward = reward;
    return q;
}

class DailyMissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDate(2026, 4, 7);
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        Saves().SetPref(Prefs::CompletedLevels, int32_t{3});
    }
    // The override outlives the fixture, so it has to be taken back or later tests would run on
    // the frozen date.
    void TearDown() override { engine::Clock::SetOverride({}); }
    static void SetDate(int y, int m, int d) {
        const auto t = engine::Clock::FromLocal(y, m, d, 10, 0, 0);
        engine::Clock::SetOverride([t] { return t; });
    }
    // A level load: a fresh component starts.
    DailyMissions& Start() {
        engine::GameObject& o = engine::Runtime::CreateObject("DailyMissions");
        auto& m = o.AddComponent<DailyMissions>();
        // The presets differ in reward (100, 200, 300) and in the kill target (10, 11, 12), so a
        // set shows which preset it came from. They have to be there before StartObject.
        for (int p = 0; p < 3; ++p) {
            QuestsHolder h;
            h.reward = 100 * (p + 1);
            h.quests = {Authored(QuestType::EnemyKilled, 10 + p, 5), Authored(QuestType::MergeCount, 4, 6),
                        Authored(QuestType::CompletedLevels, 2, 7)};
            m.questsPresets.push_back(h);
        }
        m.StartObject();
        return m;
    }
    AbstractSavesDataObject& Saves() { return game->Saves(); }
    std::string Stored() { return Saves().GetPref(Prefs::QuestsSave).AsString(); }
    ScopedAdNetwork<FakeAdNetwork> ads;  // before the game, so its services object takes it
    std::unique_ptr<TestGame> game;
};

TEST(DailyMissionsJson, ExampleRoundTripsByteForByte) {
    auto h = DailyMissions::FromJson(kExample);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->quests.size(), 1u);
    EXPECT_EQ(h->quests[0].type, QuestType::MergeCount);
    EXPECT_EQ(h->quests[0].prefs, Prefs::MergeCount);
    EXPECT_EQ(h->quests[0].lastValue, 43);
    EXPECT_EQ(DailyMissions::ToJson(*h), kExample);
}

TEST(DailyMissionsJson, MissingMembersKeepDefaultsAndAbsentNameIsNull) {
    auto h = DailyMissions::FromJson("{\"quests\":[{\"type\":1}],\"reward\":7}");
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->quests[0].questDisplayName.has_value());
    EXPECT_EQ(h->quests[0].value, 0);
    EXPECT_FALSE(h->moneyGetted);
    EXPECT_EQ(DailyMissions::ToJson(*h),
              "{\"quests\":[{\"questDisplayName\":null,\"type\":1,\"prefs\":18,\"startValue\":0,\"value\":0,"
              "\"reward\":0,\"completed\":false,\"rewarded\":false,\"lastValue\":0}],\"reward\":7,"
              "\"moneyGetted\":false,\"last\":0}");
}

// A member that is missing gets its default, but one of the wrong kind rejects the whole text. The
// cases include a wrong root, a type number with no quest type, a number where a bool belongs, a
// text cut short and a byte that is not UTF-8.
TEST(DailyMissionsJson, UnreadableTextsGiveNothing) {
    for (const char* text : {"", "NULL", "[1,2]", "{\"quests\":5}", "{\"quests\":[{\"type\":9}]}",
                             "{\"reward\":\"lots\"}", "{\"quests\":[{\"completed\":1}]}", "{\"quests\":[", "\xff"})
        EXPECT_FALSE(DailyMissions::FromJson(text)) << text;
}

TEST(QuestProgress, CountsFromTheStartValueWithoutClamping) {
    auto game = TestGame::Fresh();
    game->AddLevel("L0");
    game->LoadGameScene(1);
    Quest q = Authored(QuestType::HeadShotsCount, 10, 1);
    game->Saves().SetPref(Prefs::HeadShotsCount, int32_t{40});
    q.Init();
    EXPECT_EQ(q.prefs, Prefs::HeadShotsCount);
    EXPECT_EQ(q.startValue, 40);
    game->Saves().SetPref(Prefs::HeadShotsCount, int32_t{43});
    // (43 - 40) / 10 gives 0.3. CheckOld stays at 0, so it does not follow the live counter. At 55
    // the result is 15 / 10 = 1.5, and callers must be ready for values above 1.
    EXPECT_FLOAT_EQ(q.Check(), 0.3f);
    EXPECT_FLOAT_EQ(q.CheckOld(), 0.0f);
    game->Saves().SetPref(Prefs::HeadShotsCount, int32_t{55});
    EXPECT_FLOAT_EQ(q.Check(), 1.5f);
    q.value = 0;  // an authored target of zero is reached at once instead of dividing by zero
    EXPECT_FLOAT_EQ(q.Check(), 1.0f);
}

TEST_F(DailyMissionsTest, NoSetUntilMoreThanTwoLevelsAreDone) {
    Saves().SetPref(Prefs::CompletedLevels, int32_t{2});
    DailyMissions& m = Start();
    EXPECT_FALSE(m.quests);
    EXPECT_TRUE(Stored().empty() || Stored() == "NULL") << Stored();
    EXPECT_FALSE(m.gameObject().activeSelf());
}

TEST_F(DailyMissionsTest, FirstSetComesFromTheFirstPresetAndStartsAtTheCounters) {
    Saves().SetPref(Prefs::EnemyKilled, int32_t{12});
    int inits = 0;
    DailyMissions& m = Start();
    m.InitQuests.Add(engine::Listener<>([&] { ++inits; }));
    ASSERT_TRUE(m.quests);
    EXPECT_EQ(m.quests->last, 0);
    EXPECT_EQ(m.quests->reward, 100);
    EXPECT_EQ(m.quests->quests[0].startValue, 12);
    EXPECT_EQ(m.quests->quests[2].prefs, Prefs::CompletedLevels);
    EXPECT_EQ(m.quests->quests[2].startValue, 3);
    EXPECT_EQ(Saves().GetPref(Prefs::LastDay).AsInt(), 7);
    EXPECT_EQ(Stored(), DailyMissions::ToJson(*m.quests));
}

TEST_F(DailyMissionsTest, SameDayKeepsTheStoredSetWithItsProgress) {
    Start().quests->quests[1].rewarded = true;
    DailyMissions& first = *engine::Runtime::FindObjectOfType<DailyMissions>(true);
    first.Save();
    const std::string before = Stored();
    // If the second start had initialised the quests again, startValue would now be 99 instead of
    // 0.
    Saves().SetPref(Prefs::EnemyKilled, int32_t{99});
    DailyMissions& again = Start();
    EXPECT_TRUE(again.quests->quests[1].rewarded);
    EXPECT_EQ(again.quests->quests[0].startValue, 0);
    EXPECT_EQ(Stored(), before);
}

// The day rule compares the day of the month only.
TEST_F(DailyMissionsTest, PresetsComeInTurnAsTheDayNumberChanges) {
    std::vector<int> used;
    // Three presets wrap round, so day 10 takes preset 0 again. Going from 10 April to 10 May
    // leaves the day number unchanged and keeps the set; 11 May then moves on to preset 1.
    const int days[][3] = {{2026, 4, 7}, {2026, 4, 8}, {2026, 4, 9}, {2026, 4, 10}, {2026, 5, 10}, {2026, 5, 11}};
    for (const auto& d : days) {
        SetDate(d[0], d[1], d[2]);
        used.push_back(Start().quests->last);
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0, 0, 1}));
}

TEST_F(DailyMissionsTest, DamagedStoreGivesANewSetFromTheFirstPreset) {
    // The stored day is today's, which would normally keep the stored set, so the new one here is
    // due to the damage alone.
    Saves().SetPref(Prefs::LastDay, int32_t{7});
    Saves().SetPref(Prefs::QuestsSave, "{\"quests\":[{\"type\":\"many\"}");
    engine::LogCapture log;
    DailyMissions& m = Start();
    ASSERT_TRUE(m.quests);
    EXPECT_EQ(m.quests->last, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DailyMissions: QuestsSave is damaged, a new set is made"));
}

TEST_F(DailyMissionsTest, RenewingOnTheSameDayTakesTheNextPresetAndRewritesTheDay) {
    DailyMissions& m = Start();
    // A different day is stored so that the 7 read below can only come from CreateNewQuests.
    Saves().SetPref(Prefs::LastDay, int32_t{1});
    m.CreateNewQuests();
    EXPECT_EQ(m.quests->last, 1);
    EXPECT_EQ(Saves().GetPref(Prefs::LastDay).AsInt(), 7);
    EXPECT_FALSE(m.quests->moneyGetted);
}

// What the ad does after the timer's skip button: ready at all, then the reward, then closed.
struct SkipCase {
    bool ready;
    bool rewarded;
    bool renewed;
};

class DailyMissionsSkipTest : public DailyMissionsTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DailyMissionsSkipTest, TheSetIsRenewedOnlyWhenTheAdRewardedBeforeItClosed) {
    const SkipCase& c = GetParam();
    DailyMissions& m = Start();
    ads->Initialize(0);
    game->Step(61);  // the gateway starts loading a second after consent
    if (c.ready) ads->Loaded();
    int inits = 0;
    m.InitQuests += engine::Listener<>([&inits] { ++inits; });

    // The reward alone changes nothing: Rewarded comes first and the set moves to preset 1 at
    // Hidden. Closing without a reward, or having no ad ready, keeps preset 0 and raises no
    // InitQuests.
    m.Skip();
    if (c.ready) {
        ASSERT_EQ(ads->shownUnits.size(), 1u);
        ads->Displayed();
        if (c.rewarded) ads->Rewarded();
        EXPECT_EQ(m.quests->last, 0) << "nothing before the ad closes";
        ads->Hidden();
    } else {
        EXPECT_TRUE(ads->shownUnits.empty());
    }
    EXPECT_EQ(m.quests->last, c.renewed ? 1 : 0);
    EXPECT_EQ(inits > 0, c.renewed);
    EXPECT_FALSE(m.reciveAd);
}

INSTANTIATE_TEST_SUITE_P(Ad, DailyMissionsSkipTest,
                         ::testing::Values(SkipCase{false, false, false}, SkipCase{true, false, false},
                                           SkipCase{true, true, true}));

}  // namespace

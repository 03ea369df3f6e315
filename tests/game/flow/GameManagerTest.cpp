/*
 * Follows the game manager through its life: choosing and creating a level, waiting for a tap,
 * reporting start and finish, saving on pause and reloading the scene. Each scene test prepares a
 * fresh TestGame, sets its configuration and saves, and only then loads the scene, because loading
 * is what reads them. The argument of LoadGameScene is the number of frames to run after the load.
 * Results are read from the manager's static state, the saves, the captured log and the recorded
 * metrics.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/TestGame.h"

namespace {

using engine::LogLevel;

int Int(TestGame& g, Prefs p) { return g.Saves().GetPref(p).AsInt(); }

// Records the stage seen at creation, after the game manager.
struct StageProbe final : engine::Component {
    // Begins with a stage the test does not expect, so a probe that was never created cannot pass
    // for a good result.
    static inline GameStage seen = GameStage::EndWait;
    void Awake() override { seen = GameManager::GameStage; }
};

TEST(GameManager, WithoutTapPlayStartsAtCreation) {
    auto g = TestGame::Fresh();
    g->AddLevel("L1");
    g->Config().main.playerTemplate = &engine::Templates::Register({"Player", {}, [](const engine::Template&) -> engine::GameObject& {
        engine::GameObject& p = engine::Runtime::CreateObject("Player");
        p.AddComponent<StageProbe>();
        return p;
    }});
    int taps = 0;
    // With no frame run, the stage is already Game, but the start is counted only in the first
    // frame; hence 0 below and 1 after the step.
    g->LoadGameScene(0);
    GameManager::TapToPlayUI.Add(engine::Listener<>([&] { ++taps; }));
    EXPECT_EQ(StageProbe::seen, GameStage::Game);
    EXPECT_EQ(Int(*g, Prefs::StartsCount), 0);
    g->Step();
    EXPECT_EQ(Int(*g, Prefs::StartsCount), 1);
    // A press once play is running must not count as the tap that starts it.
    engine::Input::PointerDown({5, 5});
    g->Step(3);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(GameManager::GameStage, GameStage::Game);
}

TEST(GameManager, FirstHeldFrameStartsPlayOnce) {
    auto g = TestGame::Fresh();
    g->AddLevel("L1");
    g->Config().main.startByTap = true;
    g->LoadGameScene(2);
    std::vector<std::string> order;
    GameManager::TapToPlayUI.Add(engine::Listener<>([&] { order.push_back("tap"); }));
    GameManager::StartGame.Add(engine::Listener<>([&] { order.push_back("start"); }));
    EXPECT_EQ(GameManager::GameStage, GameStage::StartWait);
    EXPECT_EQ(Int(*g, Prefs::StartsCount), 0);
    engine::Input::PointerDown({5, 5});
    // The pointer stays down for all five frames, yet each event comes once, the tap before the
    // start, and the start is counted once.
    g->Step(5);
    EXPECT_EQ(order, (std::vector<std::string>{"tap", "start"}));
    EXPECT_EQ(Int(*g, Prefs::StartsCount), 1);
    EXPECT_EQ(GameManager::GameStage, GameStage::Game);
}

// A press on the canvas is its own: it leaves the tap-to-start wait alone, unless it lands on
// what takes no touches (the hint's own label); a press beside the canvas starts play.
struct PressCase {
    const char* what;
    const char* pressOn;  // a canvas element's name, or null for the bare screen
    bool dragOff;         // the press slides off onto the bare screen while held
    bool starts;
};

class TapToStart : public ::testing::TestWithParam<PressCase> {};

TEST_P(TapToStart, OnlyAPressOffTheCanvasButtonsStartsPlay) {
    const PressCase& c = GetParam();
    auto g = TestGame::Fresh();
    g->AddLevel("L1");
    g->Config().main.startByTap = true;
    // The configuration keeps the address of the registered template, so the template has to stay
    // registered while the scene loads.
    g->Config().main.canvas = &engine::Templates::Register({"TapCanvas", {}, [](const engine::Template&) -> engine::GameObject& {
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        engine::UI::CreateButton("Button", canvas.transform(), "Buy").GetComponent<engine::RectTransform>()->sizeDelta = {400, 150};
        // The label is set apart from the button, so that a press on one does not land on the
        // other.
        engine::UI::CreateText("Hint", canvas.transform(), "tap to start", 72).rectTransform().anchoredPosition = {0, 600};
        return canvas;
    }});
    g->LoadGameScene(2);
    int taps = 0;
    GameManager::TapToPlayUI.Add(engine::Listener<>([&] { ++taps; }));
    const engine::Vector2 bare{2, 2};
    // Stays at the bare corner when the case names no element.
    engine::Vector2 at = bare;
    if (c.pressOn)
        for (engine::RectTransform* rt : engine::Runtime::FindObjectsOfType<engine::RectTransform>())
            if (rt->gameObject().name == c.pressOn) at = rt->screenPosition();
    engine::Input::PointerDown(at);
    g->Step(3);
    // The press belongs to where it went down: sliding from the button to the bare screen while
    // held must not start play, though a fresh press there would.
    if (c.dragOff) {
        engine::Input::PointerMove(bare);
        g->Step(3);
    }
    EXPECT_EQ(GameManager::GameStage, c.starts ? GameStage::Game : GameStage::StartWait) << c.what;
    EXPECT_EQ(taps, c.starts ? 1 : 0) << c.what;
    engine::Input::PointerUp(at);
    g->Step();
}

INSTANTIATE_TEST_SUITE_P(Presses, TapToStart, ::testing::Values(
    PressCase{"a press on the bare screen", nullptr, false, true},
    PressCase{"a press on the hint's label", "Hint", false, true},
    PressCase{"a press on a button", "Button", false, false},
    PressCase{"a press on a button slid off", "Button", true, false}));

// `tutorialName` is the tutorial asked for in the saves, and `ended` is the stored JSON list of
// those already completed.
struct TutorCase {
    std::string tutorialName;
    std::string ended;
    bool expectTutorial;
    bool expectWarning;
};

class TutorialSubstitution : public ::testing::TestWithParam<TutorCase> {};

TEST_P(TutorialSubstitution, PicksTutorialOnlyWhileNotCompleted) {
    const TutorCase& c = GetParam();
    auto g = TestGame::Fresh();
    g->AddLevel("Regular");
    const engine::Template& tutor = g->AddTemplate("BombTutorialLevel");
    // The tutorial is found by comparing the saved name with this type's name, not with the level
    // template's name.
    g->Config().tutorialLevels.push_back({GameDataObject::TutorialLevels::TutorType::BombTutorial, &tutor});
    g->Saves().SetPref(Prefs::TutorialLevelName, PrefValue(c.tutorialName));
    // An empty `ended` leaves the preference unwritten, which differs from storing an empty list;
    // both let the tutorial run.
    if (!c.ended.empty()) g->Saves().SetPref(Prefs::EndedTutorial, PrefValue(c.ended));
    engine::LogCapture log;
    g->LoadGameScene(1);
    EXPECT_EQ(GameManager::isTutorial, c.expectTutorial);
    // Stops here if no level was created, since the next line reads through it.
    ASSERT_TRUE(GameManager::CurrentLevel);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, c.expectTutorial ? "BombTutorialLevel" : "Regular");
    bool warned = false;
    for (const auto& l : log.Lines()) warned |= l.level == LogLevel::Warning && l.text.find("EndedTutorial") != std::string::npos;
    EXPECT_EQ(warned, c.expectWarning);
}

// Names are matched with regard to case, so "bombtutorial" in the list does not complete
// "BombTutorial". A list that can't be parsed gives the regular level and a warning, so broken
// saves don't bring the tutorial back. A name with no configured tutorial gives the regular level
// silently.
INSTANTIATE_TEST_SUITE_P(Table, TutorialSubstitution, ::testing::Values(
    TutorCase{"BombTutorial", "", true, false},
    TutorCase{"BombTutorial", "{\"list\":[]}", true, false},
    TutorCase{"BombTutorial", "{\"list\":[\"BombTutorial\"]}", false, false},
    TutorCase{"BombTutorial", "{\"list\":[\"bombtutorial\"]}", true, false},
    TutorCase{"BombTutorial", "not json", false, true},
    TutorCase{"", "", false, false},
    TutorCase{"OtherTutorial", "", false, false}));

TEST(GameManager, NormalisesLevelKeysBeforeReadingThem) {
    auto g = TestGame::Fresh();
    g->AddLevel("L0");
    g->AddLevel("L1");
    // With two levels the valid indices are 0 and 1, so 2 is one past the end and comes back as 0.
    // The corrected value must be in the saves as well, not just used for this load.
    g->Saves().SetPref(Prefs::Level, PrefValue(2));
    g->LoadGameScene(1);
    EXPECT_EQ(Int(*g, Prefs::Level), 0);
    EXPECT_EQ(Int(*g, Prefs::CompletedLevels), 1);
    EXPECT_EQ(GameManager::currentLevelNumber, 1);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "L0");
}

TEST(GameManager, MissingStoreOrLevelsStopLoading) {
    auto g = TestGame::Fresh();
    g->Config().name = "Broken";
    {
        engine::LogCapture log;
        g->LoadGameScene(1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Orvald: Levels List in \"Broken\" is empty"));
        EXPECT_FALSE(GameManager::CurrentLevel);
    }
    // The level list is now good, so the missing store is the one thing left to stop the load.
    g->AddLevel("L0");
    g->Config().main.saves = nullptr;
    engine::LogCapture log;
    g->LoadGameScene(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Orvald: Saves Not Found"));
    EXPECT_FALSE(GameManager::CurrentLevel);
}

// Compares the two reports of one play of the level, so the finish must carry the same name and
// number as the start.
TEST(GameManager, FinishReportMatchesStartAndTimesFromTheTap) {
    auto g = TestGame::Fresh();
    g->AddLevel("L0");
    g->AddLevel("L1");
    g->Saves().SetPref(Prefs::Level, PrefValue(1));
    g->Config().main.startByTap = true;
    g->LoadGameScene(1);
    g->Step(119);  // two seconds before the tap
    engine::Input::PointerDown({1, 1});
    g->Step(60);
    ASSERT_EQ(g->metrics->Named("level_start").size(), 1u);
    // From the tap on, 60 + 300 frames pass, which is 6 s at 60 frames a second. Timing from the
    // load would give 8.
    g->Step(5 * 60);
    engine::LogCapture log;
    GameManager::OnLevelEnd(true);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Win Event exec"));
    EXPECT_EQ(GameManager::GameStage, GameStage::EndWait);
    // The count is asserted before element 0 is read below.
    ASSERT_EQ(g->metrics->Named("level_finish").size(), 1u);
    // The list returned by Named is temporary, but it holds pointers, so the reference is to the
    // recorded event itself and outlives the list.
    const auto& s = *g->metrics->Named("level_start")[0];
    const auto& f = *g->metrics->Named("level_finish")[0];
    using P = RecordingMetrics;
    EXPECT_EQ(P::Param(s, "level_name"), "L1");
    EXPECT_EQ(P::Param(f, "level_name"), "L1");
    EXPECT_EQ(P::Param(f, "level_number"), P::Param(s, "level_number"));
    EXPECT_EQ(P::Param(f, "level_count"), "1");
    EXPECT_EQ(P::Param(f, "result"), "win");
    EXPECT_EQ(P::Param(f, "time"), "6");
}

TEST(GameManager, PauseSavesResumeDoesNot) {
    auto g = TestGame::Fresh("json");
    g->AddLevel("L0");
    g->LoadGameScene(2);
    const std::string path = g->dataDir.path + "/Save.json";
    // File size stands in for a write time, so it shows a save only if the new content has another
    // length; the long text below sees to that.
    auto stamp = [&] { return std::filesystem::file_size(path); };
    g->Saves().SetPref(Prefs::TutorialLevelName, PrefValue(std::string("a long text that changes the file size")));
    engine::FinishBackgroundWrites();  // the fresh install's own writes
    const auto before = stamp();
    // The changed preference is still only in memory here. Resuming must leave it there, and the
    // flush afterwards makes sure no late write is missed.
    engine::Runtime::SendApplicationPause(false);
    engine::FinishBackgroundWrites();
    EXPECT_EQ(stamp(), before);
    engine::Runtime::SendApplicationPause(true);
    // Read with no wait for background writes: the save made on pause has to be on disk when the
    // call returns.
    EXPECT_NE(stamp(), before);
}

struct Ticker final : engine::Component {
    static inline int ticks = 0;
    // Relies on the manager's Instance being set before the player is created.
    void Awake() override { GameManager::Instance->OnUpdate.Add(engine::Listener<>([] { ++ticks; })); }
};

TEST(GameManager, ReloadKeepsStaticsAndRebuildsFrameListeners) {
    auto g = TestGame::Fresh();
    g->AddLevel("L0");
    g->Config().main.playerTemplate = &engine::Templates::Register({"Player", {}, [](const engine::Template&) -> engine::GameObject& {
        engine::GameObject& p = engine::Runtime::CreateObject("Player");
        p.AddComponent<Ticker>();
        return p;
    }});
    // The count is static, so it is cleared before the load.
    Ticker::ticks = 0;
    g->LoadGameScene(3);
    EXPECT_EQ(Ticker::ticks, 3);
    engine::Handle<GameManager> first = GameManager::Instance;
    GameManager::isTutorial = true;  // a static outlives the reload
    GameManager::Restart();
    g->Step();  // the reload happens at the end of this frame
    g->Step(2);
    EXPECT_FALSE(first);
    EXPECT_TRUE(GameManager::Instance);
    // Three ticks come from the first scene, one from the frame that ends in the reload and two
    // from the new scene. Had the old listener survived, the last two frames would count double
    // and give 8.
    EXPECT_EQ(Ticker::ticks, 6);  // one listener per frame, not two
}

TEST(GameManager, CompletedTutorsJsonRoundTrip) {
    GameManager::CompletedTutors t;
    // The text is compared exactly, without spaces, and an empty list is still written out.
    EXPECT_EQ(GameManager::ToJson(t), "{\"list\":[]}");
    t.list = {"BombTutorial"};
    EXPECT_EQ(GameManager::ToJson(t), "{\"list\":[\"BombTutorial\"]}");
    GameManager::CompletedTutors back;
    EXPECT_TRUE(GameManager::FromJson("{\"list\":[\"BombTutorial\"]}", back));
    EXPECT_EQ(back.list, t.list);
    // Among the refused texts are an array in place of the object, a number in place of the list,
    // a number inside the list, and an object cut short.
    for (const char* bad : {"", "[]", "{\"list\":3}", "{\"list\":[1]}", "{"}) EXPECT_FALSE(GameManager::FromJson(bad, back)) << bad;
}

}  // namespace

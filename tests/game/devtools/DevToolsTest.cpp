/*
 * Exercises the developer tools: the canvas that picks a level and adds points, the frame rate
 * label, and the screenshot key. The canvas tests run in a loaded game with three levels and read
 * results back from the saves, so they cover the path from a widget to the stored preference. The
 * label and key tests need just an empty runtime and simulated frames. The closing test goes
 * through real pointer and text input on the built canvas instead of calling the methods.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/devtools/DevCanvas.h"
#include "game/devtools/FPSShow.h"
#include "game/devtools/ScreenshoterInput.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {

class DevCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("Alpha");
        game->AddLevel("Beta");
        game->AddLevel("Gamma");
        game->LoadGameScene();
        engine::GameObject& canvas = engine::UI::CreateCanvas("DevCanvas");
        dev = &canvas.AddComponent<DevCanvas>();
        // Both widgets are wired up before the first step, because Start fills the dropdown from
        // the level list during it.
        dev->dropDown = &engine::UI::CreateElement("Levels", canvas.transform()).AddComponent<engine::Dropdown>();
        dev->cost = &engine::UI::CreateElement("Cost", canvas.transform()).AddComponent<engine::InputField>();
        game->Step();
    }
    // Reads the store, not the canvas, so a test sees what was really saved.
    int Pref(Prefs key) { return game->Saves().GetPref(key).AsInt(); }

    std::unique_ptr<TestGame> game;
    DevCanvas* dev = nullptr;
};

TEST_F(DevCanvasTest, OptionsAreTheLevelNamesAndOptionISelectsLevelI) {
    EXPECT_EQ(dev->dropDown->options, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    dev->dropDown->SetValue(2);
    dev->SelectLevel();
    EXPECT_EQ(Pref(Prefs::Level), 2);
}

TEST_F(DevCanvasTest, EmptyLevelEntriesAreSkipped) {
    auto& list = GameManager::GameData->main.levelList;
    // The list becomes Alpha, null, Beta, Gamma.
    list.insert(list.begin() + 1, nullptr);
    // A second Start must rebuild the options, not append to those from SetUp, or the names would
    // appear twice.
    dev->Start();
    EXPECT_EQ(dev->dropDown->options, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

struct CoinsCase {
    const char* typed;
    int added;
};

class AddMoneyTest : public DevCanvasTest, public ::testing::WithParamInterface<CoinsCase> {};

TEST_P(AddMoneyTest, TheFieldsNumberIsAddedAndAnythingElseAddsNothing) {
    // The difference is measured from the present balance, so the test doesn't depend on how many
    // points a new save holds.
    const int before = Pref(Prefs::Points);
    dev->cost->SetTextWithoutNotify(GetParam().typed);
    dev->AddMoney();
    EXPECT_EQ(Pref(Prefs::Points), before + GetParam().added) << GetParam().typed;
}

// Leading zeros are accepted, so "007" adds 7. A number followed by letters is refused whole:
// "12ab" does not count as 12. A negative number adds nothing, and neither does 99999999999, which
// is beyond a 32-bit int's 2147483647.
INSTANTIATE_TEST_SUITE_P(Table, AddMoneyTest, ::testing::Values(
    CoinsCase{"", 0}, CoinsCase{"250", 250}, CoinsCase{"007", 7}, CoinsCase{"12ab", 0},
    CoinsCase{"-5", 0}, CoinsCase{"99999999999", 0}));

class FPSShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        // The screen height is static, so the value found here is restored in TearDown.
        savedH = engine::Screen::height;
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Screen::height = savedH;
    }
    int savedH = 0;
};

TEST_F(FPSShowTest, LabelSizeFollowsTheScreenAndASteadySixtySettlesOnSixty) {
    // Set before the component exists, since its sizes are checked without a frame in between. The
    // expected 32 is 1920 / 60.
    engine::Screen::height = 1920;
    auto& fps = engine::Runtime::CreateObject("FPS").AddComponent<FPSShow>();
    EXPECT_EQ(fps.style.fontSize, 32);
    EXPECT_EQ(fps.rect.height, 32);
    engine::Runtime::StepFrames(10);
    // Too short a smoothed time reads as too high a rate: 1/90 s would show as 90.
    EXPECT_GT(fps.shownFps(), 60) << "the smoothed frame time still rises from zero";
    engine::Runtime::StepFrames(200);
    EXPECT_EQ(fps.shownFps(), 60);
    engine::Text* label = nullptr;
    for (engine::Text* t : engine::Runtime::FindObjectsOfType<engine::Text>())
        if (t->gameObject().name == "FPS") label = t;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "60 fps");
}

TEST_F(FPSShowTest, ScreenshotKeyRaisesTheEventOfTheOneInstance) {
    auto& first = engine::Runtime::CreateObject("Shots").AddComponent<ScreenshoterInput>();
    int raised = 0;
    first.keyDownEvent += engine::Listener<>([&] { ++raised; });
    engine::GameObject& second = engine::Runtime::CreateObject("Shots2");
    second.AddComponent<ScreenshoterInput>();
    // A handle turns false once its object is gone, while the plain reference would dangle after
    // the next step.
    engine::Handle<engine::GameObject> secondHandle = second;
    engine::Runtime::Step(1.0f / 60);
    EXPECT_FALSE(secondHandle) << "a second one removes itself";
    EXPECT_EQ(ScreenshoterInput::Instance.get(), &first);
    engine::Input::KeyEvent(engine::KeyCode::C, true);
    engine::Runtime::StepFrames(3);  // held: raised once
    // The frame after the release is stepped too, so an event raised on key up would make the
    // count 2.
    engine::Input::KeyEvent(engine::KeyCode::C, false);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(raised, 1);
}

}  // namespace

#include "content/DevCanvasTemplate.h"

namespace {

TEST_F(DevCanvasTest, TheDevButtonOpensTheDeveloperCanvasAndItsButtonsWork) {
    engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
    content::BuildDevTools(canvas.transform(), canvas.transform());
    game->Step();
    engine::GameObject* window = nullptr;
    // Looks among this canvas's children, because SetUp has already made a separate root canvas
    // with the same name.
    for (engine::Transform* t : canvas.transform().Children())
        if (t->gameObject().name == "DevCanvas") window = &t->gameObject();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->activeSelf());
    // Returns the first element of that name in the whole scene, or (-1, -1) if there is none. The
    // window's own widgets are looked up after it has been opened.
    auto centre = [](const std::string& name) {
        for (engine::RectTransform* rt : engine::Runtime::FindObjectsOfType<engine::RectTransform>())
            if (rt->gameObject().name == name) return rt->screenPosition();
        return engine::Vector2(-1, -1);
    };
    // Press and release fall in separate frames, as with a finger, and two more frames let the
    // click take effect.
    auto tap = [&](engine::Vector2 at) {
        engine::Input::PointerDown(at);
        game->Step();
        engine::Input::PointerUp(at);
        game->Step(2);
    };
    tap(centre("DevButton"));
    ASSERT_TRUE(window->activeSelf());
    tap(centre("Cost"));
    // Typed text goes to the field that has the focus, so the tap on "Cost" has to come first.
    engine::Input::TextEvent("120");
    game->Step();
    const int before = Pref(Prefs::Points);
    tap(centre("Add"));
    EXPECT_EQ(Pref(Prefs::Points), before + 120);
    tap(centre("Close"));
    EXPECT_FALSE(window->activeSelf());
}

}  // namespace

/*
 * Pins down when the rate-us window may open, what a rating does and how the time of a show is
 * stored. A fixed clock, a captured address opener and a captured rating callback replace the
 * outside world, so a test sets a date, level or platform and reads back preferences, opened links
 * and reported stars. A show writes the time and count that later shows are judged by, so the
 * order of calls within a test matters. The fixture's overrides are global and are cleared in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/OpenAddress.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/Links.h"
#include "game/services/RateUsWindow.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Clock;

TEST(RateUsTicks, KnownInstantsAndRoundTrip) {
    // 1970-01-01 UTC is tick 621355968000000000; bit 63 marks a local time.
    const Clock::TimePoint epoch{};
    const std::string text = RateUsWindow::ToTickText(epoch);
    // Bit 63 is the sign bit once the value is cast to int64_t, so a time with the local mark is
    // written as a negative number. That is why the text starts with a minus sign.
    EXPECT_EQ(text, std::to_string(static_cast<int64_t>(621355968000000000ULL | (1ULL << 63))));
    EXPECT_EQ(text.front(), '-');
    const Clock::TimePoint t = Clock::FromLocal(2026, 12, 24, 10, 0, 0);
    EXPECT_EQ(RateUsWindow::FromTickText(RateUsWindow::ToTickText(t)), t);
    // A value written without the local mark reads as the same instant.
    EXPECT_EQ(RateUsWindow::FromTickText("621355968000000000"), epoch);
    // Each text fails for its own reason: empty, letters after the digits, a leading space, and
    // twenty nines, which is more than 64 bits can hold (the unsigned maximum is
    // 18446744073709551615).
    for (const char* bad : {"", "12a", " 5", "99999999999999999999"}) EXPECT_FALSE(RateUsWindow::FromTickText(bad)) << bad;
}

class RateUsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNow(Clock::FromLocal(2026, 6, 1, 10, 0, 0));
        engine::OpenAddress::SetOverride([this](const std::string& a) { opened.push_back(a); });
        RateUsWindow::OnRateUsPressed = [this](int32_t stars) { reported.push_back(stars); };
        Links::iosStore = "itms-apps://itunes.apple.com/app/id123";
        // Kept so that TearDown can put it back, as several tests overwrite the global platform.
        platform = engine::Application::platform;
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        // Above the lowest level that may show the window, which RulesInOrder puts at 3, so the
        // level does not refuse a show in the other tests.
        GameManager::currentLevelNumber = 5;
        engine::GameObject& o = engine::Runtime::CreateObject("RateUs");
        // The object stays off until the stars, blocker and tip are set, so whatever the window
        // does on activation finds them in place.
        o.SetActive(false);
        window = &o.AddComponent<RateUsWindow>();
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        for (auto& star : window->starsImages)
            star = &engine::UI::CreateImage("Star", canvas.transform(), "star", {0.3f, 0.3f, 0.3f, 1});
        blocker = &engine::Runtime::CreateObject("Blocker");
        blocker->SetActive(false);
        window->raycastBlocker = blocker;
        tip = &engine::Runtime::CreateObject("Tip");
        tip->SetActive(false);
        window->tipGM = tip;
        o.SetActive(true);
    }
    void TearDown() override {
        Clock::SetOverride({});
        engine::OpenAddress::SetOverride({});
        RateUsWindow::OnRateUsPressed = nullptr;
        engine::Application::platform = platform;
        GameManager::currentLevelNumber = 0;
    }
    void SetNow(Clock::TimePoint t) {
        now = t;
        // The override returns the member, so the clock stands still between SetNow calls, however
        // many frames are stepped.
        Clock::SetOverride([this] { return now; });
    }
    AbstractSavesDataObject& Saves() { return game->Saves(); }
    Clock::TimePoint now;
    std::vector<std::string> opened;
    std::vector<int32_t> reported;
    std::string platform;
    std::unique_ptr<TestGame> game;
    RateUsWindow* window = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::GameObject* tip = nullptr;
};

TEST_F(RateUsTest, RulesInOrder) {
    GameManager::currentLevelNumber = 2;
    EXPECT_FALSE(window->ShowRateUsWindow());
    GameManager::currentLevelNumber = 3;
    EXPECT_TRUE(window->ShowRateUsWindow());
    Saves().SetPref(Prefs::RateUsWindowShowTimes, int32_t{3});
    EXPECT_FALSE(window->ShowRateUsWindow());
    // Two shows are below the limit of three, so the count is not what refuses the window below.
    Saves().SetPref(Prefs::RateUsWindowShowTimes, int32_t{2});
    Saves().SetPref(Prefs::HideRateUsWindow, true);
    EXPECT_FALSE(window->ShowRateUsWindow());
}

TEST_F(RateUsTest, ShowingStoresTimeAndCountAndWaitsADay) {
    int closed = 0;
    ASSERT_TRUE(window->ShowRateUsWindow([&] { ++closed; }));
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_EQ(Saves().GetPref(Prefs::RateUsWindowShowTimes).AsInt(), 1);
    EXPECT_EQ(RateUsWindow::FromTickText(Saves().GetPref(Prefs::PreviousRateUsWindowShowTime).AsString()), now);
    window->CloseRateUsWindow();
    // A second close must do nothing: the callback has already run, and closed stays at 1.
    window->CloseRateUsWindow();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(blocker->activeSelf());

    // The first show was at 10:00 on 1 June. At 9:59 the next day 23 h 59 min have passed and the
    // window is refused; at 10:00 it is a full day and the window opens, so the limit itself
    // counts as enough.
    SetNow(Clock::FromLocal(2026, 6, 2, 9, 59, 0));
    EXPECT_FALSE(window->ShowRateUsWindow([] {}));
    SetNow(Clock::FromLocal(2026, 6, 2, 10, 0, 0));
    EXPECT_TRUE(window->ShowRateUsWindow([] {}));
}

TEST_F(RateUsTest, ThreeShowsAndNoMoreEvenWithoutARating) {
    int shows = 0;
    for (int day = 1; day <= 6; ++day) {
        // Noon to noon is a full day, so the wait does not refuse. Days 1 to 3 show the window,
        // and days 4 to 6 are stopped by the count of three.
        SetNow(Clock::FromLocal(2026, 6, day, 12, 0, 0));
        if (window->ShowRateUsWindow([] {})) ++shows;
        window->CloseRateUsWindow();
    }
    EXPECT_EQ(shows, 3);
}

TEST_F(RateUsTest, RatingWithoutStarsOnlyShowsTheHint) {
    window->ShowRateUsWindow([] {});
    // With no star chosen the press is not a rating: nothing is reported or opened, the window is
    // not hidden for good and the blocker stays up.
    window->RateUsButtonPressed();
    EXPECT_TRUE(tip->activeSelf());
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Saves().GetPref(Prefs::HideRateUsWindow).AsBool());
    // Stars are counted from one but starsImages is indexed from zero, so a press on star 2 lights
    // index 1 and leaves index 2 in the default colour, which equals the one SetUp gave the
    // images.
    window->StarWasPressed(2);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_EQ(window->defaultStarColor, (engine::Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(window->starsImages[1]->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(window->starsImages[2]->color, window->defaultStarColor);
}

struct RatingCase {
    const char* name;
    const char* platform;
    int stars;
    bool opensStore;
    bool hidesForGood;
};

// Adds only the parameter interface, because RateUsTest already derives from testing::Test and
// TestWithParam would bring in that base a second time.
class RateUsRating : public RateUsTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RateUsRating, StoreAndHideByPlatformAndStars) {
    const RatingCase& c = GetParam();
    engine::Application::platform = c.platform;
    int closed = 0;
    window->ShowRateUsWindow([&] { ++closed; });
    window->StarWasPressed(c.stars);
    window->RateUsButtonPressed();
    EXPECT_EQ(!opened.empty(), c.opensStore);
    EXPECT_EQ(Saves().GetPref(Prefs::HideRateUsWindow).AsBool(), c.hidesForGood);
    // Closing goes together with hiding for good: where the row does not hide the window, the
    // callback has not run either.
    EXPECT_EQ(closed, c.hidesForGood ? 1 : 0);
    // The stars are reported in each row, whether or not a store opens.
    EXPECT_EQ(reported, std::vector<int32_t>{c.stars});
}

// On Android five stars open the store while four only hide the window; on iOS two are enough to
// open it; an unlisted platform does neither. The names become part of the test names, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, RateUsRating,
                         ::testing::Values(RatingCase{"AndroidFive", "android", 5, true, true},
                                           RatingCase{"AndroidFour", "android", 4, false, true},
                                           RatingCase{"EditorFive", "editor", 5, true, true},
                                           RatingCase{"IosTwo", "ios", 2, true, true},
                                           RatingCase{"OtherFive", "other", 5, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RateUsTest, AndroidStoreLinkIsTheSetting) {
    engine::Application::platform = "android";
    window->ShowRateUsWindow([] {});
    window->StarWasPressed(5);
    window->RateUsButtonPressed();
    EXPECT_EQ(opened, std::vector<std::string>{Links::androidStore});
}

TEST_F(RateUsTest, DamagedStoredTimeCountsAsNeverShown) {
    // The text is no tick number. The window must still open, with exactly one warning, instead of
    // the bad value blocking it.
    Saves().SetPref(Prefs::PreviousRateUsWindowShowTime, "last tuesday");
    engine::LogCapture log;
    EXPECT_TRUE(window->ShowRateUsWindow());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "RateUsWindow: PreviousRateUsWindowShowTime \"last tuesday\" is no time, taken as never shown"),
              1);
}

TEST(OpenAddressTest, RefusesAddressesThatCouldBeReadAsOptionsOrCarryControls) {
    std::vector<std::string> opened;
    engine::OpenAddress::SetOverride([&](const std::string& a) { opened.push_back(a); });
    engine::LogCapture log;
    // The first three calls return false without reaching the override: an empty address, a
    // leading dash and a line break. Characters such as ; and $ are passed on unchanged, so opened
    // holds just the last address.
    EXPECT_FALSE(engine::OpenAddress::Open(""));
    EXPECT_FALSE(engine::OpenAddress::Open("--help"));
    EXPECT_FALSE(engine::OpenAddress::Open("https://a.example/\nrm"));
    EXPECT_TRUE(engine::OpenAddress::Open("https://a.example/p?q=1;echo $HOME"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/p?q=1;echo $HOME"});
    // The override refers to the local vector, so it must be cleared before the test returns.
    engine::OpenAddress::SetOverride({});
}

}  // namespace

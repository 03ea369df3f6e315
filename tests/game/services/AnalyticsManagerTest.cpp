/*
 * Drives the services object through a fake ad network and checks what callers, the metrics
 * recorder and the attribution SDK get from it. A typical test initialises the network, steps the
 * game past the one-second start-up delay, reports an ad as loaded, asks for it and then fires the
 * network's events by hand in a chosen order. The order matters, because the close decides between
 * reward and fallback. Further tests cover consent by platform and the contents of level events.
 * Time moves only by game steps, at sixty to the second. Platform, SDKs and the reachability
 * override are process-wide, so tests put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/SocialSdk.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestGame.h"

namespace {

using engine::LogLevel;
using P = RecordingMetrics;

// Counts what the attribution SDK is asked.
struct CountingAttribution final : engine::AttributionSdk {
    // Static because Install takes ownership of the object, leaving tests no pointer to read from.
    // The fixture resets only this counter before a test; appId and receiver keep their values
    // until InitSdk runs again.
    static inline int starts = 0;
    static inline std::string appId;
    static inline bool receiver = false;
    void SetIsDebug(bool) override {}
    void InitSdk(const std::string&, const std::string& id, const void* r) override {
        appId = id;
        receiver = r != nullptr;
    }
    void StartSdk() override { ++starts; }
};

// A social SDK whose ad network throws.
struct ThrowingSocial final : engine::SocialSdk {
    bool IsInitialized() const override { return true; }
    void Init(Completion, Visibility) override {}
    void ActivateApp() override {}
    void SetAdvertiserTrackingEnabled(bool) override {}
    void InitializeAudienceNetwork() override { throw std::runtime_error("audience network down"); }
};

// A game scene with the services object on a fake ad network, as a caller of the gateway sees it.
class Gateway : public ::testing::Test {
protected:
    // The attribution double goes in before the scene loads, so the services object cannot reach
    // the previous SDK. The previous one is kept for TearDown.
    void SetUp() override {
        engine::Application::platform = "editor";
        game = TestGame::Fresh();
        game->AddLevel("L0");
        previousAttribution = engine::AttributionSdk::Install(std::make_unique<CountingAttribution>());
        CountingAttribution::starts = 0;
        game->LoadGameScene(1);
        ASSERT_TRUE(AnalyticsManager::Instance);
    }
    // The game goes first, while the double is still installed, so nothing in the scene can call
    // the restored SDK as it shuts down.
    void TearDown() override {
        game.reset();
        engine::AttributionSdk::Install(std::move(previousAttribution));
        engine::Application::platform = "editor";
    }
    // Dereferences without a check. SetUp asserts that the instance exists; a test that destroys
    // the object must not call this afterwards.
    AnalyticsManager& Gate() { return *AnalyticsManager::Instance; }
    // Initialised in the editor, a second for the start-up, then the first ad loaded.
    void StartWithAd() {
        ads->Initialize(0);
        // 61 steps are just over one second, enough for the delayed start-up to ask for the first
        // ad.
        game->Step(61);
        ASSERT_EQ(ads->loadTimes.size(), 1u);
        ads->Loaded();
    }
    // A caller that follows the contract: the reward callback sets its flag, the close grants.
    struct Caller {
        // True between the reward and the close. Ask clears it too, so a reward that arrives after
        // its ad closed cannot pay out on the next one.
        bool flag = false;
        int granted = 0, fallbacks = 0;
        std::vector<std::string> calls;
        // Both callbacks capture this, so the Caller must stay in place for as long as the network
        // may still report on the ad.
        void Ask(const std::string& placement) {
            flag = false;
            AnalyticsManager::ShowRewardedAndInvokeCallbacks(
                placement,
                [this] {
                    calls.push_back("reward");
                    flag = true;
                },
                [this] {
                    calls.push_back("hid");
                    if (flag) {
                        ++granted;
                        flag = false;
                    } else {
                        ++fallbacks;
                    }
                });
        }
    };
    // Keeps recording order and joins name and result, as in "video_ads_available:not_available".
    // The rfind from position 0 is a prefix test.
    std::vector<std::string> VideoEvents() const {
        std::vector<std::string> out;
        for (const auto& e : game->metrics->events)
            if (e.name.rfind("video_ads_", 0) == 0) out.push_back(e.name + ":" + P::Param(e, "result"));
        return out;
    }

    ScopedAdNetwork<FakeAdNetwork> ads;
    std::unique_ptr<TestGame> game;
    std::unique_ptr<engine::AttributionSdk> previousAttribution;
};

TEST_F(Gateway, NoAdReadyClosesAtOnceWithoutStarting) {
    StartWithAd();
    ads->ready = false;
    Caller c;
    c.Ask("BUY_UNIT");
    // No step and no network event is needed: the close callback has already run when Ask returns.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"hid"}));
    EXPECT_EQ(c.fallbacks, 1);
    EXPECT_EQ(VideoEvents(), (std::vector<std::string>{"video_ads_available:not_available"}));
    EXPECT_TRUE(ads->shownUnits.empty());
    const auto& e = *game->metrics->Named("video_ads_available")[0];
    EXPECT_EQ(P::Keys(e), (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
    EXPECT_EQ(P::Param(e, "ad_type"), "rewarded");
    EXPECT_EQ(P::Param(e, "placement"), "BUY_UNIT");
}

TEST_F(Gateway, WatchedAdRewardsThenClosesAndLoadsTheNext) {
    StartWithAd();
    EXPECT_TRUE(AnalyticsManager::RewardedIsReady());
    Caller c;
    c.Ask("GET_BONUS");
    EXPECT_EQ(ads->shownUnits, (std::vector<std::string>{Gate().RewardedAndroid}));
    // Asking only shows the ad. The callbacks wait for the network's events.
    EXPECT_TRUE(c.calls.empty());
    ads->Displayed();
    ads->Rewarded();
    EXPECT_EQ(c.granted, 0);  // granted when the ad closes, not at the reward
    ads->Hidden();
    EXPECT_EQ(c.calls, (std::vector<std::string>{"reward", "hid"}));
    EXPECT_EQ(c.granted, 1);
    // The start is recorded ahead of the availability result, and the outcome comes last.
    EXPECT_EQ(VideoEvents(), (std::vector<std::string>{"video_ads_started:start", "video_ads_available:success",
                                                       "video_ads_watch:watched"}));
    for (const auto* e : game->metrics->Named("video_ads_watch")) EXPECT_EQ(P::Param(*e, "placement"), "GET_BONUS");
    EXPECT_EQ(ads->loadTimes.size(), 2u);  // the next ad is asked for as this one closes
    // The one-shot handlers are gone: a stray second close calls nobody.
    ads->Hidden();
    EXPECT_EQ(c.calls.size(), 2u);
}

TEST_F(Gateway, RewardAfterTheCloseGrantsNothing) {
    StartWithAd();
    Caller c;
    c.Ask("GET_KEYS");
    ads->Displayed();
    ads->Hidden();
    ads->Rewarded();
    // The reward callback still runs after the close, unlike a second close. The grant is lost
    // because the close had already looked at the flag and counted a fallback.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"hid", "reward"}));
    EXPECT_EQ(c.granted, 0);
    EXPECT_EQ(c.fallbacks, 1);
}

TEST_F(Gateway, OnlyTheFirstOutcomeIsReported) {
    StartWithAd();
    Caller c;
    c.Ask("GET_SKIN");
    ads->Clicked();  // before the display event, as some networks do
    ads->Displayed();
    ads->Rewarded();
    ads->Hidden();
    // The click settles the outcome, so the reward that follows adds no second "watched" event.
    EXPECT_EQ(game->metrics->Named("video_ads_watch").size(), 1u);
    EXPECT_EQ(P::Param(*game->metrics->Named("video_ads_watch")[0], "result"), "clicked");
}

TEST_F(Gateway, FailedDisplayClosesWithoutRewardAndLoadsAgain) {
    StartWithAd();
    Caller c;
    c.Ask("SKIP_QUEST");
    ads->DisplayFailed();
    // A failed display takes the same way out as a close, so the caller is not left waiting.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"hid"}));
    EXPECT_EQ(c.fallbacks, 1);
    EXPECT_EQ(VideoEvents().back(), "video_ads_watch:failed_to_display");
    EXPECT_EQ(ads->loadTimes.size(), 2u);
}

TEST_F(Gateway, ASecondRequestReplacesTheFirstsCallbacks) {
    StartWithAd();
    Caller first, second;
    first.Ask("SKIP_QUESTS_TIMER");
    ads->ready = true;  // a network that shows two at once is not ours to judge
    second.Ask("BUY_EXTENSION");
    ads->Displayed();
    ads->Rewarded();
    ads->Hidden();
    // The replaced caller hears nothing, neither reward nor close. Code that asks twice must not
    // count on the first close callback to undo its state.
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.granted, 1);
    EXPECT_EQ(Gate().currentRewardedPlacement, "BUY_EXTENSION");
}

TEST_F(Gateway, LoadFailuresBackOffUpToAMinuteAndResetOnSuccess) {
    ads->Initialize(0);
    game->Step(61);
    ASSERT_EQ(ads->loadTimes.size(), 1u);
    std::vector<int> waits;
    // Returns once a new load has been asked for, and records the wait in whole seconds; rounding
    // removes the extra frame or so. If no retry ever came, the loop would not end.
    auto failAndWait = [&] {
        const size_t before = ads->loadTimes.size();
        const float failedAt = engine::Time::time();
        ads->LoadFailed();
        while (ads->loadTimes.size() == before) game->Step(1);
        waits.push_back(static_cast<int>(std::lround(ads->loadTimes.back() - failedAt)));
    };
    for (int i = 0; i < 7; ++i) failAndWait();
    // The wait doubles with each failure, 2, 4, 8 and so on, and stays at 64 from the sixth. The
    // seventh failure is there to show the cap.
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
    ads->Loaded();
    // A successful load clears the counter, so the next failure waits 2 seconds again instead of
    // 64.
    EXPECT_EQ(Gate().rewardedRetryAttempt, 0);
    waits.clear();
    failAndWait();
    EXPECT_EQ(waits, (std::vector<int>{2}));
}

TEST_F(Gateway, TheServicesObjectOutlivesReloadsAndStartsTheSdkOnce) {
    AnalyticsManager* first = AnalyticsManager::Instance.get();
    ads->Initialize(0);
    game->Step(61);
    engine::SceneManager::LoadScene(GameManager::gameScene);
    game->Step(3);
    // Reloading the scene must leave the first object in charge and add no second one, or the SDK
    // would be initialised twice.
    EXPECT_EQ(AnalyticsManager::Instance.get(), first);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<AnalyticsManager>().size(), 1u);
    EXPECT_EQ(ads->initializeCalls, 1);
    EXPECT_FALSE(Gate()._lockUI);
}

TEST_F(Gateway, WithoutServicesObjectThereIsNoAd) {
    engine::Runtime::Destroy(Gate().gameObject());
    // Gives the destruction a frame to take effect. The log capture starts afterwards, so it holds
    // only what the requests write.
    game->Step(1);
    engine::LogCapture log;
    Caller c;
    c.Ask("BUY_UNIT");
    // The close callback runs even with nobody to show an ad, so callers need no check of their
    // own.
    EXPECT_EQ(c.fallbacks, 1);
    EXPECT_FALSE(AnalyticsManager::RewardedIsReady());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AnalyticsManager: no services object, no ad for BUY_UNIT"));
}

// Start-up and consent by platform.
struct ConsentCase {
    const char* platform;
    // Passed as it is to the fake network's Initialize.
    int consentDialogState;
    bool consentStored;
    bool windowShown;
    bool unlocked;  // two seconds after the SDK reported
};

class Consent : public Gateway, public ::testing::WithParamInterface<ConsentCase> {
protected:
    // The base class resets the platform to "editor" and loads the scene, so the case's platform
    // can only be set after it. It still counts, because the tests call Initialize later.
    void SetUp() override {
        Gateway::SetUp();
        engine::Application::platform = GetParam().platform;
        window = &engine::Runtime::CreateObject("PrivacyWindow").AddComponent<WindowAnimations>();
        Gate().privacyWindow = window;
    }
    WindowAnimations* window = nullptr;
};

TEST_P(Consent, WindowAndLockFollowThePlatform) {
    const ConsentCase& c = GetParam();
    game->Saves().SetPref(Prefs::Privacy, PrefValue(c.consentStored));
    ads->Initialize(c.consentDialogState);
    // Locked as soon as the SDK reports, on each platform in the table, before a frame has run.
    EXPECT_TRUE(Gate()._lockUI);
    game->Step(120);
    EXPECT_EQ(window->isShowed, c.windowShown);
    EXPECT_EQ(Gate()._lockUI, !c.unlocked);
    // Ads and attribution start together with the unlocking; a game that is still locked has
    // started neither.
    EXPECT_EQ(ads->loadTimes.size(), c.unlocked ? 1u : 0u);
    EXPECT_EQ(CountingAttribution::starts, c.unlocked ? 1 : 0);
}

// The editor needs no consent. Android without stored consent shows the window and stays locked
// for states 0 and 1, but goes on for state 2. With consent stored, iOS goes on without a window.
// An unknown platform neither shows the window nor unlocks, even with state 2 and consent stored.
INSTANTIATE_TEST_SUITE_P(Platforms, Consent,
                         ::testing::Values(ConsentCase{"editor", 1, false, false, true},
                                           ConsentCase{"android", 1, false, true, false},
                                           ConsentCase{"android", 0, false, true, false},
                                           ConsentCase{"android", 2, false, false, true},
                                           ConsentCase{"ios", 1, true, false, true},
                                           ConsentCase{"other", 2, true, false, false}));

TEST_F(Gateway, WithoutAPrivacyWindowAMobileGamePlaysOnWithoutConsent) {
    engine::Application::platform = "android";
    engine::LogCapture log;
    ads->Initialize(1);
    game->Step(120);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AnalyticsManager: no privacy window to show; going on without consent"));
    // The game unlocks, yet neither the network nor the save records a consent that nobody gave.
    EXPECT_FALSE(Gate()._lockUI);
    EXPECT_FALSE(ads->consent);
    EXPECT_FALSE(game->Saves().GetPref(Prefs::Privacy).AsBool());
}

TEST_F(Gateway, AcceptingConsentStoresItAndStartsAfterASecond) {
    engine::Application::platform = "ios";
    Gate().privacyWindow = &engine::Runtime::CreateObject("PrivacyWindow").AddComponent<WindowAnimations>();
    Gate().iosStoreAppId = "123456789";
    ads->Initialize(1);
    game->Step(120);
    // Two seconds have passed, so the lock now waits for the player and not for the start-up
    // delay.
    ASSERT_TRUE(Gate()._lockUI);
    Gate().AcceptButton();
    // Consent is stored and passed on at the press itself; only the start waits.
    EXPECT_TRUE(game->Saves().GetPref(Prefs::Privacy).AsBool());
    EXPECT_TRUE(ads->consent);
    // Half a second is too early. With the 31 steps below it makes 61, just over the second.
    game->Step(30);
    EXPECT_TRUE(Gate()._lockUI);
    game->Step(31);
    EXPECT_FALSE(Gate()._lockUI);
    EXPECT_EQ(ads->loadTimes.size(), 1u);
    EXPECT_EQ(CountingAttribution::starts, 1);
    EXPECT_EQ(CountingAttribution::appId, "123456789");
}

TEST_F(Gateway, AcceptFromTheOptionsUnlocksWithoutStartingAgain) {
    StartWithAd();
    game->Saves().SetPref(Prefs::Privacy, PrefValue(true));
    Gate()._lockUI = true;  // the options reopened the window
    Gate().AcceptButton();
    // Unlocks within the call, without the one-second wait of a first start.
    EXPECT_FALSE(Gate()._lockUI);
    // Long enough for a second start to show up in the counts below.
    game->Step(120);
    EXPECT_EQ(ads->loadTimes.size(), 1u);
    EXPECT_EQ(CountingAttribution::starts, 1);
}

TEST_F(Gateway, AFailingSocialAdNetworkIsLoggedAndStartUpGoesOn) {
    engine::Application::platform = "android";
    auto previous = engine::SocialSdk::Install(std::make_unique<ThrowingSocial>());
    // With consent stored, start-up does not stop at the privacy window and reaches the social
    // SDK.
    game->Saves().SetPref(Prefs::Privacy, PrefValue(true));
    engine::LogCapture log;
    ads->Initialize(1);
    game->Step(61);
    // Put back before the checks, because the installed SDK is shared by the whole process.
    engine::SocialSdk::Install(std::move(previous));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audience network down"));
    EXPECT_FALSE(Gate()._lockUI);
    // The exception is caught and logged, and the ad load still follows.
    EXPECT_EQ(ads->loadTimes.size(), 1u);
}

// The level and rate-us events.
TEST_F(Gateway, LevelEventsCarryTheirParametersInOrderAndNothingLeftOver) {
    StartWithAd();
    Caller c;
    c.Ask("GET_BONUS");  // leaves nothing behind in the shared parameter set
    AnalyticsManager::OnLevelStart(4, "Level5", 9, true);
    AnalyticsManager::OnLevelFinish(4, "Level5", 9, true, false, 13);
    AnalyticsManager::OnRateUsPressed(5);
    // The last event is taken because the game's own level start may have been recorded before the
    // one sent here.
    const auto& start = *game->metrics->Named("level_start").back();
    const auto& finish = *game->metrics->Named("level_finish").back();
    const auto& rate = *game->metrics->Named("rate_us_pressed").back();
    EXPECT_EQ(P::Keys(start), (std::vector<std::string>{"level_number", "level_name", "level_count", "level_random"}));
    EXPECT_EQ(P::Keys(finish), (std::vector<std::string>{"level_number", "level_name", "level_count", "level_random",
                                                         "result", "time"}));
    // Exactly two keys: nothing from the level or ad events sent before has stayed in the shared
    // set.
    EXPECT_EQ(P::Keys(rate), (std::vector<std::string>{"levels_completed", "stars"}));
    EXPECT_EQ(P::Param(finish, "level_name"), "Level5");
    EXPECT_EQ(P::Param(finish, "level_random"), "true");
    // The fifth argument of OnLevelFinish was false, which is reported as "lose".
    EXPECT_EQ(P::Param(finish, "result"), "lose");
    EXPECT_EQ(P::Param(finish, "time"), "13");
    EXPECT_EQ(P::Param(rate, "stars"), "5");
    EXPECT_EQ(P::Param(rate, "levels_completed"), std::to_string(GameManager::currentLevelNumber));
    // Level events are sent at once; the others wait for the SDK's own schedule.
    EXPECT_TRUE(start.flushed);
    EXPECT_TRUE(finish.flushed);
    EXPECT_FALSE(rate.flushed);
    EXPECT_TRUE(Gate().eventParameters.Empty());
}

TEST_F(Gateway, ConnectionTellsWhetherTheDeviceHasANetwork) {
    StartWithAd();
    ads->ready = false;
    Caller c;
    for (bool online : {false, true}) {
        engine::Reachability::SetOverride([online] { return online; });
        c.Ask("BUY_UNIT");
    }
    // An empty function removes the override. This comes before the ASSERT, which would leave the
    // test early and keep the override for later tests.
    engine::Reachability::SetOverride({});
    const auto shown = game->metrics->Named("video_ads_available");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(P::Param(*shown[0], "connection"), "false");
    EXPECT_EQ(P::Param(*shown[1], "connection"), "true");
}

// The game's own timing of the level events.
TEST(GameLevelEvents, ALostLevelReportsItsRoundedTime) {
    auto g = TestGame::Fresh();
    g->AddLevel("L0");
    g->LoadGameScene(1);
    // 756 / 60 = 12.6, which is reported as 13, so the time is rounded and not cut off.
    g->Step(756);  // 12.6 s after the level started in the first frame
    GameManager::OnLevelEnd(false);
    const auto finish = g->metrics->Named("level_finish");
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(P::Param(*finish[0], "result"), "lose");
    EXPECT_EQ(P::Param(*finish[0], "time"), "13");
    EXPECT_EQ(P::Param(*finish[0], "level_random"), "false");
}

TEST(GameLevelEvents, RandomOnceTheListIsDone) {
    auto g = TestGame::Fresh();
    g->AddLevel("L0");
    // Set before the scene loads, so the level start already sees the list as done.
    g->Saves().SetPref(Prefs::GameCompleted, PrefValue(true));
    g->LoadGameScene(62);  // the start report comes a second after the start
    const auto start = g->metrics->Named("level_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(P::Param(*start[0], "level_random"), "true");
    // With a single level in the list, the random choice can only be L0.
    EXPECT_EQ(P::Param(*start[0], "level_name"), "L0");
}

}  // namespace

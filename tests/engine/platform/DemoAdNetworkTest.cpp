/*
 * Drives DemoAdNetwork through initialising, loading, showing and closing rewarded ads, and checks
 * which events come and in which frame. Make builds a network on a reset Runtime and subscribes
 * listeners that append entries such as loaded@2 to log. Initialising, loading, showing and
 * closing are answered in later frames, so a test makes its call, steps the Runtime and then reads
 * log or the network's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DemoAdNetwork.h"

namespace {

using engine::DemoAdNetwork;

// Writes down every event with the frame it came in.
class DemoAds : public ::testing::Test {
protected:
    // May run more than once in a test: assigning ads destroys the previous network, while log
    // keeps its earlier entries.
    void Make(DemoAdNetwork::Settings s) {
        engine::Runtime::Reset();
        ads = std::make_unique<DemoAdNetwork>(s);
        // note is a local, so the listeners hold copies of it; the fixture pointer inside must
        // stay valid as long as they can fire. The frame is read when the event arrives, not when
        // it was asked for.
        auto note = [this](const std::string& what) {
            log.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
        };
        ads->OnSdkInitializedEvent.Add(engine::Listener<const engine::AdSdkConfiguration&>(
            [note](const engine::AdSdkConfiguration&) { note("init"); }));
        ads->OnAdLoadedEvent.Add(engine::Listener<const std::string&, const engine::AdInfo&>(
            [note](const std::string&, const engine::AdInfo&) { note("loaded"); }));
        ads->OnAdLoadFailedEvent.Add(engine::Listener<const std::string&, const engine::AdErrorInfo&>(
            [note](const std::string&, const engine::AdErrorInfo&) { note("loadFailed"); }));
        ads->OnAdDisplayedEvent.Add(engine::Listener<const std::string&, const engine::AdInfo&>(
            [note](const std::string&, const engine::AdInfo&) { note("displayed"); }));
        ads->OnAdDisplayFailedEvent.Add(
            engine::Listener<const std::string&, const engine::AdErrorInfo&, const engine::AdInfo&>(
                [note](const std::string&, const engine::AdErrorInfo&, const engine::AdInfo&) {
                    note("displayFailed");
                }));
        ads->OnAdReceivedRewardEvent.Add(
            engine::Listener<const std::string&, const engine::AdReward&, const engine::AdInfo&>(
                [note](const std::string&, const engine::AdReward&, const engine::AdInfo&) { note("reward"); }));
        ads->OnAdHiddenEvent.Add(engine::Listener<const std::string&, const engine::AdInfo&>(
            [note](const std::string&, const engine::AdInfo&) { note("hidden"); }));
        ads->OnAdClickedEvent.Add(engine::Listener<const std::string&, const engine::AdInfo&>(
            [note](const std::string&, const engine::AdInfo&) { note("clicked"); }));
    }
    void TearDown() override {
        // log is declared after ads and would be destroyed before it. Dropping the network here
        // means none of its listeners is left to write into a dead log.
        ads.reset();
        engine::Runtime::Reset();
    }
    void Step(int frames) { engine::Runtime::StepFrames(frames); }
    std::unique_ptr<DemoAdNetwork> ads;
    std::vector<std::string> log;
};

TEST_F(DemoAds, InstantAdPlaysThroughInLaterFramesAndClosesItself) {
    Make(DemoAdNetwork::Instant());
    ads->InitializeSdk();
    EXPECT_FALSE(ads->IsInitialized());  // never inside the call
    Step(1);
    ASSERT_TRUE(ads->IsInitialized());
    ads->LoadRewardedAd("u");
    EXPECT_FALSE(ads->IsRewardedAdReady("u"));
    Step(1);
    EXPECT_TRUE(ads->IsRewardedAdReady("u"));
    EXPECT_FALSE(ads->IsRewardedAdReady("other"));
    ads->ShowRewardedAd("u");
    Step(5);
    // Frames count from 0 after Make. Initialising asked for at 0 arrives at 1, the load asked for
    // at 1 arrives at 2, and the show asked for at 2 arrives at 3. The five steps run to frame 7,
    // so the reward at 4 and the close at 6 come without another call.
    EXPECT_EQ(log, (std::vector<std::string>{"init@1", "loaded@2", "displayed@3", "reward@4", "hidden@6"}));
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_FALSE(ads->IsRewardedAdReady("u"));
}

TEST_F(DemoAds, DelaysCountInUnscaledTime) {
    DemoAdNetwork::Settings s = DemoAdNetwork::Instant();
    s.initDelay = 0.5f;
    s.loadDelay = 1.0f;
    Make(s);
    engine::Time::SetTimeScale(0);  // a paused game still gets its ad
    ads->InitializeSdk();
    // At 60 frames a second, 29 steps make about 0.483 s and 31 make about 0.517 s, so the 0.5 s
    // delay must end between them. Frame 30 is left unchecked, as summed floats may land on either
    // side.
    Step(29);
    EXPECT_FALSE(ads->IsInitialized());
    Step(2);
    ASSERT_TRUE(ads->IsInitialized());
    ads->LoadRewardedAd("u");
    Step(59);
    EXPECT_FALSE(ads->IsRewardedAdReady("u"));
    Step(2);
    EXPECT_TRUE(ads->IsRewardedAdReady("u"));
}

TEST_F(DemoAds, ScriptedFailuresComeAsEvents) {
    Make(DemoAdNetwork::Instant());
    // Each request takes the next outcome from its script: the first load fails, the second
    // succeeds, and the one show fails.
    ads->loadScript = {false, true};
    ads->displayScript = {false};
    ads->InitializeSdk();
    Step(1);
    ads->LoadRewardedAd("u");
    Step(1);
    EXPECT_FALSE(ads->IsRewardedAdReady("u"));
    ads->LoadRewardedAd("u");
    Step(1);
    ads->ShowRewardedAd("u");
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"init@1", "loadFailed@2", "loaded@3", "displayFailed@4"}));
    EXPECT_EQ(ads->loadRequests(), 2);
}

TEST_F(DemoAds, LoadingBeforeInitialisationFailsAndShowingNothingFailsToDisplay) {
    Make(DemoAdNetwork::Instant());
    ads->LoadRewardedAd("u");
    Step(1);
    ads->ShowRewardedAd("u");
    Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"loadFailed@1", "displayFailed@2"}));
}

TEST_F(DemoAds, WithAPresenterThePlayerClosesAndAnEarlyCloseEarnsNothing) {
    DemoAdNetwork::Settings s = DemoAdNetwork::Instant();
    s.countdown = 1;
    Make(s);
    ads->AttachPresenter();
    ads->InitializeSdk();
    Step(1);
    ads->LoadRewardedAd("u");
    Step(1);
    ads->ShowRewardedAd("u");
    Step(1);
    ASSERT_TRUE(ads->IsShowing());
    Step(30);
    EXPECT_NEAR(ads->CountdownLeft(), 0.5f, 0.02f);
    ads->Click();
    ads->Close();
    Step(1);
    // The click is logged in the frame of the call, 33, while the close arrives with the next
    // step, 34. No reward stands between them because half of the one-second countdown was still
    // left.
    EXPECT_EQ(log, (std::vector<std::string>{"init@1", "loaded@2", "displayed@3", "clicked@33", "hidden@34"}));

    // The next one runs to its end and waits for the close.
    log.clear();
    ads->LoadRewardedAd("u");
    Step(1);
    ads->ShowRewardedAd("u");
    Step(200);
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_TRUE(ads->RewardEarned());
    ads->Close();
    Step(1);
    // The four are loaded, displayed, reward and hidden. Comparing six characters leaves out the
    // frame number.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].substr(0, 6), "reward");
    EXPECT_EQ(log[3].substr(0, 6), "hidden");
}

TEST_F(DemoAds, FillRateFailsSomeLoadsTheSameWayEveryRun) {
    auto run = [this] {
        DemoAdNetwork::Settings s = DemoAdNetwork::Instant();
        s.fillRate = 0.5f;
        s.seed = 7;
        Make(s);
        ads->InitializeSdk();
        Step(1);
        std::string outcomes;
        for (int i = 0; i < 40; ++i) {
            // Each load has its own unit name, so an ad made ready earlier can't be counted for a
            // later load.
            ads->LoadRewardedAd("u" + std::to_string(i));
            Step(1);
            outcomes += ads->IsRewardedAdReady("u" + std::to_string(i)) ? '1' : '0';
        }
        return outcomes;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
    const auto fills = std::count(first.begin(), first.end(), '1');
    // Half of 40 loads is 20; the bounds accept 9 to 31, which shows that the rate has an effect
    // without fixing the exact count.
    EXPECT_GT(fills, 8);
    EXPECT_LT(fills, 32);
}

}  // namespace

#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Metrics.h"

class WindowAnimations;

// The one services object: it outlives scene reloads, starts the ad network once the player's
// consent is settled, keeps the game's input locked until then, reports analytics events and is
// the gateway for rewarded ads.
//
// Callers of the gateway keep their own reward flag: onRewardRecieved only sets it, onRewardHid
// grants the reward if it is set (and clears it) or takes the caller's fallback. With no ad ready,
// onRewardHid runs before ShowRewardedAndInvokeCallbacks returns.
class AnalyticsManager final : public engine::Component {
public:
    using Callback = std::function<void()>;

    static inline engine::Handle<AnalyticsManager> Instance;

    engine::Handle<WindowAnimations> privacyWindow;  // the scene's; it hands itself over at each load
    // Settings. The key has no built-in value: it comes with the build's configuration.
    std::string MediationSdkKey;
    std::string RewardedAndroid = "a1b2c3d4e5f60718";
    std::string RewardedIOS = "18f7e6d5c4b3a291";
    std::string RewardedAdUnitId;
    int32_t rewardedRetryAttempt = 0;
    bool rewardedEventWasSend = false;
    std::string currentRewardedPlacement;
    Callback onRewardRecieved;
    Callback onRewardHid;
    bool _lockUI = true;
    engine::EventParameters eventParameters;
    bool isDebug = false;
    bool getConversionData = false;
    std::string AttributionDevKey;
    std::string appstoreAppID;
    std::string iosStoreAppId;  // what appstoreAppID becomes on iOS; a setting

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The gateway, reached through Instance. With no services object there is no ad.
    static void ShowRewardedAndInvokeCallbacks(const std::string& placement, Callback onRewardRecieved,
                                               Callback onRewardHid);
    static bool RewardedIsReady();

    // Analytics events, reported through Instance (dropped, with a log line, when there is none).
    static void OnLevelStart(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom);
    static void OnLevelFinish(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom,
                              bool result, int time);
    static void OnRateUsPressed(int stars);

    bool ShowRewarded();
    void LoadRewardedAd();
    void AcceptButton();
    void HideGDRPWindow();
    void DisplayGDPR();
    void AddLevelPropertiesToEvent(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom);
    void InitializeAttribution();

    // The SDK state machine, public for the SDK's events and for tests.
    void HandleSdkInitialization(const engine::AdSdkConfiguration& configuration);
    void StartGameplay();
    bool gameplayStartPending() const { return gameplayDelay >= 0; }
    // The privacy window was asked for and not yet accepted: a reloaded scene's window shows again.
    bool consentPending() const { return awaitingConsent; }

private:
    void InitializeRewardedAds();
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::AdErrorInfo& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdErrorInfo& error,
                                          const engine::AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward,
                                         const engine::AdInfo& info);
    void PlayerHideRewarded(const std::string& adUnitId, const engine::AdInfo& info);
    void OnReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward, const engine::AdInfo& info);
    void RewardedFailedToDisplayEvent(const std::string& adUnitId, const engine::AdErrorInfo& error,
                                      const engine::AdInfo& info);

    void ShowAndArm(const std::string& placement, Callback rewarded, Callback hid);
    void EventSendVideoAdsWatchRewarded(const std::string& result);
    void SendVideoEvent(const std::string& eventName, const std::string& result);
    void Report(const std::string& eventName, bool flushNow);
    void StartGameplayNow();
    engine::Coroutine LoadRewardedAdAfter(float seconds);

    engine::AdNetwork* sdk = nullptr;  // the network it subscribed to, for the whole run
    float gameplayDelay = -1;          // seconds left before StartGameplay takes effect; -1 none
    bool duplicate = false;            // a second services object, on its way out
    bool awaitingConsent = false;
};

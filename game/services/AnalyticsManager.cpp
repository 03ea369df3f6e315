/*
 * Starts the ad, social and attribution SDKs and reports game and ad events to the metrics SDK.
 * Start initialises the ad SDK, whose answer leads either to the consent window or to a one-second
 * timer run by FixedUpdate; when the timer ends, the UI is unlocked, the other SDKs start and the
 * first rewarded ad is requested. Ad events then keep an ad loaded, retrying with growing pauses.
 * For a show, ShowAndArm stores the caller's callbacks and adds one-shot handlers that run them.
 * Event methods share eventParameters, which Report sends and then empties.
 */
#include "game/services/AnalyticsManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/SocialSdk.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

// Null when there is no game data or it has no store, so callers test the result.
AbstractSavesDataObject* Saves() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

bool IsEditor() { return engine::Application::platform == "editor"; }
bool IsMobile() { return engine::Application::platform == "android" || engine::Application::platform == "ios"; }

}  // namespace

void AnalyticsManager::Awake() {
    if (Instance && Instance.get() != this) {
        // The scene is loaded again: the first services object stays, with its SDK state.
        duplicate = true;
        engine::Runtime::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::Runtime::DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::OnDestroy() {
    // sdk is still null if Start never ran, and then there is nothing to take off.
    if (duplicate || !sdk) return;
    // Only at the end of the run (or of a test): the handlers must not outlive the object.
    sdk->OnSdkInitializedEvent.Remove(engine::Bind(this, &AnalyticsManager::HandleSdkInitialization));
    sdk->OnAdLoadedEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdLoadedEvent));
    sdk->OnAdLoadFailedEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdFailedEvent));
    sdk->OnAdDisplayFailedEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdFailedToDisplayEvent));
    sdk->OnAdDisplayedEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdDisplayedEvent));
    sdk->OnAdClickedEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdClickedEvent));
    sdk->OnAdHiddenEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdDismissedEvent));
    sdk->OnAdReceivedRewardEvent.Remove(engine::Bind(this, &AnalyticsManager::OnRewardedAdReceivedRewardEvent));
    // These three are added by ShowAndArm and take themselves off when they fire, so they may
    // already be gone here.
    sdk->OnAdHiddenEvent.Remove(engine::Bind(this, &AnalyticsManager::PlayerHideRewarded));
    sdk->OnAdReceivedRewardEvent.Remove(engine::Bind(this, &AnalyticsManager::OnReceivedRewardEvent));
    sdk->OnAdDisplayFailedEvent.Remove(engine::Bind(this, &AnalyticsManager::RewardedFailedToDisplayEvent));
    sdk = nullptr;
}

void AnalyticsManager::Start() {
    if (duplicate) return;
    // On a platform other than these three, RewardedAdUnitId keeps the value it had.
    const std::string& platform = engine::Application::platform;
    if (platform == "android" || platform == "editor")
        RewardedAdUnitId = RewardedAndroid;
    else if (platform == "ios")
        RewardedAdUnitId = RewardedIOS;
    sdk = &engine::AdNetwork::Current();
    // Subscribed before InitializeSdk, so the answer cannot arrive with nobody listening.
    sdk->OnSdkInitializedEvent.Add(engine::Bind(this, &AnalyticsManager::HandleSdkInitialization));
    sdk->SetSdkKey(MediationSdkKey);
    sdk->InitializeSdk();
}

void AnalyticsManager::HandleSdkInitialization(const engine::AdSdkConfiguration& configuration) {
    engine::Log::Info("Ad SDK initialized");
    // The ad handlers go on before the first load request, which waits for the timer set by
    // StartGameplay.
    InitializeRewardedAds();
    AbstractSavesDataObject* saves = Saves();
    const bool privacy = saves && saves->GetPref(Prefs::Privacy).AsBool();
    engine::Log::Info("Platform: " + engine::Application::platform);
    if (IsMobile()) {
        // Either condition failing is enough to skip the window: a dialog state of 2, or consent
        // already stored. With no save store, privacy counts as not given.
        if (configuration.consentDialogState != 2 && !privacy) {
            DisplayGDPR();
            return;
        }
        HideGDRPWindow();
        StartGameplay();
    } else if (IsEditor()) {
        HideGDRPWindow();
        StartGameplay();
    }
    // Any other platform stays locked.
}

// These handlers stay on for the life of the object, unlike the one-shot ones that ShowAndArm adds
// for a single show.
void AnalyticsManager::InitializeRewardedAds() {
    if (!sdk) return;
    sdk->OnAdLoadedEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdLoadedEvent));
    sdk->OnAdLoadFailedEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdFailedEvent));
    sdk->OnAdDisplayFailedEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdFailedToDisplayEvent));
    sdk->OnAdDisplayedEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdDisplayedEvent));
    sdk->OnAdClickedEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdClickedEvent));
    sdk->OnAdHiddenEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdDismissedEvent));
    sdk->OnAdReceivedRewardEvent.Add(engine::Bind(this, &AnalyticsManager::OnRewardedAdReceivedRewardEvent));
}

void AnalyticsManager::AcceptButton() {
    awaitingConsent = false;
    AbstractSavesDataObject* saves = Saves();
    // Tested before the write below, which would make it true. Returning here also keeps
    // StartGameplay from starting the SDKs a second time.
    if (saves && saves->GetPref(Prefs::Privacy).AsBool()) {
        // Reopened from the options: the SDKs are running already.
        HideGDRPWindow();
        _lockUI = false;
        if (UIManager::Instance) UIManager::Instance->DisableLocker();
        return;
    }
    if (saves)
        saves->SetPref(Prefs::Privacy, PrefValue(true));
    else
        engine::Log::Warning("AnalyticsManager: no save store, consent is not kept");
    // Consent reaches the ad SDK before StartGameplay sets the timer, and so before the first ad
    // request that follows from it.
    if (sdk) sdk->SetHasUserConsent(true);
    HideGDRPWindow();
    StartGameplay();
}

void AnalyticsManager::HideGDRPWindow() {
    if (privacyWindow) privacyWindow->HideWindow(true);
}

void AnalyticsManager::DisplayGDPR() {
    if (privacyWindow) {
        awaitingConsent = true;
        privacyWindow->ShowWindow();
        return;
    }
    // A game that cannot ask must not stay locked for ever: it plays on, with no consent stored or given.
    engine::Log::Warning("AnalyticsManager: no privacy window to show; going on without consent");
    StartGameplay();
}

// Only sets the timer; the work is done by StartGameplayNow once FixedUpdate has counted it down.
// A second call while it runs starts the second afresh.
void AnalyticsManager::StartGameplay() { gameplayDelay = 1.0f; }

void AnalyticsManager::FixedUpdate() {
    // A negative delay means that no timer is running.
    if (gameplayDelay < 0) return;
    gameplayDelay -= engine::Time::fixedDeltaTime();
    // The small tolerance absorbs float rounding: with a step of 0.02 s, fifty subtractions from
    // 1.0 may leave a tiny rest above zero, which would cost one more step.
    if (gameplayDelay <= 1e-6f) {
        // Reset before the call. A rest between 0 and the tolerance is not negative, so without
        // this the start would run again on the next step.
        gameplayDelay = -1;
        StartGameplayNow();
    }
}

void AnalyticsManager::StartGameplayNow() {
    // The UI is unlocked first, so the player can go on whatever the SDK calls below do.
    _lockUI = false;
    if (UIManager::Instance) UIManager::Instance->DisableLocker();
    if (!IsEditor()) {
        // An exception from the social SDK is logged and goes no further, so attribution and ads
        // still start. The editor skips just this block.
        try {
            engine::SocialSdk::Current().InitializeAudienceNetwork();
            engine::SocialSdk::Current().SetAdvertiserTrackingEnabled(true);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
        }
    }
    InitializeAttribution();
    LoadRewardedAd();
}

void AnalyticsManager::InitializeAttribution() {
    if (engine::Application::platform == "ios") appstoreAppID = iosStoreAppId;
    engine::AttributionSdk& attribution = engine::AttributionSdk::Current();
    attribution.SetIsDebug(isDebug);
    // With getConversionData off, no listener is passed. On platforms other than iOS,
    // appstoreAppID goes in as it stands.
    attribution.InitSdk(AttributionDevKey, appstoreAppID, getConversionData ? this : nullptr);
    attribution.StartSdk();
}

void AnalyticsManager::LoadRewardedAd() {
    if (sdk) sdk->LoadRewardedAd(RewardedAdUnitId);
}

// The wait is a coroutine, so the game keeps running between attempts.
engine::Coroutine AnalyticsManager::LoadRewardedAdAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    LoadRewardedAd();
}

void AnalyticsManager::OnRewardedAdLoadedEvent(const std::string&, const engine::AdInfo&) {
    engine::Log::Info("Rewarded loaded");
    // After a successful load, the next failure starts again from the 2 s pause.
    rewardedRetryAttempt = 0;
}

void AnalyticsManager::OnRewardedAdFailedEvent(const std::string&, const engine::AdErrorInfo&) {
    // Counted up before the shift, so the first failure gives 1 << 1 = 2 s. The cap at 6 also
    // keeps the shift in range however long the failures go on.
    ++rewardedRetryAttempt;
    // 2, 4, 8, 16, 32, then 64 s for every further failure.
    const float delay = static_cast<float>(1 << std::min(6, rewardedRetryAttempt));
    StartCoroutine(LoadRewardedAdAfter(delay));
}

// Asks for another ad at once, without a pause. If that load fails, OnRewardedAdFailedEvent takes
// over with its delays. The caller's callback is handled apart, in RewardedFailedToDisplayEvent.
void AnalyticsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const engine::AdErrorInfo&,
                                                        const engine::AdInfo&) {
    LoadRewardedAd();
}

void AnalyticsManager::OnRewardedAdDisplayedEvent(const std::string&, const engine::AdInfo&) {
    EventSendVideoAdsWatchRewarded("watched");
}

void AnalyticsManager::OnRewardedAdClickedEvent(const std::string&, const engine::AdInfo&) {
    EventSendVideoAdsWatchRewarded("clicked");
}

// The used ad is replaced as soon as it closes, so that the next show can find one ready.
void AnalyticsManager::OnRewardedAdDismissedEvent(const std::string&, const engine::AdInfo&) { LoadRewardedAd(); }

// Does nothing: the reward is passed to the caller by OnReceivedRewardEvent.
void AnalyticsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&,
                                                       const engine::AdInfo&) {}

bool AnalyticsManager::RewardedIsReady() {
    AnalyticsManager* self = Instance.get();
    // Also false before Start has set sdk.
    if (!self || !self->sdk) return false;
    return self->sdk->IsInitialized() && self->sdk->IsRewardedAdReady(self->RewardedAdUnitId);
}

// True means that the show was requested, not that the ad was seen; the outcome comes later
// through the SDK events. The event sent here uses currentRewardedPlacement, which ShowAndArm sets
// beforehand.
bool AnalyticsManager::ShowRewarded() {
    if (!sdk || !sdk->IsRewardedAdReady(RewardedAdUnitId)) return false;
    SendVideoEvent("video_ads_started", "start");
    sdk->ShowRewardedAd(RewardedAdUnitId);
    return true;
}

void AnalyticsManager::ShowRewardedAndInvokeCallbacks(const std::string& placement, Callback rewarded,
                                                      Callback hid) {
    if (AnalyticsManager* self = Instance.get()) {
        self->ShowAndArm(placement, std::move(rewarded), std::move(hid));
        return;
    }
    engine::Log::Warning("AnalyticsManager: no services object, no ad for " + placement);
    // Without an ad the reward callback is not called, but hid still is, so a caller waiting for
    // it can go on.
    if (hid) hid();
}

void AnalyticsManager::ShowAndArm(const std::string& placement, Callback rewarded, Callback hid) {
    // Both callbacks replace whatever an earlier show left behind. They are stored before
    // ShowRewarded, as is the placement.
    onRewardRecieved = std::move(rewarded);
    currentRewardedPlacement = placement;
    onRewardHid = std::move(hid);
    if (ShowRewarded()) {
        // Opens the gate in EventSendVideoAdsWatchRewarded for one result of this show.
        rewardedEventWasSend = false;
        SendVideoEvent("video_ads_available", "success");
        // Taken off first, so a handler is never on an event twice.
        const auto hidden = engine::Bind(this, &AnalyticsManager::PlayerHideRewarded);
        const auto reward = engine::Bind(this, &AnalyticsManager::OnReceivedRewardEvent);
        const auto failed = engine::Bind(this, &AnalyticsManager::RewardedFailedToDisplayEvent);
        sdk->OnAdHiddenEvent.Remove(hidden);
        sdk->OnAdHiddenEvent.Add(hidden);
        sdk->OnAdReceivedRewardEvent.Remove(reward);
        sdk->OnAdReceivedRewardEvent.Add(reward);
        sdk->OnAdDisplayFailedEvent.Remove(failed);
        sdk->OnAdDisplayFailedEvent.Add(failed);
        return;
    }
    // With no ad to show, the caller gets hid at once and no reward.
    SendVideoEvent("video_ads_available", "not_available");
    if (onRewardHid) {
        // Cleared before the call: the callback may well ask for another ad.
        Callback call = std::move(onRewardHid);
        onRewardHid = nullptr;
        call();
    }
}

// One-shot: it takes itself off, so a later close does not reach it until ShowAndArm adds it
// again.
void AnalyticsManager::PlayerHideRewarded(const std::string&, const engine::AdInfo&) {
    if (sdk) sdk->OnAdHiddenEvent.Remove(engine::Bind(this, &AnalyticsManager::PlayerHideRewarded));
    EventSendVideoAdsWatchRewarded("canceled");
    if (onRewardHid) {
        Callback call = std::move(onRewardHid);
        // Moving from the member need not leave it empty. Clearing it before the call also means
        // that a new callback, stored by a ShowAndArm made inside call, is not wiped afterwards.
        onRewardHid = nullptr;
        call();
    }
}

// Runs the reward callback and leaves onRewardHid alone, as that one belongs to the closing of the
// ad. A rewarded show can therefore call both.
void AnalyticsManager::OnReceivedRewardEvent(const std::string&, const engine::AdReward&, const engine::AdInfo&) {
    if (sdk) sdk->OnAdReceivedRewardEvent.Remove(engine::Bind(this, &AnalyticsManager::OnReceivedRewardEvent));
    EventSendVideoAdsWatchRewarded("reward_received");
    if (onRewardRecieved) {
        Callback call = std::move(onRewardRecieved);
        onRewardRecieved = nullptr;
        call();
    }
}

// A failed display ends the show for the caller just as closing does: hid runs and the reward
// callback does not.
void AnalyticsManager::RewardedFailedToDisplayEvent(const std::string&, const engine::AdErrorInfo&,
                                                    const engine::AdInfo&) {
    if (sdk)
        sdk->OnAdDisplayFailedEvent.Remove(engine::Bind(this, &AnalyticsManager::RewardedFailedToDisplayEvent));
    EventSendVideoAdsWatchRewarded("failed_to_display");
    if (onRewardHid) {
        Callback call = std::move(onRewardHid);
        onRewardHid = nullptr;
        call();
    }
}

// Lets one result through per show, the first to arrive. Once "watched" has been sent, for
// example, a later "clicked", "reward_received" or "canceled" is dropped until ShowAndArm clears
// the flag.
void AnalyticsManager::EventSendVideoAdsWatchRewarded(const std::string& result) {
    if (rewardedEventWasSend) return;
    rewardedEventWasSend = true;
    SendVideoEvent("video_ads_watch", result);
}

void AnalyticsManager::SendVideoEvent(const std::string& eventName, const std::string& result) {
    eventParameters.Set("ad_type", "rewarded");
    eventParameters.Set("placement", currentRewardedPlacement);
    eventParameters.Set("result", result);
    eventParameters.Set("connection", engine::Reachability::IsReachable());
    Report(eventName, false);
}

void AnalyticsManager::Report(const std::string& eventName, bool flushNow) {
    engine::MetricsSdk& metrics = engine::MetricsSdk::Current();
    metrics.ReportEvent(eventName, eventParameters);
    if (flushNow) metrics.SendEventsBuffer();
    // The parameters are shared by all events, so without this the "placement" of an ad event
    // would also be sent with the next level_start.
    eventParameters.Clear();
}

// Only fills the shared parameters; a Report must follow, or they end up in whichever event is
// sent next.
void AnalyticsManager::AddLevelPropertiesToEvent(int levelNumber, const std::string& levelName, int levelCount,
                                                 bool levelRandom) {
    eventParameters.Set("level_number", static_cast<int32_t>(levelNumber));
    eventParameters.Set("level_name", levelName);
    eventParameters.Set("level_count", static_cast<int32_t>(levelCount));
    eventParameters.Set("level_random", levelRandom);
}

void AnalyticsManager::OnLevelStart(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom) {
    AnalyticsManager* self = Instance.get();
    if (!self) {
        engine::Log::Info("AnalyticsManager: no services object, level_start not reported");
        return;
    }
    self->AddLevelPropertiesToEvent(levelNumber, levelName, levelCount, levelRandom);
    // Level events are flushed at once, while ad and rating events are left in the SDK's buffer.
    self->Report("level_start", true);
}

void AnalyticsManager::OnLevelFinish(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom,
                                     bool result, int time) {
    AnalyticsManager* self = Instance.get();
    if (!self) {
        engine::Log::Info("AnalyticsManager: no services object, level_finish not reported");
        return;
    }
    self->AddLevelPropertiesToEvent(levelNumber, levelName, levelCount, levelRandom);
    // Ad events use the same "result" key with other words; Report empties the set between events,
    // so the two do not mix.
    self->eventParameters.Set("result", result ? "win" : "lose");
    self->eventParameters.Set("time", static_cast<int32_t>(time));
    self->Report("level_finish", true);
}

void AnalyticsManager::OnRateUsPressed(int stars) {
    AnalyticsManager* self = Instance.get();
    if (!self) {
        engine::Log::Info("AnalyticsManager: no services object, rate_us_pressed not reported");
        return;
    }
    // The level count is read from GameManager at the time of the press, not passed in by the
    // caller.
    self->eventParameters.Set("levels_completed", static_cast<int32_t>(GameManager::currentLevelNumber));
    self->eventParameters.Set("stars", static_cast<int32_t>(stars));
    self->Report("rate_us_pressed", false);
}

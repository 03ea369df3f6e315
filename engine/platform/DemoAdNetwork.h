#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/AdNetwork.h"

namespace engine {

// The desktop's ad network: no ads from anywhere, but the life of one. It initialises and loads
// after set delays, fails loads and displays at set rates (or as scripted), and plays a demo ad:
// a countdown after which the reward is earned, then a close. Everything runs on unscaled time
// from the frame loop, and every event is delivered in a later frame than the call that caused it,
// on the main thread.
//
// An overlay that draws the ad attaches itself as a presenter; then the player closes the ad.
// With no presenter (headless runs, tests) the ad closes itself once the countdown is over.
class DemoAdNetwork final : public AdNetwork, private System {
public:
    struct Settings {
        float initDelay = 0.5f;      // seconds until the SDK reports itself initialised
        float loadDelay = 1.5f;      // seconds a load takes
        float fillRate = 0.9f;       // chance that a load finds an ad
        float displayFailRate = 0;   // chance that a ready ad fails to show
        float countdown = 5;         // seconds of ad before the reward is earned
        int consentDialogState = 1;  // reported at initialisation (1: the consent dialog applies)
        uint32_t seed = 1;           // its own draws, so the game's random sequence never moves
    };
    // Headless runs and tests: no delays, every load fills, nothing fails unless scripted.
    static Settings Instant();

    DemoAdNetwork();  // the window's settings
    explicit DemoAdNetwork(Settings settings);
    ~DemoAdNetwork() override;

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized; }
    void SetHasUserConsent(bool consent) override { hasConsent = consent; }
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void ShowMediationDebugger() override;

    // Outcomes of the next loads and displays, used before the rates: true succeeds.
    std::deque<bool> loadScript;
    std::deque<bool> displayScript;

    // What an overlay needs to draw and drive the ad on screen.
    bool IsShowing() const { return phase == Phase::Showing; }
    float CountdownLeft() const;  // seconds until the reward; 0 once earned
    bool RewardEarned() const { return rewarded; }
    void Click();  // the player tapped the ad
    void Close();  // the player closed it; before the countdown ends, no reward
    void AttachPresenter() { ++presenters; }
    void DetachPresenter() { presenters = presenters > 0 ? presenters - 1 : 0; }

    const Settings& settings() const { return config; }
    bool hasUserConsent() const { return hasConsent; }
    int loadRequests() const { return loads; }

private:
    enum class Phase { Idle, Loading, Ready, Opening, Showing, Closing };

    void Frame() override;
    void Tick(float seconds);
    void Enter(Phase next);
    bool Draw(std::deque<bool>& script, float chance);
    AdInfo Info() const { return {unit, "Demo"}; }

    Settings config;
    std::string sdkKey;
    bool initializing = false, initialized = false, hasConsent = false;
    float initTime = 0;
    int initFrame = -1;
    Phase phase = Phase::Idle;
    std::string unit;
    float phaseTime = 0;  // seconds in the current phase
    int phaseFrame = -1;  // the frame it began in: nothing moves on before the next frame
    bool loadAfterClose = false;
    bool loadFails = false, displayFails = false, rewarded = false, clicked = false;
    int presenters = 0;
    int loads = 0;
    uint32_t rng = 1;
};

}  // namespace engine

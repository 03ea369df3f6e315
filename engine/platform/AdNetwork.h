#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {

// What the network tells about the ad an event is for.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Carried by the initialisation event. The consent dialog's state: 0 not determined,
// 1 applies, 2 does not apply.
struct AdSdkConfiguration {
    int consentDialogState = 0;
};

// The ad-mediation SDK as the game sees it: rewarded ads by unit id. Events are delivered on
// the main thread; handlers run in the order they were added.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;  // OnSdkInitializedEvent follows, later
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowMediationDebugger() = 0;

    Event<const AdSdkConfiguration&> OnSdkInitializedEvent;
    Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;

    // The network the game talks to; a demo network until another is installed.
    static AdNetwork& Current();
    // Installs a network (null puts a fresh demo network back) and returns the previous one.
    static std::unique_ptr<AdNetwork> Install(std::unique_ptr<AdNetwork> network);
};

}  // namespace engine

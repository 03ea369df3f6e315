/*
 * Plays out the life of a rewarded ad as a state machine: Idle, Loading, Ready, Opening, Showing,
 * Closing and back to Idle. Load and show calls settle the outcome and enter a phase; Tick, run
 * from the frame loop, lets the time pass, moves to the next phase and raises the event.
 * Initialisation has its own timer beside the phases. One phase and one unit id serve the whole
 * network.
 */
#include "engine/platform/DemoAdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

DemoAdNetwork::Settings DemoAdNetwork::Instant() {
    Settings s;
    s.initDelay = 0;
    s.loadDelay = 0;
    s.fillRate = 1;
    s.displayFailRate = 0;
    s.countdown = 0;
    return s;
}

DemoAdNetwork::DemoAdNetwork() : DemoAdNetwork(Settings()) {}

// A seed of 0 becomes 1 because xorshift never leaves zero: every draw would come out the same.
DemoAdNetwork::DemoAdNetwork(Settings settings) : config(settings), rng(settings.seed ? settings.seed : 1) {
    config.fillRate = std::clamp(config.fillRate, 0.0f, 1.0f);
    config.displayFailRate = std::clamp(config.displayFailRate, 0.0f, 1.0f);
    config.initDelay = std::max(config.initDelay, 0.0f);
    config.loadDelay = std::max(config.loadDelay, 0.0f);
    config.countdown = std::max(config.countdown, 0.0f);
    Runtime::AddSystem(this);
}

DemoAdNetwork::~DemoAdNetwork() { Runtime::RemoveSystem(this); }

void DemoAdNetwork::InitializeSdk() {
    if (initialized || initializing) return;
    initializing = true;
    initTime = 0;
    initFrame = Time::frameCount();
}

// Stamps the current frame as well as resetting the time, which is how Tick knows to leave a phase
// alone until the next frame.
void DemoAdNetwork::Enter(Phase next) {
    phase = next;
    phaseTime = 0;
    phaseFrame = Time::frameCount();
}

void DemoAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    if (phase == Phase::Opening || phase == Phase::Showing || phase == Phase::Closing) {
        // One ad at a time: the next load starts once this one is closed.
        loadAfterClose = true;
        return;
    }
    // Asking again for the unit already loading or ready neither restarts the delay nor uses up a
    // draw.
    if ((phase == Phase::Loading || phase == Phase::Ready) && unit == adUnitId) return;
    ++loads;
    unit = adUnitId;
    // Settled now and reported when the delay is over. Before initialisation the load fails
    // without a draw, so loadScript keeps its entry.
    loadFails = !initialized || !Draw(loadScript, config.fillRate);
    Enter(Phase::Loading);
}

bool DemoAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    return initialized && phase == Phase::Ready && unit == adUnitId && !adUnitId.empty();
}

void DemoAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
    if (phase == Phase::Opening || phase == Phase::Showing || phase == Phase::Closing) {
        Log::Warning("DemoAdNetwork: an ad is already on screen");
        return;
    }
    const bool ready = IsRewardedAdReady(adUnitId);
    // An ad that isn't ready still goes through Opening, so its failure arrives as an event from
    // Tick and not inside this call. displayScript is left untouched then.
    displayFails = !ready || !Draw(displayScript, 1.0f - config.displayFailRate);
    unit = adUnitId;
    rewarded = false;
    clicked = false;
    Enter(Phase::Opening);
}

void DemoAdNetwork::ShowMediationDebugger() {
    Log::Info(std::string("DemoAdNetwork: initialised ") + (initialized ? "yes" : "no") + ", consent " +
              (hasConsent ? "given" : "not given") + ", unit \"" + unit + "\", ad " +
              (phase == Phase::Ready ? "ready" : "not ready") + ", " + std::to_string(loads) + " loads");
}

float DemoAdNetwork::CountdownLeft() const {
    if (phase != Phase::Showing) return 0;
    return rewarded ? 0.0f : std::max(0.0f, config.countdown - phaseTime);
}

void DemoAdNetwork::Click() {
    if (phase != Phase::Showing || clicked) return;
    clicked = true;
    OnAdClickedEvent.Run(unit, Info());
}

void DemoAdNetwork::Close() {
    if (phase == Phase::Showing) Enter(Phase::Closing);
}

bool DemoAdNetwork::Draw(std::deque<bool>& script, float chance) {
    if (!script.empty()) {
        const bool outcome = script.front();
        script.pop_front();
        return outcome;
    }
    // xorshift32: enough for a fill rate, and independent of the game's random source.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The top 24 bits over 2^24 give a value from 0 up to but not including 1, so a chance of 1
    // succeeds every time and a chance of 0 never does.
    return static_cast<float>(rng >> 8) / 16777216.0f < chance;
}

void DemoAdNetwork::Frame() { Tick(Time::unscaledDeltaTime()); }

void DemoAdNetwork::Tick(float seconds) {
    const int frame = Time::frameCount();
    if (initializing && frame != initFrame) {
        initTime += seconds;
        if (initTime >= config.initDelay) {
            initializing = false;
            initialized = true;
            OnSdkInitializedEvent.Run(AdSdkConfiguration{config.consentDialogState});
        }
    }
    // A load begun by the initialisation handler just above carries this frame's stamp, so it
    // waits here as well.
    if (frame == phaseFrame) return;
    phaseTime += seconds;
    switch (phase) {
        case Phase::Idle:
        case Phase::Ready: break;
        case Phase::Loading:
            if (phaseTime < config.loadDelay) break;
            if (loadFails) {
                // The phase changes before the event runs, so a handler that asks for a new load
                // at once finds the network idle and its request isn't overwritten afterwards.
                Enter(Phase::Idle);
                OnAdLoadFailedEvent.Run(unit, AdErrorInfo{initialized ? 204 : -1,
                                                          initialized ? "No fill" : "SDK not initialised"});
            } else {
                Enter(Phase::Ready);
                OnAdLoadedEvent.Run(unit, Info());
            }
            break;
        case Phase::Opening:
            if (displayFails) {
                Enter(Phase::Idle);
                OnAdDisplayFailedEvent.Run(unit, AdErrorInfo{-23, "Ad failed to display"}, Info());
            } else {
                Enter(Phase::Showing);
                OnAdDisplayedEvent.Run(unit, Info());
            }
            break;
        case Phase::Showing:
            if (!rewarded && phaseTime >= config.countdown) {
                rewarded = true;
                OnAdReceivedRewardEvent.Run(unit, AdReward{"coins", 1}, Info());
                // Closing waits for a later tick, so the reward event comes well before the hidden
                // event.
                break;
            }
            // Nobody can press close: the ad closes itself.
            if (rewarded && presenters == 0) Enter(Phase::Closing);
            break;
        case Phase::Closing: {
            Enter(Phase::Idle);
            // A copy, since a handler may load another unit and change the member while the event
            // is still running.
            const std::string closed = unit;
            OnAdHiddenEvent.Run(closed, Info());
            // A handler that has already started a load has moved the phase out of Idle, and its
            // load stands in place of the remembered one.
            if (loadAfterClose && phase == Phase::Idle) {
                loadAfterClose = false;
                LoadRewardedAd(closed);
            }
            loadAfterClose = false;
            break;
        }
    }
}

}  // namespace engine

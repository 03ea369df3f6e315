/*
 * Replaces the metrics and ad services, so a test can see what the game reported and decide when
 * ad events happen. The scoped holders hand a double to the engine's Install and keep a raw
 * pointer to it, through which the test reaches the installed object. On the ad side the game's
 * calls only record or change state; callbacks run when the test calls a method such as Loaded or
 * Hidden.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Metrics.h"

// Keeps every reported event in memory.
class RecordingMetrics final : public engine::MetricsSdk {
public:
    struct Event {
        std::string name;
        engine::EventParameters parameters;
        bool flushed = false;  // SendEventsBuffer was called right after it
    };
    std::vector<Event> events;

    void ReportEvent(const std::string& name, const engine::EventParameters& parameters) override {
        events.push_back({name, parameters, false});
    }
    void SendEventsBuffer() override {
        // Marks the newest event only: after A, B and a flush, B is flushed and A is not. A flush
        // before the first event leaves no trace.
        if (!events.empty()) events.back().flushed = true;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.name);
        return out;
    }
    // The pointers lead into `events`, so a later ReportEvent can reallocate the vector and leave
    // them dangling; use them before the game runs on.
    std::vector<const Event*> Named(const std::string& name) const {
        std::vector<const Event*> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(&e);
        return out;
    }
    // The parameter's value as text ("7", "true", "Level2"), "" when absent.
    static std::string Param(const Event& e, const std::string& key) {
        const engine::EventValue* v = e.parameters.Find(key);
        if (!v) return "";
        if (const auto* i = std::get_if<int32_t>(v)) return std::to_string(*i);
        if (const auto* b = std::get_if<bool>(v)) return *b ? "true" : "false";
        // Integers and booleans are handled above, so a string is expected here; std::get throws
        // if the variant holds another type.
        return std::get<std::string>(*v);
    }
    static std::vector<std::string> Keys(const Event& e) {
        std::vector<std::string> out;
        for (const auto& [k, v] : e.parameters) out.push_back(k);
        return out;
    }
};

// Installs a recording metrics SDK for a scope.
class ScopedMetrics final {
public:
    ScopedMetrics() {
        auto owned = std::make_unique<RecordingMetrics>();
        // Taken before the move, which leaves `owned` null.
        recording = owned.get();
        previous = engine::MetricsSdk::Install(std::move(owned));
    }
    // Puts back the SDK that was installed before, so nested scopes unwind in order. References to
    // the recorder must not outlive the scope.
    ~ScopedMetrics() { engine::MetricsSdk::Install(std::move(previous)); }
    ScopedMetrics(const ScopedMetrics&) = delete;
    ScopedMetrics& operator=(const ScopedMetrics&) = delete;
    RecordingMetrics* operator->() const { return recording; }
    RecordingMetrics& operator*() const { return *recording; }

private:
    RecordingMetrics* recording = nullptr;
    std::unique_ptr<engine::MetricsSdk> previous;
};

// An ad network the test drives event by event. It records what it is asked.
class FakeAdNetwork final : public engine::AdNetwork {
public:
    bool initialized = false;
    bool ready = false;
    bool consent = false;
    std::string sdkKey;
    std::vector<float> loadTimes;  // game time of every load request
    std::vector<std::string> shownUnits;
    int debuggerOpened = 0;

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    // Only counts the call. IsInitialized stays false until the test calls Initialize, so the time
    // between request and completion can be tested.
    void InitializeSdk() override { ++initializeCalls; }
    bool IsInitialized() const override { return initialized; }
    void SetHasUserConsent(bool c) override { consent = c; }
    void LoadRewardedAd(const std::string&) override { loadTimes.push_back(engine::Time::time()); }
    bool IsRewardedAdReady(const std::string&) const override { return ready; }
    void ShowRewardedAd(const std::string& adUnitId) override {
        shownUnits.push_back(adUnitId);
        // Showing uses up the loaded ad: the next one is ready only after another Loaded().
        ready = false;
    }
    void ShowMediationDebugger() override { ++debuggerOpened; }

    void Initialize(int consentDialogState) {
        // Set before the event runs, so a handler that asks IsInitialized already gets true.
        // Loaded does the same with `ready`.
        initialized = true;
        OnSdkInitializedEvent.Run(engine::AdSdkConfiguration{consentDialogState});
    }
    void Loaded() {
        ready = true;
        OnAdLoadedEvent.Run(unit, {unit, "Fake"});
    }
    // Leaves `ready` as it was, so a failure after Loaded() still reports a ready ad.
    void LoadFailed() { OnAdLoadFailedEvent.Run(unit, {204, "No fill"}); }
    void Displayed() { OnAdDisplayedEvent.Run(unit, {unit, "Fake"}); }
    void Clicked() { OnAdClickedEvent.Run(unit, {unit, "Fake"}); }
    void Rewarded() { OnAdReceivedRewardEvent.Run(unit, {"coins", 1}, {unit, "Fake"}); }
    void Hidden() { OnAdHiddenEvent.Run(unit, {unit, "Fake"}); }
    void DisplayFailed() { OnAdDisplayFailedEvent.Run(unit, {-23, "failed"}, {unit, "Fake"}); }

    int initializeCalls = 0;
    // The ad events from Loaded to DisplayFailed carry this id, whatever unit the game asked for,
    // so a test that depends on the id sets it here.
    std::string unit = "unit";
};

// Installs an ad network for a scope; the demo network comes back after it.
template <class Network>
class ScopedAdNetwork final {
public:
    template <class... A>
    explicit ScopedAdNetwork(A&&... args) {
        auto owned = std::make_unique<Network>(std::forward<A>(args)...);
        // The raw pointer keeps the concrete type, which gives tests the double's own methods as
        // well as the engine's interface.
        network = owned.get();
        previous = engine::AdNetwork::Install(std::move(owned));
    }
    ~ScopedAdNetwork() { engine::AdNetwork::Install(nullptr); }
    ScopedAdNetwork(const ScopedAdNetwork&) = delete;
    ScopedAdNetwork& operator=(const ScopedAdNetwork&) = delete;
    Network* operator->() const { return network; }
    Network& operator*() const { return *network; }

private:
    Network* network = nullptr;
    std::unique_ptr<engine::AdNetwork> previous;
};

/*
 * Holds the one process-wide SDK object: Current() fills the slot with the logging implementation
 * on demand, and Install() swaps it.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<SocialSdk>& Slot() {
    // Never freed, so code that runs during static destruction can still reach the SDK.
    static auto* sdk = new std::unique_ptr<SocialSdk>();
    return *sdk;
}
}  // namespace

SocialSdk& SocialSdk::Current() {
    if (!Slot()) Slot() = std::make_unique<LoggingSocialSdk>();
    return *Slot();
}

// Ownership of the old object passes to the caller, so references taken from Current() die with
// it. Null installs a fresh logging one.
std::unique_ptr<SocialSdk> SocialSdk::Install(std::unique_ptr<SocialSdk> sdk) {
    std::unique_ptr<SocialSdk> previous = std::move(Slot());
    Slot() = sdk ? std::move(sdk) : std::make_unique<LoggingSocialSdk>();
    return previous;
}

void LoggingSocialSdk::Init(Completion onInitComplete, Visibility) {
    Log::Info("Social: init");
    initialized = true;
    if (onInitComplete) onInitComplete();
}

void LoggingSocialSdk::ActivateApp() { Log::Info("Social: app activated"); }

void LoggingSocialSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    Log::Info(std::string("Social: advertiser tracking ") + (enabled ? "on" : "off"));
}

void LoggingSocialSdk::InitializeAudienceNetwork() { Log::Info("Social: audience network initialised"); }

}  // namespace engine

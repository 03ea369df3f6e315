/*
 * Holds the one attribution SDK of the process and supplies a fallback that only writes to the
 * log. Current fills an empty slot on first use; Install swaps the slot's owner and hands the
 * previous one back, so a reference taken earlier from Current lives only as long as that returned
 * pointer.
 */
#include "engine/platform/Attribution.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<AttributionSdk>& Slot() {
    static auto* sdk = new std::unique_ptr<AttributionSdk>();
    return *sdk;
}
}  // namespace

AttributionSdk& AttributionSdk::Current() {
    if (!Slot()) Slot() = std::make_unique<LoggingAttribution>();
    return *Slot();
}

std::unique_ptr<AttributionSdk> AttributionSdk::Install(std::unique_ptr<AttributionSdk> sdk) {
    std::unique_ptr<AttributionSdk> previous = std::move(Slot());
    Slot() = sdk ? std::move(sdk) : std::make_unique<LoggingAttribution>();
    return previous;
}

std::string LoggingAttribution::Masked(const std::string& secret) {
    if (secret.empty()) return "(none)";
    // A key of eight characters or fewer is starred out whole; one of twelve becomes eight stars
    // and its last four.
    const size_t shown = secret.size() > 8 ? 4 : 0;
    return std::string(secret.size() - shown, '*') + secret.substr(secret.size() - shown);
}

void LoggingAttribution::SetIsDebug(bool debug) {
    Log::Info(std::string("Attribution: debug ") + (debug ? "on" : "off"));
}

void LoggingAttribution::InitSdk(const std::string& devKey, const std::string& appId,
                                 const void* conversionDataReceiver) {
    Log::Info("Attribution: init with key " + Masked(devKey) + ", app id \"" + appId + "\", " +
              (conversionDataReceiver ? "with" : "no") + " conversion-data receiver");
}

void LoggingAttribution::StartSdk() { Log::Info("Attribution: started"); }

}  // namespace engine

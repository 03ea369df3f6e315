#pragma once
#include <memory>
#include <string>

namespace engine {

// The install-attribution SDK.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void SetIsDebug(bool debug) = 0;
    // `conversionDataReceiver` is the object that would get conversion data, or null for none.
    virtual void InitSdk(const std::string& devKey, const std::string& appId, const void* conversionDataReceiver) = 0;
    virtual void StartSdk() = 0;

    static AttributionSdk& Current();  // the logging stand-in until another is installed
    static std::unique_ptr<AttributionSdk> Install(std::unique_ptr<AttributionSdk> sdk);
};

// The desktop has no attribution: it logs what it is asked. The key is never logged whole.
class LoggingAttribution final : public AttributionSdk {
public:
    void SetIsDebug(bool debug) override;
    void InitSdk(const std::string& devKey, const std::string& appId, const void* conversionDataReceiver) override;
    void StartSdk() override;

    static std::string Masked(const std::string& secret);  // all but the last four characters hidden
};

}  // namespace engine

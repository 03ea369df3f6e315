#pragma once
#include <functional>
#include <memory>

namespace engine {

// The social/app-events SDK and its ad network.
class SocialSdk {
public:
    using Completion = std::function<void()>;
    using Visibility = std::function<void(bool gameShown)>;  // the SDK uncovers (true) or covers the game

    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(Completion onInitComplete, Visibility onHideUnity) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void InitializeAudienceNetwork() = 0;

    static SocialSdk& Current();  // the logging stand-in until another is installed
    static std::unique_ptr<SocialSdk> Install(std::unique_ptr<SocialSdk> sdk);
};

// The desktop's stand-in: it logs what it is asked; initialisation completes at once and it
// never covers the game.
class LoggingSocialSdk final : public SocialSdk {
public:
    bool IsInitialized() const override { return initialized; }
    void Init(Completion onInitComplete, Visibility onHideUnity) override;
    void ActivateApp() override;
    void SetAdvertiserTrackingEnabled(bool enabled) override;
    void InitializeAudienceNetwork() override;

private:
    bool initialized = false;
};

}  // namespace engine

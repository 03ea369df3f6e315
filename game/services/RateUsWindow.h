#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class AbstractSavesDataObject;
class WindowAnimations;

// The rate-us prompt offered at the next-level step: at most three times, a day apart, from
// the third level on, and never again once the player has rated.
class RateUsWindow final : public engine::Component {
public:
    static inline engine::Handle<RateUsWindow> Instance;

    engine::Handle<engine::GameObject> raycastBlocker;
    engine::Handle<WindowAnimations> windowAnimation;  // scales the window in and out
    engine::Handle<engine::GameObject> tipGM;
    engine::Handle<engine::Transform> star5Animation;  // the stars' row, shaken with the hint
    engine::Handle<engine::Button> rateButton;
    engine::Handle<engine::Button> closeButton;
    std::array<engine::Handle<engine::Image>, 5> starsImages;  // left to right
    int32_t starsCount = 0;
    engine::Color defaultStarColor{0.4f, 0.4f, 0.45f, 1};  // taken from the first star at creation
    std::function<void()> onCloseAction;

    // Reports a rating with its stars; the analytics events connect here.
    static inline std::function<void(int32_t)> OnRateUsPressed;

    void Awake() override;

    bool ShowRateUsWindow(std::function<void()> callback);
    bool ShowRateUsWindow() const;  // the rules alone
    void StarWasPressed(int32_t starIndex);
    void RateUsButtonPressed();
    void CloseRateUsWindow();
    void SetShowRateWindowFalse();

    // The stored time: UTC ticks of 100 ns since 0001-01-01 in bits 0-61, bit 63 marking local.
    static std::string ToTickText(engine::Clock::TimePoint t);
    static std::optional<engine::Clock::TimePoint> FromTickText(const std::string& text);

private:
    static AbstractSavesDataObject* Saves();
};

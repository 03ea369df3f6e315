/*
 * Decides whether the rating prompt may appear, shows it and handles the player's answer. The
 * const ShowRateUsWindow checks the saved preferences and the level number; the other overload
 * opens the window, records the showing and keeps the caller's callback. StarWasPressed sets the
 * count that RateUsButtonPressed acts on, and CloseRateUsWindow hides the window and runs the
 * callback.
 */
#include "game/services/RateUsWindow.h"

#include <charconv>
#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/OpenAddress.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/Links.h"

namespace {

// Ticks between 0001-01-01 and 1970-01-01.
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kLocalBit = uint64_t{1} << 63;

}  // namespace

AbstractSavesDataObject* RateUsWindow::Saves() {
    return GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
}

void RateUsWindow::Awake() {
    Instance = this;
    // Must be read before a press recolours the first star, since unlit stars go back to this
    // colour.
    if (starsImages[0]) defaultStarColor = starsImages[0]->color;
}

// Microseconds times ten are ticks. Bit 63 is the sign bit, so the stored number is negative:
// 1970-01-01 becomes -8602016068854775808.
std::string RateUsWindow::ToTickText(engine::Clock::TimePoint t) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    const uint64_t ticks = static_cast<uint64_t>(micros * 10 + kEpochTicks) & kTicksMask;
    return std::to_string(static_cast<int64_t>(ticks | kLocalBit));
}

std::optional<engine::Clock::TimePoint> RateUsWindow::FromTickText(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits 64 bits; trailing characters also make it
    // invalid.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    // Masking drops the two top bits, so the negative number written by ToTickText yields its
    // plain tick count again.
    const auto ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTicksMask);
    return engine::Clock::TimePoint(std::chrono::microseconds((ticks - kEpochTicks) / 10));
}

bool RateUsWindow::ShowRateUsWindow() const {
    AbstractSavesDataObject* saves = Saves();
    if (!saves) return false;
    if (saves->GetPref(Prefs::HideRateUsWindow).AsBool()) return false;
    // The count is read before this showing is added, so 0, 1 and 2 pass, which allows three
    // showings.
    if (saves->GetPref(Prefs::RateUsWindowShowTimes).AsInt() > 2) return false;
    if (GameManager::currentLevelNumber <= 2) return false;
    const std::string last = saves->GetPref(Prefs::PreviousRateUsWindowShowTime).AsString();
    // The text NULL counts as no earlier showing, just like an empty one.
    if (last.empty() || last == "NULL") return true;
    auto shown = FromTickText(last);
    if (!shown) {
        engine::Log::Warning("RateUsWindow: PreviousRateUsWindowShowTime \"" + last + "\" is no time, taken as never shown");
        return true;
    }
    return engine::Clock::Now() - *shown >= std::chrono::hours(24);
}

// On false the callback is neither kept nor run, so the caller has to carry on by itself.
bool RateUsWindow::ShowRateUsWindow(std::function<void()> callback) {
    if (!ShowRateUsWindow()) return false;
    if (raycastBlocker) raycastBlocker->SetActive(true);
    if (windowAnimation) windowAnimation->ShowWindow();
    if (rateButton) rateButton->interactable = true;
    if (closeButton) closeButton->interactable = true;
    AbstractSavesDataObject* saves = Saves();
    // Saves() is not null here, because the rules above return false without it. The showing is
    // recorded on opening, so it counts even if the player does not rate.
    saves->SetPref(Prefs::PreviousRateUsWindowShowTime, ToTickText(engine::Clock::Now()));
    saves->AddToPref(Prefs::RateUsWindowShowTimes, int32_t{1});
    onCloseAction = std::move(callback);
    return true;
}

void RateUsWindow::StarWasPressed(int32_t starIndex) {
    starsCount = starIndex;
    if (tipGM) tipGM->SetActive(false);
    // starIndex is a count, not an array index: 3 lights the images 0, 1 and 2 and resets the
    // other two.
    for (size_t i = 0; i < starsImages.size(); ++i)
        if (starsImages[i])
            starsImages[i]->color = static_cast<int32_t>(i) < starIndex ? engine::Color{1, 1, 1, 1} : defaultStarColor;
}

void RateUsWindow::RateUsButtonPressed() {
    if (starsCount == 0) {
        if (tipGM) tipGM->SetActive(true);
        if (star5Animation) {
            // Ends a shake still running and restores full size, so quick repeated presses do not
            // start from a half-scaled row.
            engine::Tweens::Kill(star5Animation.get());
            star5Animation->SetLocalScale(engine::Vector3(1));
            engine::Tweens::DOPunchScale(*star5Animation, {0.2f, 0.2f, 0}, 0.4f);
        }
        return;
    }
    const std::string& platform = engine::Application::platform;
    if (platform == "android" || platform == "editor") {
        if (starsCount == 5) engine::OpenAddress::Open(Links::androidStore);
    } else if (platform == "ios") {
        if (Links::iosStore.empty())
            engine::Log::Warning("RateUsWindow: no App Store link set");
        else
            engine::OpenAddress::Open(Links::iosStore);
    } else {
        if (OnRateUsPressed) OnRateUsPressed(starsCount);
        return;
    }
    // Saved before closing, because closing runs the callback, and code called from there should
    // already find the prompt switched off.
    SetShowRateWindowFalse();
    CloseRateUsWindow();
    if (OnRateUsPressed) OnRateUsPressed(starsCount);
}

void RateUsWindow::CloseRateUsWindow() {
    if (rateButton) rateButton->interactable = false;
    if (closeButton) closeButton->interactable = false;
    if (raycastBlocker) raycastBlocker->SetActive(false);
    if (windowAnimation) windowAnimation->HideWindow(true);
    if (onCloseAction) {
        // Moved out and cleared before the call, so it runs once and a callback that opens the
        // window again can set a new one.
        auto action = std::move(onCloseAction);
        onCloseAction = nullptr;
        action();
    }
}

void RateUsWindow::SetShowRateWindowFalse() {
    if (AbstractSavesDataObject* saves = Saves()) saves->SetPref(Prefs::HideRateUsWindow, true);
}

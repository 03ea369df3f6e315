#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The calendar clock: the one place the game learns the date. Game time (Time) is for
// everything that runs; this is only for rules that span real days. Tests inject a clock.
class Clock final {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static void SetOverride(std::function<TimePoint()> now);  // empty: the system clock

    static int LocalDayOfMonth(TimePoint t);  // 1 to 31
    // "YYYY-MM-DD HH:MM:SS" in local time, and back; nothing for text that is not that form.
    static std::string LocalText(TimePoint t);
    static std::optional<TimePoint> ParseLocalText(const std::string& text);
    // A local calendar time as an instant (for tests and authored dates).
    static TimePoint FromLocal(int year, int month, int day, int hour, int minute, int second);
};

}  // namespace engine

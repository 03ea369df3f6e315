/*
 * Reads the wall clock, or a replacement function when one is set, and converts between instants
 * and local calendar time. Both directions go through the C library's local time zone, so the same
 * text can mean another instant on another machine.
 */
#include "engine/platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {
std::function<Clock::TimePoint()>& Override() {
    static std::function<Clock::TimePoint()> now;
    return now;
}

std::tm LocalTm(Clock::TimePoint t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}
}  // namespace

Clock::TimePoint Clock::Now() {
    if (Override()) return Override()();
    return std::chrono::system_clock::now();
}

void Clock::SetOverride(std::function<TimePoint()> now) { Override() = std::move(now); }

int Clock::LocalDayOfMonth(TimePoint t) { return LocalTm(t).tm_mday; }

std::string Clock::LocalText(TimePoint t) {
    const std::tm tm = LocalTm(t);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<Clock::TimePoint> Clock::ParseLocalText(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The extra %c catches trailing characters: a plain date and time fills six fields, while one
    // more character makes seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1) return std::nullopt;
    return FromLocal(y, mo, d, h, mi, s);
}

Clock::TimePoint Clock::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date; 0 would
    // put summer times an hour off.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace engine

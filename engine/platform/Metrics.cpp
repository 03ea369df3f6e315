/*
 * Collects an event's parameters, turns them into one line of JSON and appends it to a file in the
 * data folder. Game code reaches the installed SDK through MetricsSdk::Current, which creates the
 * file sink if nothing was installed. For each event the sink asks for the folder and the time,
 * builds the line in a buffer it keeps, then opens, writes and closes the file. EventParameters
 * reuses its old entries in the same spirit: clearing it only resets a count, and later keys
 * overwrite what lies beyond that count.
 */
#include "engine/platform/Metrics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace engine {

namespace {
// Never destroyed, like the other platform services: nothing at exit may find it gone.
std::unique_ptr<MetricsSdk>& Slot() {
    static auto* sdk = new std::unique_ptr<MetricsSdk>();
    return *sdk;
}
}  // namespace

void EventParameters::Set(std::string_view key, const char* value) {
    for (size_t i = 0; i < used; ++i)
        if (items[i].first == key) {
            // Written into the string already there: a short text keeps its room.
            if (auto* text = std::get_if<std::string>(&items[i].second))
                text->assign(value);
            else
                items[i].second = std::string(value);
            return;
        }
    // An entry beyond the used ones is left from before Clear. If it held a string, both its texts
    // are overwritten in place; if it held a number or a boolean, Put below replaces the value.
    if (used < items.size() && std::holds_alternative<std::string>(items[used].second)) {
        items[used].first.assign(key);
        std::get<std::string>(items[used].second).assign(value);
        ++used;
        return;
    }
    Put(key, EventValue(std::string(value)));
}

// Entries beyond the used count are stale and not searched. The pointer leads into the vector, so
// setting another key may invalidate it.
const EventValue* EventParameters::Find(std::string_view key) const {
    for (size_t i = 0; i < used; ++i)
        if (items[i].first == key) return &items[i].second;
    return nullptr;
}

// A key set again keeps its place: after a, b, a the order is still a, b, with the newer value for
// a.
void EventParameters::Put(std::string_view key, EventValue value) {
    for (size_t i = 0; i < used; ++i)
        if (items[i].first == key) {
            items[i].second = std::move(value);
            return;
        }
    if (used < items.size()) {
        items[used].first.assign(key);  // the old key's room
        items[used].second = std::move(value);
    } else {
        items.emplace_back(std::string(key), std::move(value));
    }
    ++used;
}

MetricsSdk& MetricsSdk::Current() {
    if (!Slot()) Slot() = std::make_unique<JsonlMetricsSink>();
    return *Slot();
}

// The caller owns the returned SDK. It is null if neither Current nor Install has run before.
std::unique_ptr<MetricsSdk> MetricsSdk::Install(std::unique_ptr<MetricsSdk> sdk) {
    std::unique_ptr<MetricsSdk> previous = std::move(Slot());
    Slot() = sdk ? std::move(sdk) : std::make_unique<JsonlMetricsSink>();
    return previous;
}

JsonlMetricsSink::JsonlMetricsSink(Clock clock) : now(std::move(clock)) {
    if (!now) now = [] { return std::chrono::system_clock::now(); };
}

size_t JsonlMetricsSink::WriteLocalTime(std::chrono::system_clock::time_point t, char (&out)[64]) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // Whole minutes east of UTC. The sign is printed apart from the digits, since -30 / 60 is 0
    // and would lose it: -12600 seconds become -210 minutes, then "-03:30".
    const long offset = local.tm_gmtoff / 60;
    const long absOffset = offset < 0 ? -offset : offset;
    const int n = std::snprintf(out, sizeof out, "%s.%03d%c%02ld:%02ld", date,
                                static_cast<int>(ms < 0 ? ms + 1000 : ms), offset < 0 ? '-' : '+', absOffset / 60,
                                absOffset % 60);
    // snprintf returns the length it wanted to write, which can exceed the buffer, so it is capped
    // at what fits before the terminator.
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof out - 1);
}

std::string JsonlMetricsSink::LocalTime(std::chrono::system_clock::time_point t) {
    char out[64];
    return std::string(out, WriteLocalTime(t, out));
}

namespace {

// A JSON string: quotes, backslashes and control characters escaped; a byte that is not part of
// valid UTF-8 becomes U+FFFD, so one bad byte in a level name does not lose the whole event.
void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        char u[8];
                        std::snprintf(u, sizeof u, "\\u%04x", c);
                        out += u;
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // The length a lead byte announces and the range its first follower must fall in.
        size_t length = 0;
        // The narrower ranges keep out what UTF-8 forbids: overlong forms after E0 and F0,
        // surrogates after ED, and code points above U+10FFFF after F4. C0, C1 and F5 upwards
        // match no branch, so length stays 0.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) length = 3, low = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) length = 3;
        else if (c == 0xED) length = 3, high = 0x9F;
        else if (c >= 0xEE && c <= 0xEF) length = 3;
        else if (c == 0xF0) length = 4, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) length = 4, high = 0x8F;
        // Counts the bytes accepted so far, the lead included; 0 means the lead itself is bad.
        size_t good = length == 0 ? 0 : 1;
        while (good > 0 && good < length && i + good < text.size()) {
            const auto f = static_cast<unsigned char>(text[i + good]);
            if (f < (good == 1 ? low : 0x80) || f > (good == 1 ? high : 0xBF)) break;
            ++good;
        }
        if (length > 0 && good == length) {
            out.append(text.data() + i, length);
            i += length;
        } else {
            // A bad lead byte is dropped; a sequence cut short is dropped up to the byte that broke it.
            out += kReplacement;
            // For E2 82 41, good stops at 2: one U+FFFD replaces E2 82, and the 41 is read next as
            // a plain "A".
            i += good == 0 ? 1 : good;
        }
    }
    out += '"';
}

}  // namespace

void JsonlMetricsSink::AppendLine(std::string& out, std::string_view name, const EventParameters& parameters,
                                  std::string_view time) {
    out += "{\"name\":";
    AppendJsonString(out, name);
    out += ",\"parameters\":{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        if (const auto* n = std::get_if<int32_t>(&value)) {
            char digits[16];
            // The longest value, -2147483648, has 11 characters, so the conversion always fits.
            const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *n);
            out.append(digits, end);
        } else if (const auto* b = std::get_if<bool>(&value)) {
            out += *b ? "true" : "false";
        } else {
            AppendJsonString(out, std::get<std::string>(value));
        }
    }
    out += "},\"time\":";
    AppendJsonString(out, time);
    out += "}\n";
}

std::string JsonlMetricsSink::Line(const std::string& name, const EventParameters& parameters,
                                   const std::string& time) {
    std::string out;
    AppendLine(out, name, parameters, time);
    return out;
}

void JsonlMetricsSink::ReportEvent(const std::string& name, const EventParameters& parameters) {
    DataFolder::Path(path);
    path += '/';
    path += kFileName;
    char time[64];
    const size_t timeLength = WriteLocalTime(now(), time);
    // Keeps the capacity, so later lines of similar length need no new memory.
    line.clear();
    AppendLine(line, name, parameters, std::string_view(time, timeLength));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const ssize_t written = ::write(fd, line.data(), line.size());
        // A short write sets no errno, so it is reported as a full disk.
        if (written != static_cast<ssize_t>(line.size())) error = written < 0 ? errno : ENOSPC;
        ::close(fd);
    }
    if (error == 0) {
        // A success re-arms the warning: if the same path fails again later, it is logged again.
        failedPath.clear();
        return;
    }
    if (failedPath != path) Log::Warning("Analytics: cannot write " + path + ": " + std::strerror(error));
    failedPath = path;
}

}  // namespace engine

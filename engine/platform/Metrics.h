#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A parameter of an analytics event: a 32-bit integer, a boolean or a string.
using EventValue = std::variant<int32_t, bool, std::string>;

// A flat parameter set that keeps the order in which keys were first set. Cleared, it keeps its
// entries' room, so an event built again with the same keys allocates nothing.
class EventParameters final {
public:
    EventParameters() { items.reserve(8); }  // as many as an event sets: the first of each needs no growth
    void Set(std::string_view key, int32_t value) { Put(key, EventValue(value)); }
    void Set(std::string_view key, bool value) { Put(key, EventValue(value)); }
    void Set(std::string_view key, std::string value) { Put(key, EventValue(std::move(value))); }
    void Set(std::string_view key, const char* value);
    void Clear() { used = 0; }
    bool Empty() const { return used == 0; }
    size_t Size() const { return used; }
    const EventValue* Find(std::string_view key) const;

    auto begin() const { return items.begin(); }
    auto end() const { return items.begin() + static_cast<std::ptrdiff_t>(used); }

private:
    void Put(std::string_view key, EventValue value);
    std::vector<std::pair<std::string, EventValue>> items;  // the first `used` are set
    size_t used = 0;
};

// The app-metrics SDK: named events with flat parameters.
class MetricsSdk {
public:
    virtual ~MetricsSdk() = default;
    virtual void ReportEvent(const std::string& name, const EventParameters& parameters) = 0;
    virtual void SendEventsBuffer() = 0;  // deliver what is buffered now

    // The SDK the game reports to; the desktop sink until another is installed.
    static MetricsSdk& Current();
    // Installs an SDK (null puts a desktop sink back) and returns the previous one.
    static std::unique_ptr<MetricsSdk> Install(std::unique_ptr<MetricsSdk> sdk);
};

// The desktop's metrics: every event becomes one JSON object on its own line,
//   {"name":"level_start","parameters":{"level_number":3,...},"time":"2026-12-24T01:02:03.456+01:00"}
// appended to "analytics.jsonl" in the data folder (the folder current at each event). The time is
// the local wall-clock time of the report. Each line goes out in one append, so a crash leaves at
// most a broken last line (readers skip it); a file that cannot be written is logged once and the
// events are dropped.
class JsonlMetricsSink final : public MetricsSdk {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonlMetricsSink(Clock clock = {});
    void ReportEvent(const std::string& name, const EventParameters& parameters) override;
    void SendEventsBuffer() override {}  // every event is written as it comes

    static std::string Line(const std::string& name, const EventParameters& parameters, const std::string& time);
    static std::string LocalTime(std::chrono::system_clock::time_point t);  // ISO 8601 with offset

private:
    // Appends the event's line to `out`; `time` as LocalTime writes it.
    static void AppendLine(std::string& out, std::string_view name, const EventParameters& parameters,
                           std::string_view time);
    static size_t WriteLocalTime(std::chrono::system_clock::time_point t, char (&out)[64]);
    Clock now;
    std::string path, line;  // kept for their room: an event allocates nothing once warm
    std::string failedPath;  // the last path that could not be written, so it is logged once
};

}  // namespace engine

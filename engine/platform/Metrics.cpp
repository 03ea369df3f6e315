#include "engine/platform/Metrics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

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

const EventValue* EventParameters::Find(const std::string& key) const {
    for (const auto& [k, v] : items)
        if (k == key) return &v;
    return nullptr;
}

void EventParameters::Put(const std::string& key, EventValue value) {
    for (auto& [k, v] : items)
        if (k == key) {
            v = std::move(value);
            return;
        }
    items.emplace_back(key, std::move(value));
}

MetricsSdk& MetricsSdk::Current() {
    if (!Slot()) Slot() = std::make_unique<JsonlMetricsSink>();
    return *Slot();
}

std::unique_ptr<MetricsSdk> MetricsSdk::Install(std::unique_ptr<MetricsSdk> sdk) {
    std::unique_ptr<MetricsSdk> previous = std::move(Slot());
    Slot() = sdk ? std::move(sdk) : std::make_unique<JsonlMetricsSink>();
    return previous;
}

JsonlMetricsSink::JsonlMetricsSink(Clock clock) : now(std::move(clock)) {
    if (!now) now = [] { return std::chrono::system_clock::now(); };
}

std::string JsonlMetricsSink::LocalTime(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff / 60;
    const long absOffset = offset < 0 ? -offset : offset;
    char out[64];
    std::snprintf(out, sizeof out, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(ms < 0 ? ms + 1000 : ms),
                  offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
    return out;
}

std::string JsonlMetricsSink::Line(const std::string& name, const EventParameters& parameters,
                                   const std::string& time) {
    nlohmann::ordered_json j;
    j["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& entry : parameters)
        std::visit([&params, &entry](const auto& v) { params[entry.first] = v; }, entry.second);
    j["parameters"] = std::move(params);
    j["time"] = time;
    // Replacement keeps one bad byte in a level name from losing the whole event.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void JsonlMetricsSink::ReportEvent(const std::string& name, const EventParameters& parameters) {
    const std::string path = DataFolder::Path() + "/" + kFileName;
    const std::string line = Line(name, parameters, LocalTime(now()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const ssize_t written = ::write(fd, line.data(), line.size());
        if (written != static_cast<ssize_t>(line.size())) error = written < 0 ? errno : ENOSPC;
        ::close(fd);
    }
    if (error == 0) {
        failedPath.clear();
        return;
    }
    if (failedPath != path) Log::Warning("Analytics: cannot write " + path + ": " + std::strerror(error));
    failedPath = path;
}

}  // namespace engine

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Metrics.h"
#include "tests/engine/platform/TempDataFolder.h"

namespace {

using engine::EventParameters;
using engine::JsonlMetricsSink;

class UtcZone {
public:
    UtcZone() {
        const char* tz = std::getenv("TZ");
        if (tz) saved = tz, had = true;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved;
    bool had = false;
};

std::chrono::system_clock::time_point At(std::time_t seconds, int ms) {
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(ms);
}

TEST(JsonlMetricsSink, AppendsOneObjectPerEventWithOrderedTypedParameters) {
    UtcZone utc;
    TempDataFolder folder;
    JsonlMetricsSink sink([] { return At(1798075394, 45); });  // 2026-12-24 01:23:14.045 UTC
    EventParameters p;
    p.Set("level_number", 3);
    p.Set("level_name", "Level4");
    p.Set("level_random", false);
    p.Set("level_number", 4);  // a key set again keeps its place
    sink.ReportEvent("level_start", p);
    sink.ReportEvent("rate_us_pressed", EventParameters{});

    const auto text = engine::ReadFile(folder.File("analytics.jsonl"));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "{\"name\":\"level_start\",\"parameters\":{\"level_number\":4,\"level_name\":\"Level4\","
              "\"level_random\":false},\"time\":\"2026-12-24T01:23:14.045+00:00\"}\n"
              "{\"name\":\"rate_us_pressed\",\"parameters\":{},\"time\":\"2026-12-24T01:23:14.045+00:00\"}\n");
}

TEST(JsonlMetricsSink, LocalTimeCarriesTheZoneOffset) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "EST5", 1);
    tzset();
    const std::string text = JsonlMetricsSink::LocalTime(At(1798075394, 999));
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(text, "2026-12-23T20:23:14.999-05:00");
}

TEST(JsonlMetricsSink, TextThatIsNotUtf8StillMakesAValidLine) {
    const std::string line = JsonlMetricsSink::Line("level_start", [] {
        EventParameters p;
        p.Set("level_name", std::string("Lev\xff" "el"));
        return p;
    }(), "t");
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["parameters"]["level_name"].get<std::string>().substr(0, 3), "Lev");
}

TEST(JsonlMetricsSink, AnUnwritableFolderIsLoggedOnceAndEventsAreDropped) {
    TempDataFolder folder;
    ASSERT_EQ(mkdir(folder.File("analytics.jsonl").c_str(), 0755), 0);  // a folder where the file should be
    JsonlMetricsSink sink;
    engine::LogCapture log;
    sink.ReportEvent("level_start", {});
    sink.ReportEvent("level_finish", {});
    int warnings = 0;
    for (const auto& l : log.Lines()) warnings += l.level == engine::LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

}  // namespace

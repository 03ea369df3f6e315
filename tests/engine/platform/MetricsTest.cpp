/*
 * Checks the JSON event log: the exact bytes that reported events leave in analytics.jsonl, how
 * times and text are written, and what happens when the file cannot be opened. Some tests report
 * through a sink after TempDataFolder has redirected the data folder; others call the static Line
 * and LocalTime directly and touch no file. Time text depends on the process-wide TZ variable, so
 * the tests that compare real times set the zone first and put it back afterwards.
 */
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

// Holds the process in UTC for its lifetime. Local times then carry the offset +00:00 whatever
// zone the machine is in.
class UtcZone {
public:
    UtcZone() {
        const char* tz = std::getenv("TZ");
        // The text is copied because setenv may invalidate the pointer getenv returned. The flag
        // tells a variable that was unset from one set to an empty string, so the destructor can
        // restore either.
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
    // A POSIX zone five hours behind UTC with no daylight rule, so no zone database is needed.
    // 01:23:14 UTC on the 24th becomes 20:23:14 on the 23rd, which also tests the change of date.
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
        // The literal is split because a hex escape takes in each hex digit that follows, and the
        // "e" would become part of it.
        p.Set("level_name", std::string("Lev\xff" "el"));
        return p;
    }(), "t");
    // With exceptions turned off, a parse failure comes back as a discarded value, which the next
    // line can test.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["parameters"]["level_name"].get<std::string>().substr(0, 3), "Lev");
}

// The line is written by hand; it must read as a JSON library writes it, bad bytes and all.
TEST(JsonlMetricsSink, TextIsEscapedAsAJsonLibraryDumpsIt) {
    const std::string cases[] = {
        "Level4",
        "quote\" back\\ slash/",
        "ctl\b\f\n\r\t\x01\x1f\x7f",
        "\xd0\xa3\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb5\xd0\xbd\xd1\x8c \xe2\x82\xac \xf0\x9f\x8f\xb9",  // Cyrillic, euro, emoji
        "Lev\xff" "el",
        "cut\xe2\x82",              // a sequence cut short at the end
        "cut\xe2\x82" "x",          // and one broken by a plain byte
        "\xc0\xaf \xe0\x80\xaf",    // overlong forms
        "\xed\xa0\x80 \xf4\x90\x80\x80 \xf5",  // a surrogate, past U+10FFFF, a byte never used
        "\x80\xbf lone followers",
    };
    for (const std::string& text : cases) {
        EventParameters p;
        p.Set("text", text);
        p.Set(text, 1);  // keys too
        nlohmann::ordered_json j;
        j["name"] = text;
        j["parameters"] = nlohmann::ordered_json::object();
        j["parameters"]["text"] = text;
        j["parameters"][text] = 1;
        j["time"] = "t";
        // An indent of -1 gives the compact one-line form, and false leaves non-ASCII characters
        // as UTF-8. The replace handler puts U+FFFD where bytes are invalid; the default handler
        // would throw on them.
        const std::string expected = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        EXPECT_EQ(JsonlMetricsSink::Line(text, p, "t"), expected) << text;
    }
}

TEST(EventParameters, AClearedSetIsBuiltAgainFromNothing) {
    EventParameters p;
    p.Set("a", 1);
    p.Set("levels_completed_in_a_row", "long text that needs the heap");
    p.Set("c", true);
    p.Clear();
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Find("a"), nullptr);
    p.Set("levels_completed_in_a_row", 7);  // the old string slot now holds a number
    p.Set("b", "x");
    p.Set("b", "y");
    // Three Set calls leave two entries, because the second "b" overwrites the first.
    ASSERT_EQ(p.Size(), 2u);
    EXPECT_EQ(JsonlMetricsSink::Line("e", p, "t"),
              "{\"name\":\"e\",\"parameters\":{\"levels_completed_in_a_row\":7,\"b\":\"y\"},\"time\":\"t\"}\n");
}

TEST(JsonlMetricsSink, AnUnwritableFolderIsLoggedOnceAndEventsAreDropped) {
    TempDataFolder folder;
    ASSERT_EQ(mkdir(folder.File("analytics.jsonl").c_str(), 0755), 0);  // a folder where the file should be
    JsonlMetricsSink sink;
    engine::LogCapture log;
    sink.ReportEvent("level_start", {});
    sink.ReportEvent("level_finish", {});
    int warnings = 0;
    // Only warnings are counted, so lines of other levels do not affect the result. Both events
    // fail, yet one warning is expected.
    for (const auto& l : log.Lines()) warnings += l.level == engine::LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

}  // namespace

/*
 * Builds small event logs as text, one JSON object to a line, and checks the report made from
 * them: totals per level, the printed table and the SVG chart. The order of the joined lines is
 * part of the input, because an ad event names no level and is counted for the level started last
 * before it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/services/AnalyticsReport.h"

namespace {

// The quote just before the raw string's end opens the JSON value. The name goes in unescaped, so
// it must not contain quotes or backslashes.
std::string Start(const std::string& level) {
    return R"({"name":"level_start","parameters":{"level_number":1,"level_name":")" + level +
           R"(","level_count":1,"level_random":false},"time":"t"})" "\n";
}
std::string Finish(const std::string& level, const std::string& result, int time) {
    return R"({"name":"level_finish","parameters":{"level_name":")" + level + R"(","result":")" + result +
           R"(","time":)" + std::to_string(time) + R"(},"time":"t"})" "\n";
}
const std::string kAd = R"({"name":"video_ads_started","parameters":{"ad_type":"rewarded","placement":"GET_BONUS","result":"start","connection":true},"time":"t"})" "\n";

TEST(AnalyticsReport, CountsTriesResultsTimesAndAdsPerLevelInPlayOrder) {
    // The first ad comes before a level has started and counts as outside. One follows Level1 and
    // two follow the second try of Level2.
    const std::string text = kAd + Start("Level1") + Finish("Level1", "win", 40) + kAd + Start("Level2") +
                             Finish("Level2", "lose", 30) + Start("Level2") + Finish("Level2", "win", 50) + kAd +
                             kAd + Start("Level3");
    const AnalyticsReport r = AnalyticsReport::FromJsonl(text, "a.jsonl");
    ASSERT_EQ(r.levels.size(), 3u);
    EXPECT_EQ(r.levels[0].name, "Level1");
    EXPECT_EQ(r.levels[1].name, "Level2");
    const auto& two = r.levels[1];
    EXPECT_EQ(two.starts, 2);
    EXPECT_EQ(two.wins, 1);
    EXPECT_EQ(two.losses, 1);
    // One win in two finished tries. The mean below is (30 + 50) / 2 = 40.
    EXPECT_DOUBLE_EQ(two.WinRate(), 0.5);
    EXPECT_DOUBLE_EQ(two.MeanSeconds(), 40);
    EXPECT_EQ(two.adsShown, 2);  // shown after its win, before the next level started
    EXPECT_EQ(r.levels[0].adsShown, 1);
    EXPECT_EQ(r.adsOutsideLevels, 1);
    EXPECT_EQ(r.levels[2].Finished(), 0);
    const std::string table = r.Table();
    EXPECT_NE(table.find("Level2              2     1       1       50%     40.0 s          2"), std::string::npos)
        << table;
    // Level3 was started but not finished, so the table prints dashes where a rate or mean would
    // divide by zero.
    EXPECT_NE(table.find("Level3              1     0       0         -          -          0"), std::string::npos)
        << table;
}

TEST(AnalyticsReport, BrokenLinesAreSkippedWithALogLine) {
    const std::string text = Start("Level1") + "not json\n" + R"({"parameters":{}})" "\n" + "\n" +
                             Finish("Level1", "win", 12) + R"({"name":"level_finish","parameters":{"level_na)";
    engine::LogCapture log;
    const AnalyticsReport r = AnalyticsReport::FromJsonl(text, "a.jsonl");
    EXPECT_EQ(r.skippedLines, 3);
    EXPECT_EQ(r.events, 2);
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(r.levels[0].wins, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a.jsonl line 2: not an analytics event, skipped"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a.jsonl line 6: not an analytics event, skipped"));
}

TEST(AnalyticsReport, ChartHasABarPerLevelScaledToItsWinRateAndEscapedNames) {
    const std::string text = Start("A") + Finish("A", "win", 1) + Start("<B&>") + Finish("<B&>", "lose", 1) +
                             Start("<B&>") + Finish("<B&>", "win", 1) + Start("<B&>") + Finish("<B&>", "win", 1) +
                             Start("<B&>") + Finish("<B&>", "lose", 1);
    const std::string svg = AnalyticsReport::FromJsonl(text, "a").WinRateSvg();
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    // Bars scale to a plot height of 220: one win of one fills it, and two of four give 110.
    EXPECT_NE(svg.find("height=\"220\" rx"), std::string::npos);  // 100 %: the full plot height
    EXPECT_NE(svg.find("height=\"110\" rx"), std::string::npos);  // 2 of 4
    EXPECT_NE(svg.find("&lt;B&amp;&gt;"), std::string::npos);
    // The raw name must not appear, or it would be read as markup and break the chart.
    EXPECT_EQ(svg.find("<B&>"), std::string::npos);
    EXPECT_NE(svg.find(">50%<"), std::string::npos);
}

TEST(AnalyticsReport, NothingToReport) {
    const AnalyticsReport r = AnalyticsReport::FromJsonl("", "a");
    // Empty input still gives a table with a notice and a properly closed chart.
    EXPECT_NE(r.Table().find("(no level events)"), std::string::npos);
    EXPECT_NE(r.WinRateSvg().find("</svg>"), std::string::npos);
}

}  // namespace

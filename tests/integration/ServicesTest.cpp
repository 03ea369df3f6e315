/*
 * Plays the real game up to a rewarded ad and a won level, then reads back the event log left in
 * the data folder. The log is checked twice: line by line as raw JSON for the order of events, and
 * through AnalyticsReport for the totals of the level. The ad has to run before OnLevelEnd,
 * because the expected tail closes with the level's finish.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/Files.h"
#include "game/flow/GameManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsReport.h"
#include "tests/support/RealGame.h"

namespace {

// A file that can't be read gives an empty list. A line that is not valid JSON stays in the list
// as a discarded value, since parse is told not to throw, so the test can fail on it.
std::vector<nlohmann::json> Events(const std::string& folder) {
    std::vector<nlohmann::json> out;
    const auto text = engine::ReadFile(folder + "/analytics.jsonl");
    if (!text) return out;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

// The shipped game headless: the services object on the demo network, events in the data folder.
TEST(Services, AHeadlessGameWatchesAnAdAndWritesItsEventsToTheDataFolder) {
    RealGame game(1);
    ASSERT_NE(game.StartAt(0), nullptr);
    int frames = 0;
    while (!AnalyticsManager::RewardedIsReady() && frames++ < 300) game.Step();
    ASSERT_TRUE(AnalyticsManager::RewardedIsReady()) << "no ad after " << frames << " frames";

    std::vector<std::string> calls;
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(
        "GET_BONUS", [&] { calls.push_back("reward"); }, [&] { calls.push_back("hid"); });
    for (int f = 0; f < 30 && calls.size() < 2; ++f) game.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"reward", "hid"}));
    GameManager::OnLevelEnd(true);

    std::vector<std::string> names;
    for (const auto& e : Events(game.dataDir.path)) {
        ASSERT_FALSE(e.is_discarded());
        ASSERT_TRUE(e.contains("time"));
        // An event with a result is written as name:result, so level_finish with win becomes
        // "level_finish:win"; one without keeps its bare name.
        names.push_back(e["name"].get<std::string>() +
                        (e["parameters"].contains("result") ? ":" + e["parameters"]["result"].get<std::string>() : ""));
    }
    // The min keeps the start inside a short list: with two names the tail is both of them, and
    // the comparison below fails cleanly.
    const std::vector<std::string> tail(names.end() - std::min<size_t>(names.size(), 4), names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"video_ads_started:start", "video_ads_available:success",
                                              "video_ads_watch:watched", "level_finish:win"}));
    EXPECT_EQ(names.front(), "level_start");

    const auto report = AnalyticsReport::FromJsonl(*engine::ReadFile(game.dataDir.path + "/analytics.jsonl"), "a");
    EXPECT_EQ(report.skippedLines, 0);
    ASSERT_FALSE(report.levels.empty());
    EXPECT_EQ(report.levels.front().name, "Level1");
    EXPECT_EQ(report.levels.front().wins, 1);
    EXPECT_EQ(report.levels.front().adsShown, 1);
}

}  // namespace

/*
 * Turns a log with one JSON event per line into totals per level, then renders those totals as a
 * text table or an SVG bar chart. FromJsonl makes a single pass and finds or creates each level's
 * record through Named. Line order matters, because an ad event is credited to whichever level
 * started last before it. Table and WinRateSvg only read the finished totals and also work on a
 * report without levels.
 */
#include "game/services/AnalyticsReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace {

// Works on the input one character at a time, so the ampersands it writes are not escaped again:
// a<b becomes a&lt;b. Level names need this before they go into the chart as text.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The pattern must hold exactly one conversion for a double; output beyond 63 characters is cut.
// With "%.0f%%", 66.7 gives 67%.
std::string Format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

}  // namespace

// Appends a new level at the end, which keeps levels in order of first appearance. The reference
// holds only until the next call that adds a level, since push_back may move the vector's storage.
AnalyticsReport::Level& AnalyticsReport::Named(const std::string& name) {
    for (Level& l : levels)
        if (l.name == name) return l;
    levels.push_back(Level{name});
    return levels.back();
}

AnalyticsReport AnalyticsReport::FromJsonl(const std::string& text, const std::string& source) {
    AnalyticsReport report;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::string current;  // the level being played, for the ads shown during it
    while (std::getline(lines, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions switched off, malformed text comes back as a discarded value instead of
        // throwing, so one torn line cannot end the pass.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // The object test comes before the key lookups that rely on it. Parameters may be absent,
        // but if present they must be an object, because the code below reads them by key.
        if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string() ||
            (j.contains("parameters") && !j["parameters"].is_object())) {
            engine::Log::Warning(source + " line " + std::to_string(number) + ": not an analytics event, skipped");
            ++report.skippedLines;
            continue;
        }
        ++report.events;
        const std::string name = j["name"];
        const nlohmann::json params = j.value("parameters", nlohmann::json::object());
        // A missing or non-string value reads as empty text, so a level_name given as a number
        // ends up under (unnamed).
        auto textOf = [&params](const char* key) {
            return params.contains(key) && params[key].is_string() ? params[key].get<std::string>() : std::string();
        };
        if (name == "level_start" || name == "level_finish") {
            std::string level = textOf("level_name");
            if (level.empty()) level = "(unnamed)";
            Level& l = report.Named(level);
            if (name == "level_start") {
                ++l.starts;
                // Only a start moves this on. A finish leaves it alone, so an ad shown after the
                // level's end still finds its level.
                current = level;
            } else {
                const std::string result = textOf("result");
                if (result == "win") ++l.wins;
                if (result == "lose") ++l.losses;
                // Time is added only for a win or a loss, the same tries that Finished() counts
                // and MeanSeconds() divides by. A finish with another result changes no total of
                // the level.
                if ((result == "win" || result == "lose") && params.contains("time") && params["time"].is_number())
                    l.seconds += params["time"].get<double>();
            }
        } else if (name == "video_ads_started") {
            // An ad comes between a level's end and the next start (the reward), or during the merge
            // phase: it counts for the level last started.
            if (!current.empty())
                ++report.Named(current).adsShown;
            else
                ++report.adsOutsideLevels;
        }
    }
    return report;
}

std::string AnalyticsReport::Table() const {
    std::string out = "level          starts  wins  losses  win rate  mean time  ads shown\n";
    char row[160];
    for (const Level& l : levels) {
        // The widths match the header line, and names are cut to 14 bytes to keep the columns
        // aligned. The strings made by Format live until the end of this statement, so their
        // c_str() pointers stay valid during the call. A level without finished tries shows dashes
        // instead of a rate of 0%.
        std::snprintf(row, sizeof row, "%-14s %6d %5d %7d  %8s  %9s  %9d\n", l.name.substr(0, 14).c_str(), l.starts,
                      l.wins, l.losses, l.Finished() ? Format("%.0f%%", 100 * l.WinRate()).c_str() : "-",
                      l.Finished() ? Format("%.1f s", l.MeanSeconds()).c_str() : "-", l.adsShown);
        out += row;
    }
    if (levels.empty()) out += "(no level events)\n";
    out += std::to_string(events) + " events";
    if (adsOutsideLevels) out += ", " + std::to_string(adsOutsideLevels) + " ads before any level";
    if (skippedLines) out += ", " + std::to_string(skippedLines) + " lines skipped";
    out += "\n";
    return out;
}

std::string AnalyticsReport::WinRateSvg() const {
    const int bar = 44, gap = 16, left = 56, top = 48, plot = 220, bottom = 64;
    const int n = static_cast<int>(levels.size());
    // Each level takes 60 units, bar plus gap: three levels give 56 + 180 + 16 = 252. An empty
    // report still gets room for one bar.
    const int width = left + std::max(n, 1) * (bar + gap) + gap;
    const int height = top + plot + bottom;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + std::to_string(left) + "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">Win rate by level</text>\n";
    for (int pct = 0; pct <= 100; pct += 25) {
        // SVG's y axis points down, so the height is subtracted from the baseline at 268: 25% lies
        // at 213 and 100% at 48.
        const int y = top + plot - plot * pct / 100;
        svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
               std::to_string(width - gap) + "\" y2=\"" + std::to_string(y) + "\" stroke=\"#dddddd\"/>\n";
        svg += "<text x=\"" + std::to_string(left - 8) + "\" y=\"" + std::to_string(y + 4) +
               "\" text-anchor=\"end\" fill=\"#555555\">" + std::to_string(pct) + "%</text>\n";
    }
    for (int i = 0; i < n; ++i) {
        const Level& l = levels[static_cast<size_t>(i)];
        const int x = left + gap + i * (bar + gap);
        // Adding 0.5 rounds to the nearest unit: two wins in three tries give 146.67, so 147, and
        // the bar's top lies at 268 - 147 = 121.
        const int h = static_cast<int>(plot * l.WinRate() + 0.5);
        const int cx = x + bar / 2;
        // A level that was started but never finished gets no bar; its height is 0, so its dash
        // sits just above the baseline.
        if (l.Finished() > 0)
            svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top + plot - h) + "\" width=\"" +
                   std::to_string(bar) + "\" height=\"" + std::to_string(h) + "\" rx=\"4\" fill=\"#3b82c4\"/>\n";
        svg += "<text x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(top + plot - h - 6) +
               "\" text-anchor=\"middle\">" +
               (l.Finished() ? Format("%.0f%%", 100 * l.WinRate()) : std::string("-")) + "</text>\n";
        svg += "<text x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(top + plot + 18) +
               "\" text-anchor=\"middle\">" + Escaped(l.name) + "</text>\n";
        svg += "<text x=\"" + std::to_string(cx) + "\" y=\"" + std::to_string(top + plot + 34) +
               "\" text-anchor=\"middle\" fill=\"#777777\" font-size=\"10\">" + std::to_string(l.wins) + "/" +
               std::to_string(l.Finished()) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

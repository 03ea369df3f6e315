#pragma once
#include <string>
#include <vector>

// A summary of the analytics events the desktop sink wrote (one JSON object per line): per level
// its starts, wins, losses, mean playing time and rewarded ads shown, and a win-rate chart.
// Lines that are not events (a torn last line after a crash, hand edits) are skipped and counted.
class AnalyticsReport final {
public:
    struct Level {
        std::string name;
        int starts = 0, wins = 0, losses = 0;
        double seconds = 0;  // total playing time of the finished tries
        int adsShown = 0;    // rewarded ads shown while this level was being played
        int Finished() const { return wins + losses; }
        double WinRate() const { return Finished() > 0 ? static_cast<double>(wins) / Finished() : 0.0; }
        double MeanSeconds() const { return Finished() > 0 ? seconds / Finished() : 0.0; }
    };

    std::vector<Level> levels;  // in the order they were first played
    int events = 0;
    int skippedLines = 0;
    int adsOutsideLevels = 0;  // shown before any level had started

    // `source` names the text in the log lines about skipped lines.
    static AnalyticsReport FromJsonl(const std::string& text, const std::string& source);

    std::string Table() const;
    std::string WinRateSvg() const;

private:
    Level& Named(const std::string& name);
};

#pragma once
#include <string>
#include <vector>

// Level start and finish reports. For now each call is recorded so the flow can be checked;
// the metrics sink reports them for real.
class AnalyticsManager final {
public:
    struct LevelReport {
        int levelNumber = 0;
        std::string levelName;
        int levelCount = 0;
        bool levelRandom = false;
        bool result = false;  // finish only
        int time = 0;         // finish only, whole seconds
    };

    static inline std::vector<LevelReport> startReports;
    static inline std::vector<LevelReport> finishReports;

    static void OnLevelStart(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom);
    static void OnLevelFinish(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom,
                              bool result, int time);
};

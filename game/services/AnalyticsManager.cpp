#include "game/services/AnalyticsManager.h"

void AnalyticsManager::OnLevelStart(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom) {
    startReports.push_back({levelNumber, levelName, levelCount, levelRandom, false, 0});
}

void AnalyticsManager::OnLevelFinish(int levelNumber, const std::string& levelName, int levelCount, bool levelRandom,
                                     bool result, int time) {
    finishReports.push_back({levelNumber, levelName, levelCount, levelRandom, result, time});
}

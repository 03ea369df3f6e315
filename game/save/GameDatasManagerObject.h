#pragma once
#include <string>
#include <vector>

class AbstractSavesDataObject;
class GameDataObject;

struct LevelAndGameData {
    int32_t levelID = 0;
    std::string gameData;  // the configuration's asset name
};

// An optional table that picks a configuration by the saved level index ("GameTypes").
class GameDatasManagerObject final {
public:
    std::vector<LevelAndGameData> gameDatas;

    static inline GameDatasManagerObject* Instance = nullptr;
    static inline AbstractSavesDataObject* SavesData = nullptr;
    static inline bool IsNull = false;

    static std::string GetGameDataByLevel();
    static void ResetForTests();
};

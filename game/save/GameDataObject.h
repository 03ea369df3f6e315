#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"

class AbstractSavesDataObject;
class SoundsObject;

// The debug selection of the editor; nothing in the game reads it.
struct DebugLevel {
    int levelID = 0;
    bool isDebugLevel = false;
};

// The main configuration record; loaded from assets and read-only for the game, except that
// GetData gives a configuration without a store the standard one's.
class GameDataObject final {
public:
    struct GDOMain {
        const engine::Template* playerTemplate = nullptr;
        const engine::Template* canvas = nullptr;
        AbstractSavesDataObject* saves = nullptr;
        bool startByTap = false;
        std::vector<const engine::Template*> levelList;
        std::vector<const engine::Template*> randomLevelList;
    };
    struct TutorialLevels {
        enum class TutorType : int32_t { BombTutorial = 0 };
        TutorType type = TutorType::BombTutorial;
        const engine::Template* level = nullptr;
    };
    struct AfterEndGame {
        float arrowBonus = 0;
        float heathBonus = 0;
        int32_t missPercent = 0;
        int32_t missCount = 0;
        int32_t rewardBonus = 0;
        int32_t powerBonus = 0;
        engine::Color skin{1, 1, 1, 1};  // the enemy's arrow display material colour
    };
    struct KeysOptions {
        const engine::Template* keyTemplate = nullptr;
        float chance = 0;
    };

    std::string name;  // the asset name
    ::DebugLevel DebugLevel;
    GDOMain main;
    SoundsObject* sounds = nullptr;
    std::vector<const engine::Template*> units;  // archer templates by level
    engine::Vector3 enventDeathForce{30, -30, 0};
    std::vector<TutorialLevels> tutorialLevels;
    AfterEndGame* afterGameOptions = nullptr;
    KeysOptions* keysOptions = nullptr;
    bool devBuild = false;
    bool enableKeysSpawn = false;
    int32_t maxArrowsCount = 100;

    static inline std::map<std::string, GameDataObject*>* CachedGameDatas = nullptr;

    static GameDataObject* GetData(bool getStandardData);
    static GDOMain& GetMain(bool getStandardData) { return GetData(getStandardData)->main; }
    static void CacheGameDatas();
    static const char* TutorTypeName(TutorialLevels::TutorType type);

private:
    AfterEndGame ownAfterGame;
    KeysOptions ownKeys;
    friend class GameDataLoader;
};

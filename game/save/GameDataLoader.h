#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetReader.h"
#include "game/save/GameDataObject.h"

// Turns configuration assets into records. Loaded records and the save stores live for the
// whole run; the loader owns them.
class GameDataLoader final {
public:
    // "prefs" or "json"; empty keeps what each configuration names (`--save-backend`).
    static inline std::string saveBackendOverride;

    static GameDataObject* Load(const std::string& assetName);  // null when there is no such asset
    static GameDataObject* FromJson(const std::string& assetName, const engine::AssetReader& asset);
    static GameDataObject* MakeDefault();
    static AbstractSavesDataObject* Store(const std::string& backend);  // null for an unknown name
    // The standard configuration's problems (unreadable, not JSON, fields of the wrong type or
    // out of range), one line each naming the file and field; empty when it is sound.
    // Names of templates are not looked up and no store is opened.
    static std::vector<std::string> CheckConfiguration();
    static void ResetForTests();  // forgets loaded records and stores
};

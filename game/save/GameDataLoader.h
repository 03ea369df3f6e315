#pragma once
#include <memory>
#include <string>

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
    static void ResetForTests();  // forgets loaded records and stores
};

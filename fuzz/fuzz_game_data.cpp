// GameData.json as the start-up check and the loader read it.
#include "engine/core/AssetReader.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "game/save/GameDataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = JsonOf(data, size);
    if (!json) return 0;
    engine::LogCapture quiet;
    GameDataLoader::saveBackendOverride = "prefs";  // no store is opened: prefs opens on first use
    GameDataLoader::FromJson("GameData", engine::AssetReader("GameData.json", *json));
    GameDataLoader::ResetForTests();
    return 0;
}

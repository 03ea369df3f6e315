// The daily missions kept in the store as JSON: what reads must write out and read back.
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "game/missions/DailyMissions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    if (const auto holder = DailyMissions::FromJson(TextOf(data, size)))
        if (!DailyMissions::FromJson(DailyMissions::ToJson(*holder))) __builtin_trap();
    return 0;
}

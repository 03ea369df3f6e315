// The language table as CSV.
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "game/localization/LocCSVParcer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    const auto table = LocCSVParcer::GetLocalizations(TextOf(data, size));
    // Looks the same key up in each language of the table; one without languages skips the loop.
    for (size_t lang = 0; lang < table.langs.size(); ++lang) table.GetWordByKey(static_cast<int>(lang), "Play");
    return 0;
}

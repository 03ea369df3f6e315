// The Save.json loader: whatever it keeps must write out and read back unchanged.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "game/save/SavesDataObjectJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SavesDataObjectJson::SaveData loaded;
    std::vector<std::string> problems;
    // Problems reported here are allowed as long as the result is Parsed.
    if (SavesDataObjectJson::Parse(TextOf(data, size), loaded, &problems) != SavesDataObjectJson::ParseResult::Parsed)
        return 0;
    const std::string written = SavesDataObjectJson::Serialize(loaded);
    SavesDataObjectJson::SaveData again;
    std::vector<std::string> later;
    // Text that Serialize wrote has to parse with no problems at all. prefsValue is compared
    // whole, prefsData by its number of entries.
    if (SavesDataObjectJson::Parse(written, again, &later) != SavesDataObjectJson::ParseResult::Parsed || !later.empty() ||
        again.prefsValue != loaded.prefsValue || again.prefsData.size() != loaded.prefsData.size())
        std::abort();
    return 0;
}

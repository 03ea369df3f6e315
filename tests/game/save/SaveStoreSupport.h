#pragma once
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/Files.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/save/SavesDataObjectPrefs.h"
#include "tests/engine/platform/TempDataFolder.h"

enum class BackEnd { Prefs, Json };

inline const char* BackEndName(BackEnd b) {
    return b == BackEnd::Prefs ? "Prefs" : "Json";
}

// A store of either back end with the full catalogue, some keys retyped for the test (the
// catalogue itself has no Float key).
inline std::unique_ptr<AbstractSavesDataObject> MakeStore(BackEnd backEnd,
                                                          const std::map<Prefs, PrefType>& retyped = {}) {
    if (backEnd == BackEnd::Prefs) {
        auto store = SavesDataObjectPrefs::WithFullCatalogue();
        for (PrefsValue& entry : store->prefsValues)
            if (auto it = retyped.find(entry.pref); it != retyped.end()) entry.savePref = it->second;
        return store;
    }
    auto store = SavesDataObjectJson::WithFullTemplate();
    for (size_t i = 0; i < store->saveData.prefsValue.size(); ++i)
        if (auto it = retyped.find(store->saveData.prefsValue[i]); it != retyped.end())
            store->saveData.prefsData[i]->type = it->second;
    return store;
}

// The file as the save writer left it once every save asked for is written.
inline std::string SavedText(const std::string& path) {
    engine::FinishBackgroundWrites();
    return engine::ReadFile(path).value_or("<no file>");
}

inline std::string GoldenPath(const std::string& name) {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

// Readable values in failure messages.
inline void PrintTo(const PrefValue& v, std::ostream* os) {
    if (v.IsString())
        *os << "String \"" << v.AsString() << "\"";
    else if (v.IsInt())
        *os << "Int " << v.AsInt();
    else if (v.IsFloat())
        *os << "Float " << v.AsFloat();
    else if (v.IsBool())
        *os << "Bool " << (v.AsBool() ? "true" : "false");
    else
        *os << "nothing";
}

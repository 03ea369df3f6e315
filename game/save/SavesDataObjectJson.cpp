#include "game/save/SavesDataObjectJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace {

// 32-bit floats so that 0.1f is written as 0.1; ordered so members keep the format's order.
using SaveJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, float>;

using PrefData = SavesDataObjectJson::PrefData;
using SaveData = SavesDataObjectJson::SaveData;
using PrefDictionary = SavesDataObjectJson::PrefDictionary;

PrefData Cleared(PrefType type) {
    PrefData data;
    data.type = type;
    return data;
}

// A new entry holding the default of its type.
PrefData Fresh(PrefType type) {
    PrefData data = Cleared(type);
    if (type == PrefType::String) data.strVal = "";
    return data;
}

// Lists of a hand-made template may disagree; the shorter one wins, a repeated key keeps its first value.
PrefDictionary Build(const SaveData& data) {
    PrefDictionary dictionary;
    const size_t count = std::min(data.prefsValue.size(), data.prefsData.size());
    for (size_t i = 0; i < count; ++i)
        if (!dictionary.Find(data.prefsValue[i])) dictionary.Add(data.prefsValue[i], data.prefsData[i]);
    return dictionary;
}

// The type of each catalogue key as the given data lists it; a key it lacks gets Int.
std::vector<PrefType> TemplateTypes(const SaveData& data) {
    std::vector<PrefType> types;
    types.reserve(PrefCatalogue.size());
    const PrefDictionary listed = Build(data);
    for (const PrefInfo& info : PrefCatalogue) {
        const std::optional<PrefData>* entry = listed.Find(info.key);
        types.push_back(entry && *entry ? (*entry)->type : PrefType::Int);
    }
    return types;
}

bool ReadInt32(const SaveJson& value, int32_t& out) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Members the element lacks keep their defaults; members nobody knows are ignored.
bool ReadPrefData(const SaveJson& element, std::optional<PrefData>& out) {
    if (element.is_null()) {
        out.reset();
        return true;
    }
    if (!element.is_object()) return false;
    PrefData data;
    for (const auto& [member, value] : element.items()) {
        if (member == "type") {
            int32_t type = 0;
            if (!ReadInt32(value, type)) return false;
            data.type = static_cast<PrefType>(type);
        } else if (member == "intVal") {
            if (!ReadInt32(value, data.intVal)) return false;
        } else if (member == "floatVal") {
            if (!value.is_number()) return false;
            data.floatVal = value.get<float>();
        } else if (member == "strVal") {
            if (value.is_null())
                data.strVal.reset();
            else if (value.is_string())
                data.strVal = value.get<std::string>();
            else
                return false;
        } else if (member == "boolVal") {
            if (!value.is_boolean()) return false;
            data.boolVal = value.get<bool>();
        }
    }
    out = std::move(data);
    return true;
}

}  // namespace

std::optional<PrefData>* PrefDictionary::Find(Prefs key) {
    for (Entry& entry : entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

const std::optional<PrefData>* PrefDictionary::Find(Prefs key) const {
    for (const Entry& entry : entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

void PrefDictionary::Add(Prefs key, std::optional<PrefData> value) {
    entries.emplace_back(key, std::move(value));
}

std::string SavesDataObjectJson::Serialize(const SaveData& data) {
    SaveJson keys = SaveJson::array();
    for (Prefs key : data.prefsValue) keys.push_back(static_cast<std::int64_t>(key));
    SaveJson values = SaveJson::array();
    for (const std::optional<PrefData>& entry : data.prefsData) {
        if (!entry) {
            values.push_back(nullptr);
            continue;
        }
        SaveJson element = SaveJson::object();
        element["type"] = static_cast<std::int64_t>(entry->type);
        element["intVal"] = entry->intVal;
        // JSON has no NaN or infinity; written as null they would make the whole file unreadable.
        element["floatVal"] = std::isfinite(entry->floatVal) ? entry->floatVal : 0.0f;
        element["strVal"] = entry->strVal ? SaveJson(*entry->strVal) : SaveJson(nullptr);
        element["boolVal"] = entry->boolVal;
        values.push_back(std::move(element));
    }
    SaveJson root = SaveJson::object();
    root["prefsValue"] = std::move(keys);
    root["prefsData"] = std::move(values);
    // Broken UTF-8 in a text value is replaced rather than failing the whole save.
    return root.dump(2, ' ', false, SaveJson::error_handler_t::replace);
}

SavesDataObjectJson::ParseResult SavesDataObjectJson::Parse(const std::string& text, SaveData& out) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return ParseResult::Empty;
    const SaveJson root = SaveJson::parse(text, nullptr, false);
    if (root.is_discarded()) return ParseResult::Failed;
    if (root.is_null()) return ParseResult::Empty;
    if (!root.is_object()) return ParseResult::Failed;

    SaveData data;
    if (const auto keys = root.find("prefsValue"); keys != root.end()) {
        if (!keys->is_array()) return ParseResult::Failed;
        std::set<int32_t> seen;
        for (const SaveJson& key : *keys) {
            int32_t number = 0;
            if (!ReadInt32(key, number) || !seen.insert(number).second) return ParseResult::Failed;
            data.prefsValue.push_back(static_cast<Prefs>(number));
        }
    }
    if (const auto values = root.find("prefsData"); values != root.end()) {
        if (!values->is_array()) return ParseResult::Failed;
        for (const SaveJson& element : *values) {
            std::optional<PrefData> entry;
            if (!ReadPrefData(element, entry)) return ParseResult::Failed;
            data.prefsData.push_back(std::move(entry));
        }
    }
    if (data.prefsValue.size() != data.prefsData.size()) return ParseResult::Failed;
    out = std::move(data);
    return ParseResult::Parsed;
}

void SavesDataObjectJson::Init() {
    Path = engine::DataFolder::Path() + "/Save.json";
    if (!engine::FileExists(Path)) {
        // A fresh installation: the template first, then every value at its default.
        WriteSave();
        Clear();
        return;
    }
    staticPrefsData = TemplateTypes(saveData);
    bool present = true;
    const std::optional<std::string> text = engine::ReadFile(Path);
    SaveData parsed;
    const ParseResult result = text ? Parse(*text, parsed) : ParseResult::Failed;
    if (result == ParseResult::Failed) {
        // Keeps the previous data; the file is overwritten at the next save.
        engine::Log::Warning("Parse Json Error");
    } else {
        engine::Log::Warning("Load Save");
        if (result == ParseResult::Parsed)
            saveData = std::move(parsed);
        else
            present = false;
    }
    if (present && !saveData.prefsValue.empty()) {
        prefsData = Build(saveData);
        AddPrefs();
        return;
    }
    engine::Log::Warning("Save Data Corrupted");
    saveData = SaveData();
    prefsData = PrefDictionary();
    AddPrefs();
    Clear();
}

void SavesDataObjectJson::AddPrefs() {
    if (!prefsData) prefsData = PrefDictionary();
    if (staticPrefsData.empty()) staticPrefsData = TemplateTypes(saveData);
    for (size_t i = 0; i < PrefCatalogue.size(); ++i) {
        if (staticPrefsData.size() <= i) staticPrefsData.resize(i + 1, PrefType::Int);
        const PrefType type = staticPrefsData[i];
        const Prefs key = PrefCatalogue[i].key;
        std::optional<PrefData>* entry = prefsData->Find(key);
        if (!entry)
            prefsData->Add(key, Fresh(type));
        else if (!*entry)
            *entry = Cleared(type);
        else if ((*entry)->type != type)
            (*entry)->type = type;  // the value fields stay as the file had them
    }
}

void SavesDataObjectJson::Clear() {
    if (!prefsData) prefsData = Build(saveData);
    AddPrefs();
    for (auto& [key, entry] : *prefsData) {
        if (!entry) continue;
        switch (entry->type) {
            case PrefType::String:
                entry->strVal = "";
                break;
            case PrefType::Int:
                entry->intVal = 0;
                break;
            case PrefType::Float:
                entry->floatVal = 0.0f;
                break;
            case PrefType::Bool:
                entry->boolVal = false;
                break;
        }
    }
    WriteSave();
}

void SavesDataObjectJson::LoadCheck() {
    if (!prefsData) Init();
}

void SavesDataObjectJson::Save() {
    // Saving before anything was read must not put the template over a player's file.
    LoadCheck();
    WriteSave();
}

void SavesDataObjectJson::WriteSave() {
    Path = engine::DataFolder::Path() + "/Save.json";
    if (prefsData) {
        saveData.prefsValue.clear();
        saveData.prefsData.clear();
        for (const auto& [key, entry] : *prefsData) {
            saveData.prefsValue.push_back(key);
            saveData.prefsData.push_back(entry);
        }
    }
    engine::WriteFileAtomic(Path, Serialize(saveData));
}

PrefData* SavesDataObjectJson::Live(Prefs prefs) {
    LoadCheck();
    std::optional<PrefData>* entry = prefsData->Find(prefs);
    return entry && *entry ? &**entry : nullptr;
}

PrefValue SavesDataObjectJson::GetPref(Prefs prefs) {
    const PrefData* data = Live(prefs);
    if (!data) return PrefValue(0);
    switch (data->type) {
        case PrefType::String:
            return PrefValue(data->strVal.value_or(""));
        case PrefType::Int:
            return PrefValue(data->intVal);
        case PrefType::Float:
            return PrefValue(data->floatVal);
        case PrefType::Bool:
            return PrefValue(data->boolVal);
    }
    return PrefValue(0);
}

void SavesDataObjectJson::SetPref(Prefs prefs, const PrefValue& value) {
    PrefData* data = Live(prefs);
    if (!data) return;
    switch (data->type) {
        case PrefType::String:
            data->strVal = TextOf(value);
            return;
        case PrefType::Int:
            if (!value.IsInt()) return LogTypeMismatch("Save", prefs, data->type, value);
            data->intVal = value.AsInt();
            return;
        case PrefType::Float:
            if (!value.IsFloat()) return LogTypeMismatch("Save", prefs, data->type, value);
            data->floatVal = value.AsFloat();
            return;
        case PrefType::Bool:
            if (!value.IsBool()) return LogTypeMismatch("Save", prefs, data->type, value);
            data->boolVal = value.AsBool();
            return;
    }
}

void SavesDataObjectJson::AddToPref(Prefs prefs, const PrefValue& value) {
    PrefData* data = Live(prefs);
    if (!data) return;
    switch (data->type) {
        case PrefType::String:
            data->strVal = data->strVal.value_or("") + TextOf(value);
            return;
        case PrefType::Int:
            if (value.IsInt())
                data->intVal = WrappingAdd(data->intVal, value.AsInt());
            else if (value.IsFloat())
                data->intVal = WrappingAdd(data->intVal, TruncateToInt(value.AsFloat()));
            else
                LogTypeMismatch("Add", prefs, data->type, value);
            return;
        case PrefType::Float:
            if (value.IsFloat())
                data->floatVal += value.AsFloat();
            else if (value.IsInt())
                data->floatVal += static_cast<float>(value.AsInt());
            else
                LogTypeMismatch("Add", prefs, data->type, value);
            return;
        case PrefType::Bool:
            // Adding to a flag sets it here.
            if (!value.IsBool()) return LogTypeMismatch("Add", prefs, data->type, value);
            data->boolVal = value.AsBool();
            return;
    }
}

void SavesDataObjectJson::SubToPref(Prefs prefs, const PrefValue& value) {
    PrefData* data = Live(prefs);
    if (!data) return;
    switch (data->type) {
        case PrefType::String:
            data->strVal = RemoveAll(data->strVal.value_or(""), TextOf(value));
            return;
        case PrefType::Int:
            if (!value.IsInt()) return LogTypeMismatch("Substract", prefs, data->type, value);
            data->intVal = WrappingSub(data->intVal, value.AsInt());
            return;
        case PrefType::Float:
            if (!value.IsFloat()) return LogTypeMismatch("Substract", prefs, data->type, value);
            data->floatVal -= value.AsFloat();
            return;
        case PrefType::Bool:
            if (!value.IsBool()) return LogTypeMismatch("Substract", prefs, data->type, value);
            data->boolVal = value.AsBool();
            return;
    }
}

std::unique_ptr<SavesDataObjectJson> SavesDataObjectJson::WithFullTemplate() {
    auto store = std::make_unique<SavesDataObjectJson>();
    store->name = "SavesDataJson";
    for (const PrefInfo& info : PrefCatalogue) {
        store->saveData.prefsValue.push_back(info.key);
        store->saveData.prefsData.push_back(Cleared(info.type));
    }
    return store;
}

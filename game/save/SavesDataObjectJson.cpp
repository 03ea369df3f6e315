#include "game/save/SavesDataObjectJson.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/JsonFailure.h"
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

// Members the element lacks keep their defaults; members nobody knows are ignored. A member of
// the wrong type or out of range makes the whole element unusable: why goes to problem.
bool ReadPrefData(const SaveJson& element, std::optional<PrefData>& out, std::string& problem) {
    if (element.is_null()) {
        out.reset();
        return true;
    }
    if (!element.is_object()) {
        problem = "is not an object";
        return false;
    }
    PrefData data;
    for (const auto& [member, value] : element.items()) {
        if (member == "type") {
            int32_t type = 0;
            if (!ReadInt32(value, type)) {
                problem = "\"type\" is not a type number";
                return false;
            }
            data.type = static_cast<PrefType>(type);
        } else if (member == "intVal") {
            if (!ReadInt32(value, data.intVal)) {
                problem = "\"intVal\" is not a 32-bit integer";
                return false;
            }
        } else if (member == "floatVal") {
            if (!value.is_number() || !std::isfinite(value.get<double>()) ||
                std::fabs(value.get<double>()) > static_cast<double>(std::numeric_limits<float>::max())) {
                problem = "\"floatVal\" is not a 32-bit float";
                return false;
            }
            data.floatVal = value.get<float>();
        } else if (member == "strVal") {
            if (value.is_null()) {
                data.strVal.reset();
            } else if (value.is_string()) {
                data.strVal = value.get<std::string>();
            } else {
                problem = "\"strVal\" is not a string";
                return false;
            }
        } else if (member == "boolVal") {
            if (!value.is_boolean()) {
                problem = "\"boolVal\" is not true or false";
                return false;
            }
            data.boolVal = value.get<bool>();
        }
    }
    out = std::move(data);
    return true;
}

bool NumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text as JSON. A number out of range becomes a text, so only the entry holding it is
// lost: the reader then finds a member of the wrong type there.
SaveJson ParseTolerant(const std::string& text) {
    SaveJson root = SaveJson::parse(text, nullptr, false);
    if (!root.is_discarded()) return root;
    std::string work = text;
    // Each pass mends one number; a file of nothing else is not worth more.
    for (int pass = 0; pass < 64; ++pass) {
        engine::JsonFailureLocator<SaveJson> locator;
        SaveJson::sax_parse(work, &locator, SaveJson::input_format_t::json, false);
        if (!locator.overflow) return root;
        size_t end = std::min(locator.position, work.size());
        while (end > 0 && !NumberChar(work[end - 1])) --end;
        size_t start = end;
        while (start > 0 && NumberChar(work[start - 1])) --start;
        if (start == end) return root;
        work.replace(start, end - start, "\"out of range\"");
        root = SaveJson::parse(work, nullptr, false);
        if (!root.is_discarded()) return root;
    }
    return root;
}

std::string KeyLabel(int32_t key) {
    const PrefInfo* info = FindPrefInfo(static_cast<Prefs>(key));
    return info ? std::string(info->name) : std::to_string(key);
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

SavesDataObjectJson::ParseResult SavesDataObjectJson::Parse(const std::string& text, SaveData& out,
                                                             std::vector<std::string>* problems) {
    auto report = [problems](std::string problem) {
        if (problems) problems->push_back(std::move(problem));
    };
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return ParseResult::Empty;
    const SaveJson root = ParseTolerant(text);
    if (root.is_discarded()) return ParseResult::Failed;
    if (root.is_null()) return ParseResult::Empty;
    if (!root.is_object()) return ParseResult::Failed;

    // Whatever reads correctly is kept; a damaged entry is dropped alone and its key falls
    // back to the default when the catalogue is brought up to date.
    static const SaveJson none = SaveJson::array();
    const SaveJson* keys = &none;
    const SaveJson* values = &none;
    if (const auto k = root.find("prefsValue"); k != root.end()) {
        if (k->is_array())
            keys = &*k;
        else
            report("\"prefsValue\" is not a list; no key can be read");
    }
    if (const auto v = root.find("prefsData"); v != root.end()) {
        if (v->is_array())
            values = &*v;
        else
            report("\"prefsData\" is not a list; no value can be read");
    }
    SaveData data;
    std::set<int32_t> seen;
    const size_t count = std::max(keys->size(), values->size());
    for (size_t i = 0; i < count; ++i) {
        const std::string at = "entry " + std::to_string(i);
        if (i >= keys->size()) {
            report(at + ": a value without a key; dropped");
            continue;
        }
        int32_t number = 0;
        if (!ReadInt32((*keys)[i], number)) {
            report(at + ": the key is not a key number; dropped");
            continue;
        }
        if (!seen.insert(number).second) {
            report(at + ": " + KeyLabel(number) + " again; the first one is kept");
            continue;
        }
        if (i >= values->size()) {
            report(at + ": " + KeyLabel(number) + " has no value; it falls back to its default");
            continue;
        }
        std::optional<PrefData> entry;
        std::string problem;
        if (!ReadPrefData((*values)[i], entry, problem)) {
            report(at + ": " + KeyLabel(number) + " " + problem + "; it falls back to its default");
            continue;
        }
        data.prefsValue.push_back(static_cast<Prefs>(number));
        data.prefsData.push_back(std::move(entry));
    }
    out = std::move(data);
    return ParseResult::Parsed;
}

namespace {

// What the file at a path gave: the data when it could be read, and what was wrong with it.
struct Loaded {
    SavesDataObjectJson::ParseResult result = SavesDataObjectJson::ParseResult::Failed;
    SaveData data;
    std::vector<std::string> problems;
    bool missing = false;
    // A file with nothing in it is damage too: a save always holds keys.
    bool damaged() const {
        return result != SavesDataObjectJson::ParseResult::Parsed || !problems.empty() || data.prefsValue.empty();
    }
    bool usable() const { return result == SavesDataObjectJson::ParseResult::Parsed && !data.prefsValue.empty(); }
};

Loaded LoadFile(const std::string& path) {
    Loaded loaded;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        loaded.missing = true;
        return loaded;
    }
    if (!S_ISREG(st.st_mode)) {
        loaded.problems.push_back("is not a file");
        return loaded;
    }
    if (static_cast<unsigned long long>(st.st_size) > engine::kMaxPlayerFileBytes) {
        loaded.problems.push_back(std::to_string(st.st_size) + " bytes, far more than any save; not read");
        return loaded;
    }
    const std::optional<std::string> text = engine::ReadFile(path);
    if (!text) {
        loaded.problems.push_back("cannot be read");
        return loaded;
    }
    loaded.result = SavesDataObjectJson::Parse(*text, loaded.data, &loaded.problems);
    return loaded;
}

void LogProblems(const std::string& path, const std::vector<std::string>& problems) {
    // A badly damaged file could name thousands; the first few tell what happened.
    constexpr size_t shown = 8;
    for (size_t i = 0; i < problems.size() && i < shown; ++i)
        engine::Log::Error("Orvald: Save file \"" + path + "\": " + problems[i]);
    if (problems.size() > shown)
        engine::Log::Error("Orvald: Save file \"" + path + "\": " + std::to_string(problems.size() - shown) +
                           " more problems");
}

// The damaged file is kept for a look later; the newest damage wins. A file too big to copy,
// or a folder in its place, is moved instead, which also clears the way for the next save.
void SetAside(const std::string& path) {
    const std::string broken = path + ".broken";
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    bool kept = false;
    if (regular && static_cast<unsigned long long>(st.st_size) <= engine::kMaxPlayerFileBytes) {
        const std::optional<std::string> text = engine::ReadFile(path);
        kept = text && engine::WriteFileAtomic(broken, *text);
    } else {
        std::error_code ec;
        std::filesystem::remove_all(broken, ec);
        kept = std::rename(path.c_str(), broken.c_str()) == 0;
    }
    if (kept)
        engine::Log::Error("Orvald: Save file \"" + path + "\" is damaged; a copy is kept as \"" + broken + "\"");
    else
        engine::Log::Error("Orvald: Save file \"" + path + "\" is damaged and could not be set aside: " +
                           std::strerror(errno));
}

}  // namespace

void SavesDataObjectJson::Init() {
    Path = engine::DataFolder::Path() + "/Save.json";
    // A save still being written is part of what is loaded.
    engine::FinishBackgroundWrites();
    engine::RemoveLeftoverTemporaries(Path);
    engine::RemoveLeftoverTemporaries(BackupPath());
    diskFileGood = false;
    staticPrefsData = TemplateTypes(saveData);

    Loaded loaded = LoadFile(Path);
    if (!loaded.missing && loaded.damaged()) {
        LogProblems(Path, loaded.problems);
        SetAside(Path);
    }
    // Nothing could be read: the last good file stands in.
    if (!loaded.missing && !loaded.usable()) {
        Loaded backup = LoadFile(BackupPath());
        if (loaded.result == ParseResult::Failed) engine::Log::Warning("Parse Json Error");
        if (backup.usable()) {
            engine::Log::Error("Orvald: Save file \"" + Path + "\" unreadable; using \"" + BackupPath() + "\"");
            LogProblems(BackupPath(), backup.problems);
            engine::Log::Warning("Load Save");
            saveData = std::move(backup.data);
            prefsData = Build(saveData);
            AddPrefs();
            return;
        }
        if (loaded.result == ParseResult::Failed) {
            // Keeps the previous data; the file is overwritten at the next save.
            prefsData = Build(saveData);
            AddPrefs();
            return;
        }
    }
    if (loaded.missing) {
        // A fresh installation: the template first, then every value at its default.
        WriteSave();
        Clear();
        return;
    }
    engine::Log::Warning("Load Save");
    if (loaded.usable()) {
        diskFileGood = !loaded.damaged();
        saveData = std::move(loaded.data);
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
    // The frame only copies the values; the text is made, written and synced off the frame.
    // The file on disk becomes the backup only when it is known to be whole.
    engine::WriteFileInBackground(Path, [snapshot = saveData] { return Serialize(snapshot); },
                                  diskFileGood ? BackupPath() : std::string());
    diskFileGood = true;
}

std::string SavesDataObjectJson::BackupPath() { return Path + ".bak"; }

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

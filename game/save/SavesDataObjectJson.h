#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/save/AbstractSavesDataObject.h"

// The save store kept in memory and written whole to "Save.json" in the data folder on Save().
// The asset carries a template (every key with its type) from which a fresh save is built and
// by which an older file is brought up to date.
class SavesDataObjectJson final : public AbstractSavesDataObject {
public:
    // One value; only the field matching type carries it.
    struct PrefData {
        PrefType type = PrefType::String;
        int32_t intVal = 0;
        float floatVal = 0.0f;
        std::optional<std::string> strVal;  // nothing until set; written as null
        bool boolVal = false;

        bool operator==(const PrefData&) const = default;
    };

    // What the file holds: entry i of prefsData is the value of key i of prefsValue.
    // An empty (null) entry stands for a value the file did not give.
    struct SaveData {
        std::vector<Prefs> prefsValue;
        std::vector<std::optional<PrefData>> prefsData;
    };

    // The live values in the order the keys entered the store.
    class PrefDictionary final {
    public:
        using Entry = std::pair<Prefs, std::optional<PrefData>>;

        std::optional<PrefData>* Find(Prefs key);
        const std::optional<PrefData>* Find(Prefs key) const;
        void Add(Prefs key, std::optional<PrefData> value);  // the key must be new
        size_t size() const { return entries.size(); }
        std::vector<Entry>::iterator begin() { return entries.begin(); }
        std::vector<Entry>::iterator end() { return entries.end(); }
        std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
        std::vector<Entry>::const_iterator end() const { return entries.end(); }

    private:
        std::vector<Entry> entries;
    };

    static inline std::string Path;  // data folder + "/Save.json"; refreshed at Init and Save

    SaveData saveData;  // the template in the asset; later the data last loaded or saved
    std::optional<PrefDictionary> prefsData;  // absent until the store is initialised
    std::vector<PrefType> staticPrefsData;    // entry i: the template type of the i-th catalogue key

    void Init();       // load the file, or create it
    void AddPrefs();   // bring the live values up to the full key catalogue
    void Clear();      // every value back to its default, and written
    void LoadCheck();  // Init when there are no live values yet; the loader calls it on load

    void SetPref(Prefs prefs, const PrefValue& value) override;
    void AddToPref(Prefs prefs, const PrefValue& value) override;
    void SubToPref(Prefs prefs, const PrefValue& value) override;
    PrefValue GetPref(Prefs prefs) override;
    void Save() override;

    // The asset with the full template: every key in ascending order with its catalogue type.
    static std::unique_ptr<SavesDataObjectJson> WithFullTemplate();

    // The file format. Parse fails on text that is not JSON or not an object; null or blank text
    // is Empty. From any other file it keeps every entry that reads correctly and drops the rest
    // (a member of the wrong type or out of range, a key without a value, a repeated key), each
    // dropped entry named in problems.
    static std::string Serialize(const SaveData& data);
    enum class ParseResult { Parsed, Empty, Failed };
    static ParseResult Parse(const std::string& text, SaveData& out, std::vector<std::string>* problems = nullptr);
    static std::string BackupPath();  // the last whole file written before the current one

private:
    void WriteSave();             // Save without initialising first
    bool diskFileGood = false;    // the file on disk was written by this store or loaded whole
    PrefData* Live(Prefs prefs);  // the live value, or nullptr when the key has none
};

/*
 * Reads and writes single save values straight through PlayerPrefs, with the type listed for a key
 * in prefsValues deciding which call is used. Public methods start with Find and go no further
 * when it yields nothing. Adding and subtracting read the old value with GetPref, compute, and
 * hand the result to SetPref, so the type check and the write sit in one place. Bools are kept as
 * the ints 1 and 0.
 */
#include "game/save/SavesDataObjectPrefs.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace {
using engine::PlayerPrefs;

// Reached when an entry's savePref matches none of the four cases, since each case returns by
// itself.
void LogTypeNotFound() {
    engine::Log::Error("Orvald: Save Data: Save Case Error; Type not found");
}
}  // namespace

// A linear scan that hands out a pointer into prefsValues, good only until that vector changes.
// The missing key is logged here, so callers just return.
const PrefsValue* SavesDataObjectPrefs::Find(Prefs prefs) const {
    for (const PrefsValue& entry : prefsValues)
        if (entry.pref == prefs) return &entry;
    engine::Log::Error("Orvald: Pref \"" + PrefKeyName(prefs) + "\" not found in SavesData list");
    return nullptr;
}

PrefValue SavesDataObjectPrefs::GetPref(Prefs prefs) {
    const PrefsValue* entry = Find(prefs);
    // An unlisted key reads as the int 0, whatever type the caller expects.
    if (!entry) return PrefValue(0);
    const std::string key = PrefKeyName(prefs);
    // The defaults are what a key that was never written reads as.
    switch (entry->savePref) {
        case PrefType::String:
            return PrefValue(PlayerPrefs::GetString(key, "NULL"));
        case PrefType::Int:
            return PrefValue(PlayerPrefs::GetInt(key, 0));
        case PrefType::Float:
            return PrefValue(PlayerPrefs::GetFloat(key, 0.0f));
        case PrefType::Bool:
            // Exactly 1 is true: a stored 2 would read as false.
            return PrefValue(PlayerPrefs::GetInt(key, 0) == 1);
    }
    return PrefValue(0);
}

// A value of the wrong type is logged and dropped, leaving the stored one as it was. String keys
// have no such check, because TextOf is applied to whatever comes in.
void SavesDataObjectPrefs::SetPref(Prefs prefs, const PrefValue& value) {
    const PrefsValue* entry = Find(prefs);
    if (!entry) return;
    const std::string key = PrefKeyName(prefs);
    switch (entry->savePref) {
        case PrefType::String:
            PlayerPrefs::SetString(key, TextOf(value));
            return;
        case PrefType::Int:
            if (!value.IsInt()) return LogTypeMismatch("Save", prefs, entry->savePref, value);
            PlayerPrefs::SetInt(key, value.AsInt());
            return;
        case PrefType::Float:
            if (!value.IsFloat()) return LogTypeMismatch("Save", prefs, entry->savePref, value);
            PlayerPrefs::SetFloat(key, value.AsFloat());
            return;
        case PrefType::Bool:
            if (!value.IsBool()) return LogTypeMismatch("Save", prefs, entry->savePref, value);
            PlayerPrefs::SetInt(key, value.AsBool() ? 1 : 0);
            return;
    }
    LogTypeNotFound();
}

// The result passed to SetPref must already have the key's own type, or SetPref refuses it. That
// is why a mixed int and float sum is converted before it is wrapped in a PrefValue.
void SavesDataObjectPrefs::AddToPref(Prefs prefs, const PrefValue& value) {
    const PrefsValue* entry = Find(prefs);
    if (!entry) return;
    switch (entry->savePref) {
        case PrefType::String:
            SetPref(prefs, PrefValue(GetPref(prefs).AsString() + TextOf(value)));
            return;
        case PrefType::Int:
            if (value.IsInt())
                SetPref(prefs, PrefValue(WrappingAdd(GetPref(prefs).AsInt(), value.AsInt())));
            else if (value.IsFloat())
                SetPref(prefs,
                        PrefValue(WrappingAdd(GetPref(prefs).AsInt(), TruncateToInt(value.AsFloat()))));
            else
                LogTypeMismatch("Add", prefs, entry->savePref, value);
            return;
        case PrefType::Float:
            if (value.IsFloat())
                SetPref(prefs, PrefValue(GetPref(prefs).AsFloat() + value.AsFloat()));
            else if (value.IsInt())
                SetPref(prefs, PrefValue(GetPref(prefs).AsFloat() + static_cast<float>(value.AsInt())));
            else
                LogTypeMismatch("Add", prefs, entry->savePref, value);
            return;
        case PrefType::Bool:
            engine::Log::Error("Orvald: Save Data: Add Error; Can`t add to Bool");
            return;
    }
    LogTypeNotFound();
}

// Stricter than AddToPref: an int key takes only an int and a float key only a float.
void SavesDataObjectPrefs::SubToPref(Prefs prefs, const PrefValue& value) {
    const PrefsValue* entry = Find(prefs);
    if (!entry) return;
    switch (entry->savePref) {
        case PrefType::String:
            SetPref(prefs, PrefValue(RemoveAll(GetPref(prefs).AsString(), TextOf(value))));
            return;
        case PrefType::Int:
            if (!value.IsInt()) return LogTypeMismatch("Substract", prefs, entry->savePref, value);
            SetPref(prefs, PrefValue(WrappingSub(GetPref(prefs).AsInt(), value.AsInt())));
            return;
        case PrefType::Float:
            if (!value.IsFloat()) return LogTypeMismatch("Substract", prefs, entry->savePref, value);
            SetPref(prefs, PrefValue(GetPref(prefs).AsFloat() - value.AsFloat()));
            return;
        case PrefType::Bool:
            engine::Log::Error("Orvald: Save Data: Substract Error; Can`t add to Bool");
            return;
    }
    LogTypeNotFound();
}

std::unique_ptr<SavesDataObjectPrefs> SavesDataObjectPrefs::WithFullCatalogue() {
    auto store = std::make_unique<SavesDataObjectPrefs>();
    store->name = "SavesDataPrefs";
    // The braces fill PrefsValue by position (name, pref, savePref), so its field order must
    // match.
    for (const PrefInfo& info : PrefCatalogue) store->prefsValues.push_back({info.name, info.key, info.type});
    return store;
}

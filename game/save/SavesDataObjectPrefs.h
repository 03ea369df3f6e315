#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/save/AbstractSavesDataObject.h"

// One catalogue entry of the preference back end.
struct PrefsValue {
    std::string name;  // label equal to the key's member name; never read by the store
    Prefs pref = Prefs::Level;
    PrefType savePref = PrefType::Int;
};

// The save store kept in the engine's preference store, one entry per key named after the
// key. Nothing is held in memory: every read goes to the preference store.
class SavesDataObjectPrefs final : public AbstractSavesDataObject {
public:
    std::vector<PrefsValue> prefsValues;

    void SetPref(Prefs prefs, const PrefValue& value) override;
    void AddToPref(Prefs prefs, const PrefValue& value) override;
    void SubToPref(Prefs prefs, const PrefValue& value) override;
    PrefValue GetPref(Prefs prefs) override;

    // The asset with one catalogue entry per key, in ascending key order.
    static std::unique_ptr<SavesDataObjectPrefs> WithFullCatalogue();

private:
    const PrefsValue* Find(Prefs prefs) const;  // first entry for the key; logs when there is none
};

#pragma once
#include <string>

#include "game/save/PrefValue.h"
#include "game/save/Prefs.h"

// The typed save store every part of the game reads and writes through. Values cross it boxed;
// a caller boxes the key's type (see PrefType) and reads the result as that type.
class AbstractSavesDataObject {
public:
    std::string name;  // the asset name

    AbstractSavesDataObject() = default;
    AbstractSavesDataObject(const AbstractSavesDataObject&) = default;
    AbstractSavesDataObject& operator=(const AbstractSavesDataObject&) = default;
    virtual ~AbstractSavesDataObject() = default;

    virtual void SetPref(Prefs prefs, const PrefValue& value);
    virtual void AddToPref(Prefs prefs, const PrefValue& value);
    virtual void SubToPref(Prefs prefs, const PrefValue& value);
    virtual PrefValue GetPref(Prefs prefs);
    virtual void Save();

    // Lifts CompletedLevels from 0 to 1 and keeps Level inside the active level list (else 0).
    void SetLevel(int id);

protected:
    // Shared rules of the back ends.
    static std::string TextOf(const PrefValue& value);  // what a String key stores of any value
    static std::string RemoveAll(std::string text, const std::string& part);
    static int32_t WrappingAdd(int32_t a, int32_t b);  // 32-bit arithmetic without bounds
    static int32_t WrappingSub(int32_t a, int32_t b);
    static int32_t TruncateToInt(float amount);  // toward zero; saturates, NaN gives 0
    // The key refuses a value of another type: logged, nothing changes.
    static void LogTypeMismatch(const char* operation, Prefs prefs, PrefType expected,
                                const PrefValue& value);
};

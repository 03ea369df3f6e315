/*
 * Gives the save store its do-nothing defaults and the helpers for working with pref values. The
 * pref calls here keep nothing, so real storage comes from overriding them. SetLevel is built on
 * those calls and so works with whatever store overrides them. The remaining helpers are free of
 * state: text conversion, wrapping arithmetic, float truncation and error logging.
 */
#include "game/save/AbstractSavesDataObject.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"

void AbstractSavesDataObject::SetPref(Prefs, const PrefValue&) {}
void AbstractSavesDataObject::AddToPref(Prefs, const PrefValue&) {}
void AbstractSavesDataObject::SubToPref(Prefs, const PrefValue&) {}
PrefValue AbstractSavesDataObject::GetPref(Prefs) {
    return PrefValue();
}
void AbstractSavesDataObject::Save() {}

// With 10 levels listed, 9 is kept while 10 and -1 become 0, as does any id without GameData. Save
// is not called here, so writing the change out is up to the caller.
void AbstractSavesDataObject::SetLevel(int id) {
    if (GetPref(Prefs::CompletedLevels).AsInt() == 0) SetPref(Prefs::CompletedLevels, PrefValue(1));
    const size_t count = GameManager::GameData ? GameManager::GameData->main.levelList.size() : 0;
    const bool inList = id >= 0 && static_cast<size_t>(id) < count;
    SetPref(Prefs::Level, PrefValue(inList ? id : 0));
}

std::string AbstractSavesDataObject::TextOf(const PrefValue& value) {
    if (value.IsString()) return value.AsString();
    if (value.IsInt()) return std::to_string(value.AsInt());
    if (value.IsBool()) return value.AsBool() ? "True" : "False";
    if (value.IsFloat()) {
        char buffer[32];
        // Writes the shortest text that reads back as the same float, such as 1.5. No terminator
        // is added, so the end comes from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.AsFloat());
        return std::string(buffer, result.ptr);
    }
    return "";
}

std::string AbstractSavesDataObject::RemoveAll(std::string text, const std::string& part) {
    // An empty part would match without moving forward, and the loop would never end.
    if (part.empty()) return text;
    std::string result;
    size_t from = 0;
    // Searches the original text only, so a match formed by joining the pieces stays: "aabb"
    // without "ab" gives "ab".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, from)) {
        result.append(text, from, at - from);
        from = at + part.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

// Goes through unsigned because signed overflow is undefined: 2147483647 plus 1 gives -2147483648.
int32_t AbstractSavesDataObject::WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t AbstractSavesDataObject::WrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The checks come first because
// casting NaN or an out-of-range float is undefined.
int32_t AbstractSavesDataObject::TruncateToInt(float amount) {
    if (std::isnan(amount)) return 0;
    // 2^31 is exact in a float; anything at or past it does not fit.
    if (amount >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    // Strict, since -2^31 itself fits in an int32_t.
    if (amount < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(amount);
}

// Only logs; refusing the value is left to the caller.
void AbstractSavesDataObject::LogTypeMismatch(const char* operation, Prefs prefs, PrefType expected,
                                              const PrefValue& value) {
    const char* given = value.IsString()  ? "String"
                        : value.IsInt()   ? "Int"
                        : value.IsFloat() ? "Float"
                        : value.IsBool()  ? "Bool"
                                          : "nothing";
    engine::Log::Error(std::string("Orvald: Save Data: ") + operation + " Error; \"" + PrefKeyName(prefs) +
                       "\" takes " + PrefTypeName(expected) + ", got " + given);
}

#pragma once
#include <array>
#include <cstdint>
#include <string>

// Preference keys. The numbers are written into save files: never renumber them (15 is free).
enum class Prefs : int32_t {
    Level = 0,
    CompletedLevels = 1,
    Points = 2,
    StartsCount = 3,
    Saves = 4,
    MaxPit = 5,
    BuyCount = 6,
    TutorEnd = 7,
    TutorialLevelName = 8,
    EndedTutorial = 9,
    GameCompleted = 10,
    HideRateUsWindow = 11,
    RateUsWindowShowTimes = 12,
    PreviousRateUsWindowShowTime = 13,
    VibrationsIsOff = 14,
    LastDay = 16,
    EnemyKilled = 17,
    HeadShotsCount = 18,
    BalloonsDead = 19,
    HorsesKilled = 20,
    BombUseCount = 21,
    MergeCount = 22,
    QuestsSave = 23,
    Privacy = 24,
    KeysCount = 25,
    BastionSkin = 26,
    OpenedSkins = 27,
    IsSoundOff = 28,
    LastLangDownload = 29,
    CurrentLanguage = 30,
};

enum class PrefType : int32_t { String = 0, Int = 1, Float = 2, Bool = 3 };

struct PrefInfo {
    Prefs key;
    const char* name;
    PrefType type;
};

// Every key with its member name and value type, in ascending key order.
extern const std::array<PrefInfo, 30> PrefCatalogue;

const char* PrefName(Prefs key);          // the member name; "" for a number that is no key
std::string PrefKeyName(Prefs key);       // the member name, or the number for one that is no key
const PrefInfo* FindPrefInfo(Prefs key);  // nullptr for a number that is no key
const char* PrefTypeName(PrefType type);  // "String", "Int", "Float", "Bool"; "" otherwise

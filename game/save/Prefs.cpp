/*
 * Holds the table that gives each preference key its name and value type, and the lookups over it.
 * The name functions go through FindPrefInfo and differ only in what they return for a number that
 * is no key.
 */
#include "game/save/Prefs.h"

// The size must follow the rows: one too many does not compile, one too few leaves a zeroed row
// with a null name.
const std::array<PrefInfo, 30> PrefCatalogue = {{
    {Prefs::Level, "Level", PrefType::Int},
    {Prefs::CompletedLevels, "CompletedLevels", PrefType::Int},
    {Prefs::Points, "Points", PrefType::Int},
    {Prefs::StartsCount, "StartsCount", PrefType::Int},
    {Prefs::Saves, "Saves", PrefType::String},
    {Prefs::MaxPit, "MaxPit", PrefType::Int},
    {Prefs::BuyCount, "BuyCount", PrefType::Int},
    {Prefs::TutorEnd, "TutorEnd", PrefType::Bool},
    {Prefs::TutorialLevelName, "TutorialLevelName", PrefType::String},
    {Prefs::EndedTutorial, "EndedTutorial", PrefType::String},
    {Prefs::GameCompleted, "GameCompleted", PrefType::Bool},
    {Prefs::HideRateUsWindow, "HideRateUsWindow", PrefType::Bool},
    {Prefs::RateUsWindowShowTimes, "RateUsWindowShowTimes", PrefType::Int},
    {Prefs::PreviousRateUsWindowShowTime, "PreviousRateUsWindowShowTime", PrefType::String},
    {Prefs::VibrationsIsOff, "VibrationsIsOff", PrefType::Bool},
    {Prefs::LastDay, "LastDay", PrefType::Int},
    {Prefs::EnemyKilled, "EnemyKilled", PrefType::Int},
    {Prefs::HeadShotsCount, "HeadShotsCount", PrefType::Int},
    {Prefs::BalloonsDead, "BalloonsDead", PrefType::Int},
    {Prefs::HorsesKilled, "HorsesKilled", PrefType::Int},
    {Prefs::BombUseCount, "BombUseCount", PrefType::Int},
    {Prefs::MergeCount, "MergeCount", PrefType::Int},
    {Prefs::QuestsSave, "QuestsSave", PrefType::String},
    {Prefs::Privacy, "Privacy", PrefType::Bool},
    {Prefs::KeysCount, "KeysCount", PrefType::Int},
    {Prefs::BastionSkin, "BastionSkin", PrefType::Int},
    {Prefs::OpenedSkins, "OpenedSkins", PrefType::String},
    {Prefs::IsSoundOff, "IsSoundOff", PrefType::Bool},
    {Prefs::LastLangDownload, "LastLangDownload", PrefType::String},
    {Prefs::CurrentLanguage, "CurrentLanguage", PrefType::Int},
}};

// Searches by key because a row's position is not its number: 15 is unused, so LastDay is key 16
// at index 15. The result points into the table and must not be freed.
const PrefInfo* FindPrefInfo(Prefs key) {
    for (const PrefInfo& info : PrefCatalogue)
        if (info.key == key) return &info;
    return nullptr;
}

const char* PrefName(Prefs key) {
    const PrefInfo* info = FindPrefInfo(key);
    return info ? info->name : "";
}

// Unlike PrefName, this keeps an unknown key recognisable: 15 gives "15" here and "" there.
std::string PrefKeyName(Prefs key) {
    const PrefInfo* info = FindPrefInfo(key);
    return info ? std::string(info->name) : std::to_string(static_cast<int32_t>(key));
}

const char* PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::String:
            return "String";
        case PrefType::Int:
            return "Int";
        case PrefType::Float:
            return "Float";
        case PrefType::Bool:
            return "Bool";
    }
    // Reached by a number outside the four types, which a PrefType can hold when it is cast from
    // an integer, as the JSON save reader does.
    return "";
}

/*
 * Checks the table of preference keys for consistency: the numbers rise without repeats, 15 is
 * left out, and a lookup by key leads back to the same entry. A second test pins number, name and
 * type of selected keys, because save files identify entries by these numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/save/Prefs.h"

namespace {

TEST(PrefsTest, CatalogueIsAscendingWithoutFifteen) {
    std::set<int32_t> numbers;
    // Starts at -1 so that key 0 passes the strictly-greater check.
    int32_t previous = -1;
    for (const PrefInfo& info : PrefCatalogue) {
        const int32_t n = static_cast<int32_t>(info.key);
        EXPECT_GT(n, previous);
        previous = n;
        numbers.insert(n);
        EXPECT_STREQ(PrefName(info.key), info.name);
        // Compares addresses: the lookup must point into PrefCatalogue itself.
        EXPECT_EQ(FindPrefInfo(info.key), &info);
    }
    // Thirty numbers, none negative, with 30 the largest and 15 absent, leave exactly 0 to 14 and
    // 16 to 30.
    EXPECT_EQ(numbers.size(), 30u);
    EXPECT_EQ(numbers.count(15), 0u);
    EXPECT_EQ(*numbers.rbegin(), 30);
    // For an unknown number PrefName gives empty text, while PrefKeyName falls back to the digits.
    EXPECT_STREQ(PrefName(static_cast<Prefs>(15)), "");
    EXPECT_EQ(PrefKeyName(static_cast<Prefs>(15)), "15");
    EXPECT_EQ(FindPrefInfo(static_cast<Prefs>(31)), nullptr);
}

TEST(PrefsTest, NumbersNamesAndTypesOfTheStoredKeys) {
    struct Row {
        Prefs key;
        int32_t number;
        const char* name;
        PrefType type;
    };
    const Row rows[] = {
        {Prefs::Level, 0, "Level", PrefType::Int},
        {Prefs::Saves, 4, "Saves", PrefType::String},
        {Prefs::TutorEnd, 7, "TutorEnd", PrefType::Bool},
        {Prefs::PreviousRateUsWindowShowTime, 13, "PreviousRateUsWindowShowTime", PrefType::String},
        {Prefs::VibrationsIsOff, 14, "VibrationsIsOff", PrefType::Bool},
        {Prefs::LastDay, 16, "LastDay", PrefType::Int},
        {Prefs::MergeCount, 22, "MergeCount", PrefType::Int},
        {Prefs::QuestsSave, 23, "QuestsSave", PrefType::String},
        {Prefs::Privacy, 24, "Privacy", PrefType::Bool},
        {Prefs::OpenedSkins, 27, "OpenedSkins", PrefType::String},
        {Prefs::IsSoundOff, 28, "IsSoundOff", PrefType::Bool},
        {Prefs::LastLangDownload, 29, "LastLangDownload", PrefType::String},
        {Prefs::CurrentLanguage, 30, "CurrentLanguage", PrefType::Int},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(static_cast<int32_t>(r.key), r.number);
        // Stops the test on null, since the next lines dereference the result.
        ASSERT_NE(FindPrefInfo(r.key), nullptr);
        EXPECT_STREQ(FindPrefInfo(r.key)->name, r.name);
        EXPECT_EQ(FindPrefInfo(r.key)->type, r.type);
    }
}

}  // namespace

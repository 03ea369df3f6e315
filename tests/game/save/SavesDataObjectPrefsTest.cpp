/*
 * Checks a preference store that keeps its values in PlayerPrefs, so tests can write through one
 * side and read through the other. Its list of entries maps a key to a name, used for storage, and
 * to a type, which decides how the value is written and read back. The early tests use the full
 * list as built. Later ones edit it, by removing an entry, breaking a type or adding a duplicate,
 * to show what lookup does then.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/save/SavesDataObjectPrefs.h"
#include "tests/game/save/SaveStoreSupport.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

class SavesDataObjectPrefsTest : public ::testing::Test {
protected:
    // Declared before the store, so it is built first and destroyed last.
    TempDataFolder folder;
    std::unique_ptr<SavesDataObjectPrefs> store = SavesDataObjectPrefs::WithFullCatalogue();
};

TEST_F(SavesDataObjectPrefsTest, CatalogueHoldsEveryKeyWithItsType) {
    ASSERT_EQ(store->prefsValues.size(), PrefCatalogue.size());
    for (size_t i = 0; i < PrefCatalogue.size(); ++i) {
        EXPECT_EQ(store->prefsValues[i].pref, PrefCatalogue[i].key);
        EXPECT_EQ(store->prefsValues[i].savePref, PrefCatalogue[i].type);
        EXPECT_EQ(store->prefsValues[i].name, PrefCatalogue[i].name);
    }
}

TEST_F(SavesDataObjectPrefsTest, EachKeyIsStoredUnderItsMemberName) {
    store->SetPref(Prefs::CompletedLevels, PrefValue(4));
    store->SetPref(Prefs::LastLangDownload, PrefValue("2024-05-01"));
    EXPECT_EQ(PlayerPrefs::GetInt("CompletedLevels"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("LastLangDownload"), "2024-05-01");
    // Nothing is kept in memory: a change made behind the store's back is what it reads.
    PlayerPrefs::SetInt("CompletedLevels", 9);
    EXPECT_EQ(store->GetPref(Prefs::CompletedLevels), PrefValue(9));
}

TEST_F(SavesDataObjectPrefsTest, BoolIsKeptAsOneOrZeroAndOnlyOneReadsTrue) {
    store->SetPref(Prefs::TutorEnd, PrefValue(true));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("TutorEnd", -1), 1);
    EXPECT_EQ(store->GetPref(Prefs::TutorEnd), PrefValue(true));
    store->SetPref(Prefs::TutorEnd, PrefValue(false));
    EXPECT_EQ(PlayerPrefs::GetInt("TutorEnd", -1), 0);

    // Reading compares with exactly 1, so 2 is false, and so is the text "1" stored below.
    PlayerPrefs::SetInt("TutorEnd", 2);
    EXPECT_EQ(store->GetPref(Prefs::TutorEnd), PrefValue(false));
    PlayerPrefs::SetString("TutorEnd", "1");
    EXPECT_EQ(store->GetPref(Prefs::TutorEnd), PrefValue(false));
}

TEST_F(SavesDataObjectPrefsTest, StringWrittenAsNullTextStillReadsAsNotSet) {
    // Subtracting from a key never written stores the "NULL" it read.
    store->SubToPref(Prefs::QuestsSave, PrefValue("x"));
    EXPECT_EQ(PlayerPrefs::GetString("QuestsSave"), "NULL");
    EXPECT_EQ(store->GetPref(Prefs::QuestsSave), PrefValue("NULL"));
    // An empty string is a stored value of its own and does not turn into "NULL".
    store->SetPref(Prefs::QuestsSave, PrefValue(""));
    EXPECT_EQ(store->GetPref(Prefs::QuestsSave), PrefValue(""));
}

TEST_F(SavesDataObjectPrefsTest, KeyMissingFromTheCatalogueIsReportedOnEveryOperation) {
    // Erases by position, so Points must stay third in the catalogue or another key disappears and
    // the checks below fail.
    store->prefsValues.erase(store->prefsValues.begin() + 2);  // Points
    const std::string line = "Orvald: Pref \"Points\" not found in SavesData list";
    LogCapture log;
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(0));
    store->SetPref(Prefs::Points, PrefValue(5));
    store->AddToPref(Prefs::Points, PrefValue(5));
    store->SubToPref(Prefs::Points, PrefValue(5));
    // Four calls give four lines, so adding and subtracting report the missing key once, not once
    // for their read and again for their write.
    EXPECT_EQ(log.Count(LogLevel::Error, line), 4);
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_FALSE(PlayerPrefs::HasKey("Points"));
}

TEST_F(SavesDataObjectPrefsTest, CatalogueTypeOutsideTheFourIsReported) {
    store->prefsValues[2].savePref = static_cast<PrefType>(7);
    const std::string line = "Orvald: Save Data: Save Case Error; Type not found";
    LogCapture log;
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(0));
    store->SetPref(Prefs::Points, PrefValue(5));
    store->AddToPref(Prefs::Points, PrefValue(5));
    store->SubToPref(Prefs::Points, PrefValue(5));
    // Four calls but three lines: not each operation reports an unknown type.
    EXPECT_EQ(log.Count(LogLevel::Error, line), 3);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(SavesDataObjectPrefsTest, FirstCatalogueEntryOfAKeyWins) {
    // The original Points entry stays behind this one. Lookup stops at the String entry, so the
    // integer 7 is stored as text and comes back as "7".
    store->prefsValues.insert(store->prefsValues.begin(),
                              PrefsValue{"Points", Prefs::Points, PrefType::String});
    store->SetPref(Prefs::Points, PrefValue(7));
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue("7"));
}

TEST_F(SavesDataObjectPrefsTest, ValuesOutliveTheStoreAndTheDatabaseConnection) {
    // Points was never written, so the sum starts from 0 and gives 250.
    store->AddToPref(Prefs::Points, PrefValue(250));
    store->SetPref(Prefs::GameCompleted, PrefValue(true));
    store->Save();
    // Closing makes the new store read through a fresh connection, which proves the values were
    // not just held in memory.
    PlayerPrefs::Close();
    auto again = SavesDataObjectPrefs::WithFullCatalogue();
    EXPECT_EQ(again->GetPref(Prefs::Points), PrefValue(250));
    EXPECT_EQ(again->GetPref(Prefs::GameCompleted), PrefValue(true));
}

}  // namespace

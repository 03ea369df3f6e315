/*
 * Covers how the localization manager picks its table and language at creation, when it begins a
 * download, and how labels and the language button follow a change. The fixture fixes the clock
 * and the device language, because both steer those choices. Cases first prepare preferences or a
 * stored loc.csv, then create the manager through Spawn and read its static state, the save or the
 * label texts. That state is shared by the whole process, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/TextLabel.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/localization/UILanguageButton.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {

// A fixed present makes time stamps comparable as exact text.
const engine::Clock::TimePoint kNow = engine::Clock::FromLocal(2026, 3, 10, 12, 0, 0);
// The last row stops after its English text, so only_en has no entry in the second and third
// languages.
const char* kTable = "Key,EN,RU,UA\nbuy,Buy,Купить,Купити\nlevel,Level,Уровень,Рівень\nonly_en,Only\n";

class LocalizationTest : public ::testing::Test {
protected:
    // The clock and device language are replaced before the game is built, so nothing created here
    // or later in the test sees the real ones.
    void SetUp() override {
        LocalizationManager::ResetForTests();
        engine::Clock::SetOverride([] { return kNow; });
        engine::SystemLanguageInfo::SetOverride("en");
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
    }
    // The manager's state and both overrides are static and would otherwise carry over into tests
    // of other fixtures.
    void TearDown() override {
        LocalizationManager::ResetForTests();
        engine::Clock::SetOverride({});
        engine::SystemLanguageInfo::SetOverride("");
    }
    // Activation inside this call already loads the table, chooses the language and may stamp a
    // download. Preferences, the device language and a stored file must therefore be prepared
    // before it.
    LocalizationManager& Spawn(const std::string& table = kTable) {
        // Built inactive so the fields are set before its creation hook, as a template would.
        engine::GameObject& o = engine::Runtime::CreateObject("Localization");
        o.SetActive(false);
        LocalizationManager& m = o.AddComponent<LocalizationManager>();
        m.data = table;
        o.SetActive(true);
        return m;
    }
    engine::TextLabel& Label(const std::string& key) {
        engine::GameObject& o = engine::Runtime::CreateObject("Label");
        auto& label = o.AddComponent<engine::TextLabel>();
        label.text = key;
        // Added last because the component takes the text the label holds at that moment as its
        // key, then replaces it with the translation at once.
        o.AddComponent<LocalizedText>();
        return label;
    }
    AbstractSavesDataObject& Saves() { return game->Saves(); }
    std::unique_ptr<TestGame> game;
};

// The expected value is the language's index after the key column, so in EN,RU,UA Russian is 1 and
// Ukrainian 2.
struct RegionCase {
    const char* name;
    const char* device;
    std::string header;
    int expected;
};

class RegionLanguage : public LocalizationTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionLanguage, FirstStartChoosesByDeviceLanguage) {
    const RegionCase& c = GetParam();
    engine::SystemLanguageInfo::SetOverride(c.device);
    // Nothing has been stored in the fresh save yet, so the device language decides, and the
    // choice is written back to the save.
    Spawn(c.header + "\nbuy,Buy,B2,B3\n");
    EXPECT_EQ(LocalizationManager::currentLang, c.expected);
    EXPECT_EQ(Saves().GetPref(Prefs::CurrentLanguage).AsInt(), c.expected);
}

// The language is found by its exact header name. With a carriage return behind UA the Ukrainian
// device finds no match and gets 0, as does a Russian device when the header has no RU.
INSTANTIATE_TEST_SUITE_P(Table, RegionLanguage,
                         ::testing::Values(RegionCase{"Russian", "ru_RU.UTF-8", "Key,EN,RU,UA", 1},
                                           RegionCase{"Ukrainian", "uk_UA.UTF-8", "Key,EN,RU,UA", 2},
                                           RegionCase{"English", "en_GB.UTF-8", "Key,EN,RU,UA", 0},
                                           RegionCase{"Other", "fr_FR.UTF-8", "Key,EN,RU,UA", 0},
                                           RegionCase{"UkrainianBehindCarriageReturn", "uk", "Key,EN,RU,UA\r", 0},
                                           RegionCase{"RussianMissingFromHeader", "ru", "Key,EN,DE,FR", 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocalizationTest, LaterStartsKeepTheStoredLanguage) {
    Saves().SetPref(Prefs::LastLangDownload, engine::Clock::LocalText(kNow - std::chrono::hours(1)));
    Saves().SetPref(Prefs::CurrentLanguage, int32_t{2});
    // The device would ask for index 1; the stored 2 must win because this is not a first start.
    engine::SystemLanguageInfo::SetOverride("ru");
    Spawn();
    EXPECT_EQ(LocalizationManager::currentLang, 2);
    EXPECT_EQ(LocalizationManager::Word("buy"), "Купити");
}

TEST_F(LocalizationTest, StoredLanguageOutsideTheTableFallsBackToTheFirst) {
    Saves().SetPref(Prefs::LastLangDownload, engine::Clock::LocalText(kNow));
    // The table has indices 0 to 2, so 7 cannot be used; the manager falls back to 0 and says so
    // in the log.
    Saves().SetPref(Prefs::CurrentLanguage, int32_t{7});
    engine::LogCapture log;
    Spawn();
    EXPECT_EQ(LocalizationManager::currentLang, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Localization: language 7 is not in the table, using 0"));
}

struct DownloadDayCase {
    const char* name;
    std::optional<int> hoursAgo;  // none: never downloaded
    bool begins;
};

class DownloadDay : public LocalizationTest, public ::testing::WithParamInterface<DownloadDayCase> {};

// A download that begins stamps LastLangDownload with the time it began.
TEST_P(DownloadDay, DownloadBeginsOnlyWhenNeverDoneOrADayOld) {
    const DownloadDayCase& c = GetParam();
    std::string stamp;
    if (c.hoursAgo) {
        stamp = engine::Clock::LocalText(kNow - std::chrono::hours(*c.hoursAgo));
        Saves().SetPref(Prefs::LastLangDownload, stamp);
    }
    Spawn();
    const std::string after = Saves().GetPref(Prefs::LastLangDownload).AsString();
    // The clock stands still, so a stamp equal to the present means that a download began. The
    // prepared stamps lie at least an hour back and cannot match by chance.
    EXPECT_EQ(after == engine::Clock::LocalText(kNow), c.begins) << after;
}

// The 23 and 25 hour rows sit on either side of the one-day limit.
INSTANTIATE_TEST_SUITE_P(Table, DownloadDay,
                         ::testing::Values(DownloadDayCase{"Never", std::nullopt, true},
                                           DownloadDayCase{"TwentyFiveHoursAgo", 25, true},
                                           DownloadDayCase{"OneHourAgo", 1, false},
                                           DownloadDayCase{"TwentyThreeHoursAgo", 23, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocalizationTest, DamagedDownloadTimeDownloadsAgainWithoutChangingTheLanguage) {
    Saves().SetPref(Prefs::LastLangDownload, "yesterday-ish");
    Saves().SetPref(Prefs::CurrentLanguage, int32_t{1});
    // A first start would pick index 2 for this device. The language staying at 1 shows that an
    // unreadable stamp renews the download without counting as a first start.
    engine::SystemLanguageInfo::SetOverride("uk");
    engine::LogCapture log;
    Spawn();
    EXPECT_EQ(Saves().GetPref(Prefs::LastLangDownload).AsString(), engine::Clock::LocalText(kNow));
    EXPECT_EQ(LocalizationManager::currentLang, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Localization: LastLangDownload \"yesterday-ish\" is no time, downloading again"));
}

TEST_F(LocalizationTest, StoredTableWinsOverTheBuiltInOneAndAnEmptyOneDoesNot) {
    // The stored file has another word for the same key, so the word read back tells which table
    // was used.
    ASSERT_TRUE(engine::WriteFileAtomic(game->dataDir.path + "/loc.csv", "Key,EN\nbuy,Take\n"));
    Spawn();
    EXPECT_EQ(LocalizationManager::Word("buy"), "Take");

    // Forgets the first manager, so that the second Spawn loads its table afresh.
    LocalizationManager::ResetForTests();
    ASSERT_TRUE(engine::WriteFileAtomic(game->dataDir.path + "/loc.csv", ""));
    engine::LogCapture log;
    Spawn();
    EXPECT_EQ(LocalizationManager::Word("buy"), "Buy");
    // Exactly one warning is expected, so the fallback must not report itself twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Localization: " + game->dataDir.path + "/loc.csv has no languages, using the built-in table"),
              1);
}

TEST_F(LocalizationTest, ChangeLangStoresAnnouncesAndSwitchesWords) {
    Spawn();
    std::vector<int> heard;
    LocalizationManager::OnChangeLanguage.Add(engine::Listener<int32_t>([&](int32_t l) { heard.push_back(l); }));
    // One call has three effects: listeners get the new index, the save keeps it, and later
    // lookups use the new column. The key only_en has no text there, and Word gives nothing
    // without borrowing the English one.
    LocalizationManager::ChangeLang(1);
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(Saves().GetPref(Prefs::CurrentLanguage).AsInt(), 1);
    EXPECT_EQ(LocalizationManager::Word("level"), "Уровень");
    EXPECT_EQ(LocalizationManager::Word("only_en"), std::nullopt);
}

// No manager is spawned here, so the lookup has to cope without a loaded table.
TEST_F(LocalizationTest, NoTableMeansNoWords) { EXPECT_EQ(LocalizationManager::Word("buy"), std::nullopt); }

TEST_F(LocalizationTest, LabelFollowsLanguageAndKeepsItsTextWhereAKeyIsMissing) {
    Spawn();
    engine::TextLabel& buy = Label("buy");
    engine::TextLabel& onlyEn = Label("only_en");
    // This text is not a key in any language, so it has to survive the switches unchanged.
    engine::TextLabel& unknown = Label("Press me");
    EXPECT_EQ(buy.text, "Buy");
    EXPECT_EQ(onlyEn.text, "Only");
    LocalizationManager::ChangeLang(1);
    EXPECT_EQ(buy.text, "Купить");
    EXPECT_EQ(onlyEn.text, "Only");  // kept from the language that had the key
    EXPECT_EQ(unknown.text, "Press me");
    LocalizationManager::ChangeLang(0);
    // Works because the label remembers its key apart from the shown text; the Russian word it
    // held just before is not a key.
    EXPECT_EQ(buy.text, "Buy");
}

TEST_F(LocalizationTest, LabelMadeBeforeTheManagerInitialisesIt) {
    engine::GameObject& o = engine::Runtime::CreateObject("Localization");
    // The manager stays inactive for the whole test, so its own creation hook does not run and the
    // label has to initialise it. The preferences are stored before the label is made, since the
    // initialisation reads them.
    o.SetActive(false);
    LocalizationManager& m = o.AddComponent<LocalizationManager>();
    m.data = kTable;
    Saves().SetPref(Prefs::LastLangDownload, engine::Clock::LocalText(kNow));
    Saves().SetPref(Prefs::CurrentLanguage, int32_t{1});
    engine::TextLabel& level = Label("level");
    EXPECT_EQ(LocalizationManager::Instance.get(), &m);
    EXPECT_EQ(level.text, "Уровень");
}

TEST_F(LocalizationTest, DestroyedLabelStopsListening) {
    Spawn();
    engine::TextLabel& buy = Label("buy");
    // Counted while the label is still listening, so its removal must lower the number by exactly
    // one.
    const size_t before = LocalizationManager::OnChangeLanguage.Count();
    engine::Runtime::Destroy(buy.gameObject());
    // The step lets the destruction take place before the listeners are counted again.
    game->Step(1);
    EXPECT_EQ(LocalizationManager::OnChangeLanguage.Count(), before - 1);
    // Raises the event once more with the label gone; a listener left behind would be called here
    // on a destroyed object.
    LocalizationManager::ChangeLang(2);
}

struct ButtonCase {
    const char* name;
    std::string table;
    // A number of languages, not a last index: with 3 the button goes round indices 0, 1 and 2.
    int maxLang;
    int from;
    int expected;
};

class LanguageButton : public LocalizationTest, public ::testing::WithParamInterface<ButtonCase> {};

// The next index wraps to 0 at maxLang or at the end of the table, whichever comes first. With
// maxLang 3 and a table of two languages, going on from 1 would reach 2, which has no column, so
// the result is 0.
TEST_P(LanguageButton, NextLangWrapsAtTheEnd) {
    const ButtonCase& c = GetParam();
    Spawn(c.table);
    LocalizationManager::ChangeLang(c.from);
    engine::GameObject& o = engine::Runtime::CreateObject("LanguageButton");
    engine::Text& label = engine::UI::CreateText("Name", o.transform(), "", 40);
    auto& button = o.AddComponent<UILanguageButton>();
    button.text = &label;
    button.maxLang = c.maxLang;
    button.NextLang();
    EXPECT_EQ(LocalizationManager::currentLang, c.expected);
    // These headers end without a carriage return, so the shown name equals the stored one.
    EXPECT_EQ(label.text, LocalizationManager::loc->langs[static_cast<size_t>(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageButton,
                         ::testing::Values(ButtonCase{"SecondToThird", kTable, 3, 1, 2},
                                           ButtonCase{"ThirdWrapsToFirst", kTable, 3, 2, 0},
                                           ButtonCase{"ShortTableWrapsAtItsLastColumn", "Key,EN,RU\nbuy,Buy,B\n", 3, 1, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocalizationTest, ButtonShowsNameWithoutTheTrailingCarriageReturn) {
    // Windows line ends leave the last language stored with a trailing carriage return. The
    // English device starts at 0, so one press reaches that language, and the button must show its
    // name without the extra character.
    Spawn("Key,EN,UA\r\nbuy,Buy,Kupyty\r\n");
    engine::GameObject& o = engine::Runtime::CreateObject("LanguageButton");
    engine::Text& label = engine::UI::CreateText("Name", o.transform(), "", 40);
    auto& button = o.AddComponent<UILanguageButton>();
    button.text = &label;
    button.maxLang = 2;
    button.NextLang();
    EXPECT_EQ(label.text, "UA");
}

}  // namespace

/*
 * Exercises the JSON save store on real files in a temporary folder: the exact text it writes,
 * what it loads back, and how it recovers from damaged content. A typical test prepares a file or
 * a store, lets Init or the first use load it, saves, and looks at the result through a second
 * store that stands for the next run. Saves are written in the background, so file text is fetched
 * through SavedText, which waits for the writer first. Whole-file expectations come from golden
 * files, and a table of damaged contents drives the last test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/save/SavesDataObjectJson.h"
#include "tests/game/save/SaveStoreSupport.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using PrefData = SavesDataObjectJson::PrefData;
using SaveData = SavesDataObjectJson::SaveData;

// A missing golden file turns into a marker text, so the comparison fails with a readable message.
std::string Golden(const std::string& name) {
    return engine::ReadFile(GoldenPath(name)).value_or("<missing golden>");
}

// Returns the captured texts in order and also fails the running test for any line that is not a
// warning, so callers that compare only the list still notice a stray error.
std::vector<std::string> Warnings(const LogCapture& log) {
    std::vector<std::string> out;
    for (const engine::LogLine& l : log.Lines()) {
        EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
        out.push_back(l.text);
    }
    return out;
}

// The arguments follow the field order of PrefData. A strVal of std::nullopt is what a JSON null
// reads as, and it is not the same as empty text.
PrefData Value(PrefType type, int32_t intVal, float floatVal, std::optional<std::string> strVal,
               bool boolVal) {
    return PrefData{type, intVal, floatVal, std::move(strVal), boolVal};
}

class SavesDataObjectJsonTest : public ::testing::Test {
protected:
    TempDataFolder folder;
    std::string file = folder.File("Save.json");

    std::unique_ptr<SavesDataObjectJson> Store() { return SavesDataObjectJson::WithFullTemplate(); }
    std::string FileText() { return SavedText(file); }
    // Parses the file without a store, so a test sees the entries as they were written and not as
    // a store would complete them while loading.
    SaveData FileData() {
        SaveData data;
        EXPECT_EQ(SavesDataObjectJson::Parse(FileText(), data), SavesDataObjectJson::ParseResult::Parsed);
        return data;
    }
};

TEST_F(SavesDataObjectJsonTest, FileFormatMatchesTheGoldenFile) {
    SaveData data;
    // One entry for each type, with the awkward cases in them: a negative number, quotes, a line
    // break and a two-byte UTF-8 letter, and 0.1f, which has no exact binary form. CurrentLanguage
    // is Float here although the catalogue has it as Int, because Serialize goes by the data it is
    // given.
    data.prefsValue = {Prefs::Points, Prefs::Saves, Prefs::TutorEnd, Prefs::CurrentLanguage};
    data.prefsData = {Value(PrefType::Int, -12, 0.0f, std::nullopt, false),
                      Value(PrefType::String, 0, 0.0f, "say \"hi\"\n\xc3\xa9", false),
                      Value(PrefType::Bool, 0, 0.0f, std::nullopt, true),
                      Value(PrefType::Float, 0, 0.1f, std::nullopt, false)};
    EXPECT_EQ(SavesDataObjectJson::Serialize(data), Golden("small.json"));

    // The way back must give equal data, so neither the escapes nor the float may lose anything in
    // the text.
    SaveData back;
    ASSERT_EQ(SavesDataObjectJson::Parse(Golden("small.json"), back),
              SavesDataObjectJson::ParseResult::Parsed);
    EXPECT_EQ(back.prefsValue, data.prefsValue);
    EXPECT_EQ(back.prefsData, data.prefsData);
}

TEST_F(SavesDataObjectJsonTest, FreshInstallWritesEveryKeyWithItsTypeAndDefault) {
    auto store = Store();
    LogCapture log;
    store->Init();
    // Having no file yet is a normal start, so not even a warning may appear.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(SavesDataObjectJson::Path, file);
    // No Save was called: Init itself writes the defaults when it finds no file.
    EXPECT_EQ(FileText(), Golden("fresh.json"));
    EXPECT_EQ(store->GetPref(Prefs::Saves), PrefValue(""));
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(0));
    EXPECT_EQ(store->GetPref(Prefs::Privacy), PrefValue(false));
}

TEST_F(SavesDataObjectJsonTest, ValuesLiveInMemoryUntilSaveAndComeBackOnTheNextRun) {
    auto store = Store();
    store->SetPref(Prefs::Points, PrefValue(1234));
    store->SetPref(Prefs::OpenedSkins, PrefValue("[0,3]"));
    store->SetPref(Prefs::IsSoundOff, PrefValue(true));
    EXPECT_EQ(FileText(), Golden("fresh.json"));  // the first use initialised; nothing else written
    store->Save();

    // The second store shares no values with the first, so they can only come from the save. There
    // is no wait for the writer in between, so loading has to cope with a save that was only just
    // asked for.
    auto next = Store();
    LogCapture log;
    next->LoadCheck();
    // A sound file logs this one warning too; it marks a load and not a problem.
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"Load Save"});
    EXPECT_EQ(next->GetPref(Prefs::Points), PrefValue(1234));
    EXPECT_EQ(next->GetPref(Prefs::OpenedSkins), PrefValue("[0,3]"));
    EXPECT_EQ(next->GetPref(Prefs::IsSoundOff), PrefValue(true));
    EXPECT_EQ(next->GetPref(Prefs::QuestsSave), PrefValue(""));
}

TEST_F(SavesDataObjectJsonTest, FloatsRoundTripInShortestForm) {
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->saveData.prefsData[0]->type = PrefType::Float;  // Level, retyped: the catalogue has no Float key
    store->SetPref(Prefs::Level, PrefValue(0.1f));
    store->Save();
    // 0.1f is really about 0.10000000149, and printing it as a double would show that tail. The
    // comma in the search text rules out such a longer number.
    EXPECT_NE(FileText().find("\"floatVal\": 0.1,"), std::string::npos);

    auto next = SavesDataObjectJson::WithFullTemplate();
    // The retyping has to be repeated for each store, because the template's type wins over the
    // type in the file, and the catalogue has Level as Int.
    next->saveData.prefsData[0]->type = PrefType::Float;
    EXPECT_EQ(next->GetPref(Prefs::Level), PrefValue(0.1f));
}

TEST_F(SavesDataObjectJsonTest, KeysKeepTheFileOrderAndMissingOnesFollowAscending) {
    // 25 stands before 2 on purpose, so that a store which sorted its keys would be noticed.
    ASSERT_TRUE(engine::WriteFileAtomic(file, R"({"prefsValue": [25, 2], "prefsData": [
        {"type": 1, "intVal": 3, "floatVal": 0.0, "strVal": null, "boolVal": false},
        {"type": 1, "intVal": 900, "floatVal": 0.0, "strVal": null, "boolVal": false}]})"));
    auto store = Store();
    store->Init();
    EXPECT_EQ(store->GetPref(Prefs::KeysCount), PrefValue(3));
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(900));
    // A key the file lacks starts at the default of its own type, here empty text.
    EXPECT_EQ(store->GetPref(Prefs::TutorialLevelName), PrefValue(""));
    store->Save();

    const SaveData saved = FileData();
    // The two keys from the file come first, then the rest of the catalogue: 25, 2, 0, 1, 3, 4 and
    // so on, with neither of the two repeated.
    std::vector<Prefs> expected = {Prefs::KeysCount, Prefs::Points};
    for (const PrefInfo& info : PrefCatalogue)
        if (info.key != Prefs::KeysCount && info.key != Prefs::Points) expected.push_back(info.key);
    EXPECT_EQ(saved.prefsValue, expected);
    for (size_t i = 0; i < saved.prefsValue.size(); ++i)
        EXPECT_EQ(saved.prefsData[i]->type, FindPrefInfo(saved.prefsValue[i])->type) << i;
}

TEST_F(SavesDataObjectJsonTest, EntryOfAnotherTypeTakesTheTemplateTypeAndKeepsItsFields) {
    // Points (2) arrives as type 0, a String, and TutorEnd (7) as type 1, an Int, while the
    // template has them as Int and Bool.
    ASSERT_TRUE(engine::WriteFileAtomic(file, R"({"prefsValue": [2, 7], "prefsData": [
        {"type": 0, "intVal": 7, "floatVal": 1.5, "strVal": "abc", "boolVal": true},
        {"type": 1, "intVal": 1, "floatVal": 0.0, "strVal": null, "boolVal": false}]})"));
    auto store = Store();
    store->Init();
    // Only the type is replaced. The value is then read from the field that belongs to the new
    // type, so Points gives its intVal 7 and not "abc".
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(7));
    EXPECT_EQ(store->GetPref(Prefs::TutorEnd), PrefValue(false));  // its boolVal was never set
    store->Save();
    const SaveData saved = FileData();
    // Fields the entry's type does not use pass through a save unchanged: 1.5, "abc" and true are
    // still there in the Int entry.
    EXPECT_EQ(saved.prefsData[0], Value(PrefType::Int, 7, 1.5f, "abc", true));
    EXPECT_EQ(saved.prefsData[1], Value(PrefType::Bool, 1, 0.0f, std::nullopt, false));
}

TEST_F(SavesDataObjectJsonTest, TemplateTooShortGivesTheRestInt) {
    auto store = Store();
    // Leaves the keys 0, 1 and 2. The two lists are parallel, entry i of one belonging to entry i
    // of the other, so both must be cut to the same length.
    store->saveData.prefsValue.resize(3);
    store->saveData.prefsData.resize(3);
    store->Init();
    EXPECT_EQ(store->GetPref(Prefs::Saves), PrefValue(0));  // a String key, but the template lacks it
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(0));
    // Holds one type per catalogue entry even when the template is shorter; those beyond it are
    // filled with Int. Index 4 is Saves.
    ASSERT_EQ(store->staticPrefsData.size(), PrefCatalogue.size());
    EXPECT_EQ(store->staticPrefsData[4], PrefType::Int);
}

TEST_F(SavesDataObjectJsonTest, ClearPutsEveryValueBackAndWrites) {
    auto store = Store();
    // Three types are moved off their defaults and saved, so Clear has something to undo on disk
    // as well as in memory.
    store->SetPref(Prefs::Points, PrefValue(5));
    store->SetPref(Prefs::Saves, PrefValue("board"));
    store->SetPref(Prefs::Privacy, PrefValue(true));
    store->Save();
    store->Clear();
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(0));
    EXPECT_EQ(store->GetPref(Prefs::Saves), PrefValue(""));
    // There is no Save after Clear, so the defaults in the file were written by Clear itself.
    EXPECT_EQ(FileText(), Golden("fresh.json"));
}

// Gives the names of temporary files in the folder. It looks for .tmp anywhere in the name, so one
// with more text after it is found as well.
std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(SavesDataObjectJsonTest, SaveInterruptedBeforeTheRenameKeepsThePreviousFileAndTheNextStartCleansUp) {
    auto store = Store();
    store->SetPref(Prefs::Points, PrefValue(5));
    store->Save();
    const std::string before = FileText();

    store->SetPref(Prefs::Points, PrefValue(7));
    // Makes the writer stop after the temporary file is written and before it is renamed over the
    // save, the moment at which a crash leaves both files behind.
    engine::FileTestHooks::failBeforeRename = true;
    store->Save();
    // The write runs in the background, so it must have ended before the hook is switched off;
    // otherwise it could still go through as usual.
    engine::FinishBackgroundWrites();
    engine::FileTestHooks::failBeforeRename = false;
    EXPECT_EQ(FileText(), before);
    ASSERT_EQ(Leftovers(folder.path).size(), 1u);  // the written temporary file, as a crash leaves it

    auto afterCrash = Store();
    // This first read loads the store. It gets 5 from the untouched file, not the 7 from the
    // temporary one, and the same start removes the leftover.
    EXPECT_EQ(afterCrash->GetPref(Prefs::Points), PrefValue(5));
    EXPECT_TRUE(Leftovers(folder.path).empty());
}

TEST_F(SavesDataObjectJsonTest, SaveBeforeAnyReadLoadsFirstInsteadOfWritingTheTemplate) {
    auto first = Store();
    first->SetPref(Prefs::Points, PrefValue(42));
    first->Save();

    auto second = Store();  // a new run that pauses before anything read the store
    // Nothing is loaded at this point. Writing the template straight out would replace the stored
    // 42 with 0.
    second->Save();
    EXPECT_EQ(second->GetPref(Prefs::Points), PrefValue(42));
    // The second store could hold 42 in memory and still have written something else, so a third
    // one checks the disk.
    auto third = Store();
    EXPECT_EQ(third->GetPref(Prefs::Points), PrefValue(42));
}

TEST_F(SavesDataObjectJsonTest, ValuesJsonCannotHoldAreWrittenSoTheFileStaysReadable) {
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->saveData.prefsData[0]->type = PrefType::Float;
    store->SetPref(Prefs::Level, PrefValue(std::numeric_limits<float>::quiet_NaN()));
    // The bytes ff and fe cannot occur in valid UTF-8, and NaN above has no form in JSON, so both
    // need a substitute in the file.
    store->SetPref(Prefs::Saves, PrefValue(std::string("bad \xff\xfe utf-8")));
    store->SetPref(Prefs::Points, PrefValue(11));
    store->Save();

    auto next = Store();
    LogCapture log;
    next->Init();
    // A single plain load without errors: the two odd values must not cost the others, and Points
    // still reads 11.
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"Load Save"});
    EXPECT_EQ(next->GetPref(Prefs::Points), PrefValue(11));
    // Each bad byte becomes one U+FFFD, which is ef bf bd in UTF-8, so two bad bytes give two of
    // them.
    EXPECT_EQ(next->GetPref(Prefs::Saves), PrefValue("bad \xef\xbf\xbd\xef\xbf\xbd utf-8"));
}

// Damaged files: the warnings, then what the save holds and when the file is repaired.
enum class Repair {
    AtOnce,         // rewritten during initialisation with every value at its default
    AtNextSave,     // left alone; the next save writes the template's data
    KeepsTheValues  // loaded; the next save writes the values read, the others at their defaults
};

// One file content with the outcome expected from it: the warnings in order, when the file is put
// right, whether a copy is kept, and values to read after loading.
struct DamageCase {
    const char* name;
    std::string content;
    std::vector<std::string> warnings;
    Repair repair;
    // False marks content that is incomplete or has extras and still counts as sound, so it leaves
    // no copy and no error lines.
    bool damaged;  // kept aside as Save.json.broken, with error lines naming the file
    std::vector<std::pair<Prefs, PrefValue>> values;  // read after initialisation
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string pointsEntry =
    R"({"type": 1, "intVal": 55, "floatVal": 0.0, "strVal": null, "boolVal": false})";
// Leaves out three members, which is allowed: they take their defaults and the entry does not
// count as damaged.
const std::string keysEntry = R"({"type": 1, "intVal": 3})";
// Both lines, in this order, for content that is blank, null or has no usable lists. Text that
// cannot be parsed gets only the single line below.
const std::vector<std::string> corrupted = {"Load Save", "Save Data Corrupted"};
// Expected for a top-level array too, which is valid JSON but not the object the store needs.
const std::vector<std::string> unparsable = {"Parse Json Error"};
const std::vector<std::string> loaded = {"Load Save"};
// One key each of type Int, String and Bool, to show that every type falls back to its own
// default.
const std::vector<std::pair<Prefs, PrefValue>> defaults = {
    {Prefs::Points, 0}, {Prefs::Saves, ""}, {Prefs::TutorEnd, false}};
// A damaged Points entry beside a sound KeysCount one: only Points falls back.
const std::vector<std::pair<Prefs, PrefValue>> pointsLost = {{Prefs::Points, 0}, {Prefs::KeysCount, 3}};

// Puts the element in the slot of Points (2), next to a sound KeysCount (25). It is pasted in as
// raw JSON, so it may have a wrong type or range, such as 99999999999 against an int32 maximum of
// 2147483647, but it must parse, or the whole file would be refused and KeysCount lost with it.
std::string WithPoints(const std::string& element) {
    return R"({"prefsValue": [2, 25], "prefsData": [)" + element + ", " + keysEntry + "]}";
}

// Runs while the table below is being built, before any test. With no golden file the text is
// empty and 0 - bytes wraps to a huge count, which substr limits to the empty text.
std::string FreshCutBy(size_t bytes) {
    const std::string fresh = engine::ReadFile(GoldenPath("fresh.json")).value_or("");
    return fresh.substr(0, fresh.size() - bytes);
}

// Without usable lists the file is rewritten at once, and text that fails to parse waits for the
// next save. Where single entries are bad, only those fall back and their neighbours keep their
// values. Keys and values are paired from the front: keys 2, 3, 25 with one value give Points 55
// and 0 for the others. Of a repeated key the first entry counts, so Points is 55 and not 1. The
// last four rows are not damage: missing keys or members, null elements and unknown keys such as
// 99 are accepted.
const std::vector<DamageCase> damageCases = {
    {"Empty", "", corrupted, Repair::AtOnce, true, defaults},
    {"Blank", " \n\t\n", corrupted, Repair::AtOnce, true, defaults},
    {"Null", "null", corrupted, Repair::AtOnce, true, defaults},
    {"EmptyObject", "{}", corrupted, Repair::AtOnce, true, defaults},
    {"EmptyLists", R"({"prefsValue": [], "prefsData": []})", corrupted, Repair::AtOnce, true, defaults},
    {"NotJson", "this is not json", unparsable, Repair::AtNextSave, true, defaults},
    {"CutShort", R"({"prefsValue": [2], "prefsData": [{"type": 1, "intVal": 55)", unparsable,
     Repair::AtNextSave, true, defaults},
    {"CutByOneByte", FreshCutBy(2), unparsable, Repair::AtNextSave, true, defaults},
    {"TopLevelArray", "[2, 4]", unparsable, Repair::AtNextSave, true, defaults},
    {"ListsOfDifferentLength", R"({"prefsValue": [2, 3, 25], "prefsData": [)" + pointsEntry + "]}", loaded,
     Repair::KeepsTheValues, true, {{Prefs::Points, 55}, {Prefs::StartsCount, 0}, {Prefs::KeysCount, 0}}},
    {"MoreValuesThanKeys", R"({"prefsValue": [2], "prefsData": [)" + pointsEntry + ", " + keysEntry + "]}",
     loaded, Repair::KeepsTheValues, true, {{Prefs::Points, 55}, {Prefs::KeysCount, 0}}},
    {"RepeatedKey",
     R"({"prefsValue": [2, 25, 2], "prefsData": [)" + pointsEntry + ", " + keysEntry + R"(, {"type": 1, "intVal": 1}]})",
     loaded, Repair::KeepsTheValues, true, {{Prefs::Points, 55}, {Prefs::KeysCount, 3}}},
    {"TypeAsName", WithPoints(R"({"type": "Int", "intVal": 55})"), loaded, Repair::KeepsTheValues, true, pointsLost},
    {"IntAsText", WithPoints(R"({"type": 1, "intVal": "5"})"), loaded, Repair::KeepsTheValues, true, pointsLost},
    {"IntWithFraction", WithPoints(R"({"type": 1, "intVal": 5.5})"), loaded, Repair::KeepsTheValues, true,
     pointsLost},
    {"IntOutOfRange", WithPoints(R"({"type": 1, "intVal": 99999999999})"), loaded, Repair::KeepsTheValues, true,
     pointsLost},
    {"NumberBeyondDouble", WithPoints(R"({"type": 1, "intVal": 1e400})"), loaded, Repair::KeepsTheValues, true,
     pointsLost},
    {"FloatBeyondFloat", WithPoints(R"({"type": 1, "floatVal": 1e39})"), loaded, Repair::KeepsTheValues, true,
     pointsLost},
    {"FloatAsText", WithPoints(R"({"type": 1, "floatVal": "0.5"})"), loaded, Repair::KeepsTheValues, true,
     pointsLost},
    {"BoolAsNumber", WithPoints(R"({"type": 1, "boolVal": 1})"), loaded, Repair::KeepsTheValues, true, pointsLost},
    {"TextAsNumber", WithPoints(R"({"type": 1, "strVal": 5})"), loaded, Repair::KeepsTheValues, true, pointsLost},
    {"ElementNotAnObject", WithPoints("55"), loaded, Repair::KeepsTheValues, true, pointsLost},
    {"KeyAsText", R"({"prefsValue": ["2", 25], "prefsData": [)" + pointsEntry + ", " + keysEntry + "]}", loaded,
     Repair::KeepsTheValues, true, pointsLost},
    {"KeyOutOfRange", R"({"prefsValue": [5000000000, 25], "prefsData": [)" + pointsEntry + ", " + keysEntry + "]}",
     loaded, Repair::KeepsTheValues, true, {{Prefs::KeysCount, 3}}},
    {"ValuesNotAList", R"({"prefsValue": [2, 25], "prefsData": {"2": 55}})", corrupted, Repair::AtOnce, true,
     defaults},
    {"KeysNotAList", R"({"prefsValue": {"2": 55}, "prefsData": []})", corrupted, Repair::AtOnce, true, defaults},
    {"MissingKeys", R"({"prefsValue": [2], "prefsData": [)" + pointsEntry + "]}", loaded, Repair::KeepsTheValues,
     false, {{Prefs::Points, 55}, {Prefs::Saves, ""}, {Prefs::TutorEnd, false}, {Prefs::CurrentLanguage, 0}}},
    {"MissingMembers", WithPoints(R"({"intVal": 8})"), loaded, Repair::KeepsTheValues, false,
     {{Prefs::Points, 8}, {Prefs::KeysCount, 3}}},
    {"NullElement", R"({"prefsValue": [4, 2], "prefsData": [null, )" + pointsEntry + "]}", loaded,
     Repair::KeepsTheValues, false, {{Prefs::Saves, ""}, {Prefs::Points, 55}}},
    {"ExtraKeysAndMembers",
     R"({"version": 3, "prefsValue": [2, 15, 99], "prefsData": [
        {"type": 1, "intVal": 55, "comment": "coins"},
        {"type": 1, "intVal": 6},
        {"type": 0, "strVal": "later"}]})",
     loaded, Repair::KeepsTheValues, false,
     {{Prefs::Points, 55}, {static_cast<Prefs>(15), 6}, {static_cast<Prefs>(99), "later"}}},
};

// Unlike Warnings, it does not fail on other levels, since damaged files are expected to log
// errors beside their warnings.
std::vector<std::string> LinesOf(const LogCapture& log, LogLevel level) {
    std::vector<std::string> out;
    for (const engine::LogLine& l : log.Lines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

class DamagedSaveTest : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDataFolder folder;
    std::string file = folder.File("Save.json");
};

TEST_P(DamagedSaveTest, KeepsWhatReadsFallsBackForTheRestAndRepairsTheFile) {
    const DamageCase& c = GetParam();
    ASSERT_TRUE(engine::WriteFileAtomic(file, c.content));
    auto store = SavesDataObjectJson::WithFullTemplate();
    {
        // The inner block ends this capture once loading and the first reads are judged, so lines
        // logged by the later save play no part.
        LogCapture log;
        store->Init();
        EXPECT_EQ(LinesOf(log, LogLevel::Warning), c.warnings);
        const std::vector<std::string> errors = LinesOf(log, LogLevel::Error);
        if (c.damaged) {
            // Ends the test when there is no error line, because back() below needs one.
            ASSERT_FALSE(errors.empty());
            // Each error has to name the file, and the one about the kept copy comes after any
            // others.
            for (const std::string& e : errors) EXPECT_NE(e.find(file), std::string::npos) << e;
            EXPECT_EQ(errors.back(), "Orvald: Save file \"" + file + "\" is damaged; a copy is kept as \"" + file +
                                         ".broken\"");
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        for (const auto& [key, value] : c.values) EXPECT_EQ(store->GetPref(key), value) << PrefKeyName(key);
    }
    EXPECT_EQ(engine::FileExists(file + ".broken"), c.damaged);
    if (c.damaged) {
        // The copy must match the original content byte for byte, including cases where Init has
        // already rewritten the main file.
        EXPECT_EQ(engine::ReadFile(file + ".broken"), c.content);
    }
    const std::string afterInit = SavedText(file);
    // Apart from the AtOnce cases, loading must leave the file exactly as it was found; only a
    // save may change it.
    EXPECT_EQ(afterInit, c.repair == Repair::AtOnce ? Golden("fresh.json") : c.content);

    store->Save();
    const std::string afterSave = SavedText(file);
    // KeepsTheValues has no fixed text to compare with, so it is covered by the parse and the
    // second store further down.
    if (c.repair == Repair::AtOnce) {
        EXPECT_EQ(afterSave, Golden("fresh.json"));
    } else if (c.repair == Repair::AtNextSave) {
        // The expected text is the template's data as it stands before any Init, not the golden
        // file used for AtOnce.
        EXPECT_EQ(afterSave,
                  SavesDataObjectJson::Serialize(SavesDataObjectJson::WithFullTemplate()->saveData));
    }

    // Whatever happened, the file is whole now and holds every key with its type.
    SaveData saved;
    std::vector<std::string> problems;
    ASSERT_EQ(SavesDataObjectJson::Parse(afterSave, saved, &problems), SavesDataObjectJson::ParseResult::Parsed);
    // The result alone is not enough: no problem may be listed either, so that no entry was
    // written that reads back as bad.
    EXPECT_TRUE(problems.empty());
    for (const PrefInfo& info : PrefCatalogue) {
        // Searches by key, because the saved order can follow the damaged file and not the
        // catalogue.
        const auto at = std::find(saved.prefsValue.begin(), saved.prefsValue.end(), info.key);
        // Stops the test when a key is missing, as the position would otherwise index past the end
        // of prefsData.
        ASSERT_NE(at, saved.prefsValue.end()) << info.name;
        EXPECT_EQ(saved.prefsData[static_cast<size_t>(at - saved.prefsValue.begin())]->type, info.type)
            << info.name;
    }
    // A new run on the repaired file must load like any sound one, with a single warning and no
    // errors, and give the same values as the damaged load did.
    auto next = SavesDataObjectJson::WithFullTemplate();
    LogCapture log;
    next->Init();
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"Load Save"});
    for (const auto& [key, value] : c.values) EXPECT_EQ(next->GetPref(key), value) << PrefKeyName(key);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSaveTest, ::testing::ValuesIn(damageCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

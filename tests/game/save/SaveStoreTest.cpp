// Rules both save store back ends share, and where callers can tell them apart.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/flow/GameManager.h"
#include "tests/game/save/SaveStoreSupport.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The catalogue has no Float key: this one is retyped for the table.
constexpr Prefs FloatKey = Prefs::CurrentLanguage;
// 15 is the number the catalogue skips, so the cast gives a key that a new store does not hold.
const Prefs NoSuchKey = static_cast<Prefs>(15);
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();

// Each one stands for one call on the store: GetPref, SetPref, AddToPref or SubToPref.
enum class Op { Get, Set, Add, Sub };

// One row of the table: an optional starting value, a single operation, and what the store must
// hold and log afterwards. Results and errors come in pairs because the two back ends differ on
// some rows.
struct BoxCase {
    const char* name;
    Prefs key;
    // Left empty, the key stays as a new store has it, which is what the NeverWritten rows look
    // at.
    std::optional<PrefValue> start;  // written with SetPref first
    Op op;
    // Plays no part for Op::Get, where the rows leave it as an empty PrefValue.
    PrefValue arg;
    PrefValue prefsResult;  // what GetPref gives afterwards
    PrefValue jsonResult;
    std::string prefsError;  // the one error line the operation logs, or "" for none
    std::string jsonError;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be shown as
// raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the line logged when a value of the wrong type is handed in. Mismatch("Save", "Points",
// "Int", "Float") gives: Orvald: Save Data: Save Error; "Points" takes Int, got Float.
std::string Mismatch(const char* operation, const char* key, const char* expected, const char* given) {
    return std::string("Orvald: Save Data: ") + operation + " Error; \"" + key + "\" takes " + expected +
           ", got " + given;
}

// Expected from the Prefs back end alone, which refuses arithmetic on a Bool and keeps the old
// value. The Json one stores the argument instead, for Add and Sub alike: true plus false gives
// false there.
const std::string AddBool = "Orvald: Save Data: Add Error; Can`t add to Bool";
const std::string SubBool = "Orvald: Save Data: Substract Error; Can`t add to Bool";
// Also expected from Prefs alone; Json answers a missing key with Int 0 and logs nothing.
const std::string NotFound = "Orvald: Pref \"15\" not found in SavesData list";

// Has to stand below the strings above, since objects at this level are built in order and the
// rows copy them. A String never written reads "NULL" from Prefs and "" from Json, so adding "a"
// gives "NULLa" or "a". An Int takes a Float only in Add, cut toward zero: 10 + 2.9f is 12 and 10
// + -2.9f is 8. Adding 1 to IntMax wraps to IntMin, while adding 1e20f stops at IntMax.
const std::vector<BoxCase> boxCases = {
    {"StringNeverWritten", Prefs::Saves, {}, Op::Get, {}, "NULL", "", "", ""},
    {"StringAddToNeverWritten", Prefs::Saves, {}, Op::Add, "a", "NULLa", "a", "", ""},
    {"StringAddAppends", Prefs::Saves, "ab", Op::Add, "c", "abc", "abc", "", ""},
    {"StringSubRemovesEveryOccurrence", Prefs::Saves, "ab|cd|ab", Op::Sub, "ab", "|cd|", "|cd|", "", ""},
    {"StringSubOfEmptyTextKeepsIt", Prefs::Saves, "ab", Op::Sub, "", "ab", "ab", "", ""},
    {"StringTakesTheTextOfAnInt", Prefs::Saves, {}, Op::Set, 5, "5", "5", "", ""},
    {"StringTakesTheTextOfAFloat", Prefs::Saves, {}, Op::Set, 2.5f, "2.5", "2.5", "", ""},
    {"IntNeverWritten", Prefs::Points, {}, Op::Get, {}, 0, 0, "", ""},
    {"IntAddToNeverWritten", Prefs::Points, {}, Op::Add, 1, 1, 1, "", ""},
    {"IntAddFloatTruncates", Prefs::Points, 10, Op::Add, 2.9f, 12, 12, "", ""},
    {"IntAddNegativeFloatTruncatesTowardZero", Prefs::Points, 10, Op::Add, -2.9f, 8, 8, "", ""},
    {"IntAddHugeFloatSaturates", Prefs::Points, 0, Op::Add, 1e20f, IntMax, IntMax, "", ""},
    {"IntAddNanFloatAddsNothing", Prefs::Points, 4, Op::Add, std::numeric_limits<float>::quiet_NaN(), 4, 4,
     "", ""},
    {"IntAddWrapsAround", Prefs::Points, IntMax, Op::Add, 1, IntMin, IntMin, "", ""},
    {"IntSubGoesBelowZero", Prefs::Points, 2, Op::Sub, 5, -3, -3, "", ""},
    {"IntSetFloatIsRejected", Prefs::Points, 10, Op::Set, 2.5f, 10, 10,
     Mismatch("Save", "Points", "Int", "Float"), Mismatch("Save", "Points", "Int", "Float")},
    {"IntSetBoolIsRejected", Prefs::Points, 10, Op::Set, true, 10, 10,
     Mismatch("Save", "Points", "Int", "Bool"), Mismatch("Save", "Points", "Int", "Bool")},
    {"IntSubFloatIsRejected", Prefs::Points, 10, Op::Sub, 1.0f, 10, 10,
     Mismatch("Substract", "Points", "Int", "Float"), Mismatch("Substract", "Points", "Int", "Float")},
    {"IntAddStringIsRejected", Prefs::Points, 10, Op::Add, "1", 10, 10,
     Mismatch("Add", "Points", "Int", "String"), Mismatch("Add", "Points", "Int", "String")},
    {"FloatNeverWritten", FloatKey, {}, Op::Get, {}, 0.0f, 0.0f, "", ""},
    {"FloatAddInt", FloatKey, 0.5f, Op::Add, 3, 3.5f, 3.5f, "", ""},
    {"FloatAddFloat", FloatKey, 0.25f, Op::Add, 0.5f, 0.75f, 0.75f, "", ""},
    {"FloatSubFloat", FloatKey, 3.5f, Op::Sub, 1.25f, 2.25f, 2.25f, "", ""},
    {"FloatSetIntIsRejected", FloatKey, 0.5f, Op::Set, 1, 0.5f, 0.5f,
     Mismatch("Save", "CurrentLanguage", "Float", "Int"),
     Mismatch("Save", "CurrentLanguage", "Float", "Int")},
    {"FloatSubIntIsRejected", FloatKey, 0.5f, Op::Sub, 1, 0.5f, 0.5f,
     Mismatch("Substract", "CurrentLanguage", "Float", "Int"),
     Mismatch("Substract", "CurrentLanguage", "Float", "Int")},
    {"BoolNeverWritten", Prefs::TutorEnd, {}, Op::Get, {}, false, false, "", ""},
    {"BoolSetTrue", Prefs::TutorEnd, {}, Op::Set, true, true, true, "", ""},
    {"BoolSetFalse", Prefs::TutorEnd, true, Op::Set, false, false, false, "", ""},
    {"BoolAddTrue", Prefs::TutorEnd, {}, Op::Add, true, false, true, AddBool, ""},
    {"BoolAddFalse", Prefs::TutorEnd, true, Op::Add, false, true, false, AddBool, ""},
    {"BoolSubTrue", Prefs::TutorEnd, {}, Op::Sub, true, false, true, SubBool, ""},
    {"BoolSetIntIsRejected",
     Prefs::TutorEnd,
     {},
     Op::Set,
     1,
     false,
     false,
     Mismatch("Save", "TutorEnd", "Bool", "Int"),
     Mismatch("Save", "TutorEnd", "Bool", "Int")},
    {"MissingKeyGet", NoSuchKey, {}, Op::Get, {}, 0, 0, NotFound, ""},
    {"MissingKeySet", NoSuchKey, {}, Op::Set, 3, 0, 0, NotFound, ""},
    {"MissingKeyAdd", NoSuchKey, {}, Op::Add, 3, 0, 0, NotFound, ""},
    {"MissingKeySub", NoSuchKey, {}, Op::Sub, 3, 0, 0, NotFound, ""},
};

class BoxingTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxingTest, BothBackEndsFollowTheTypingRules) {
    const BoxCase& c = GetParam();
    for (BackEnd backEnd : {BackEnd::Prefs, BackEnd::Json}) {
        SCOPED_TRACE(BackEndName(backEnd));
        // A new folder for each pass, so the second back end starts without files from the first.
        TempDataFolder folder;
        auto store = MakeStore(backEnd, {{FloatKey, PrefType::Float}});
        // Written before the capture begins, so that only the operation under test is judged by
        // its log lines.
        if (c.start) store->SetPref(c.key, *c.start);

        LogCapture log;
        PrefValue got;
        switch (c.op) {
            case Op::Get:
                got = store->GetPref(c.key);
                break;
            case Op::Set:
                store->SetPref(c.key, c.arg);
                break;
            case Op::Add:
                store->AddToPref(c.key, c.arg);
                break;
            case Op::Sub:
                store->SubToPref(c.key, c.arg);
                break;
        }
        // Taken before the read below, which must not add to it: on Prefs, reading key 15 logs
        // NotFound again, and a row that expects one line would then see two.
        const std::vector<engine::LogLine> lines = log.Lines();
        if (c.op != Op::Get) {
            LogCapture quiet;  // the read below may log on its own
            got = store->GetPref(c.key);
        }

        // The comparison covers the type too, so a Bool key that came back as Int 0 would fail
        // where false is expected.
        EXPECT_EQ(got, backEnd == BackEnd::Prefs ? c.prefsResult : c.jsonResult);
        const std::string& error = backEnd == BackEnd::Prefs ? c.prefsError : c.jsonError;
        if (error.empty()) {
            // The streamed text is evaluated only when the check fails, and then the list has a
            // first line.
            EXPECT_TRUE(lines.empty()) << lines.front().text;
        } else {
            // Ends the test on a wrong count, because the next lines index into the list.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, LogLevel::Error);
            EXPECT_EQ(lines[0].text, error);
        }
    }
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, BoxingTest, ::testing::ValuesIn(boxCases),
                         [](const auto& row) { return std::string(row.param.name); });

// One call of SetLevel with the size of the level list and the earlier CompletedLevels, followed
// by the two values expected afterwards.
struct LevelCase {
    int levelCount;  // -1: no configuration at all
    int id;
    int completedBefore;
    int expectedLevel;
    int expectedCompleted;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.levelCount << " levels, SetLevel(" << c.id << "), CompletedLevels " << c.completedBefore;
}

class SetLevelTest : public ::testing::TestWithParam<LevelCase> {
protected:
    // GameData is static and points to a config local to the test body; left set, it would dangle
    // for the tests that follow.
    void TearDown() override { GameManager::GameData = nullptr; }
};

TEST_P(SetLevelTest, KeepsLevelInsideTheListAndCompletedLevelsAtLeastOne) {
    const LevelCase& c = GetParam();
    const engine::Template level{"Level", {}, {}};
    GameDataObject config;
    // All slots point to the same Template, as only the length of the list is varied here. The max
    // turns -1 into 0 before the cast, which would otherwise produce a huge size.
    config.main.levelList.assign(static_cast<size_t>(std::max(c.levelCount, 0)), &level);
    GameManager::GameData = c.levelCount < 0 ? nullptr : &config;
    for (BackEnd backEnd : {BackEnd::Prefs, BackEnd::Json}) {
        SCOPED_TRACE(BackEndName(backEnd));
        TempDataFolder folder;
        auto store = MakeStore(backEnd);
        // Level starts at 3, a result no row expects, so SetLevel must have written whatever is
        // found afterwards.
        store->SetPref(Prefs::Level, PrefValue(3));
        store->SetPref(Prefs::CompletedLevels, PrefValue(c.completedBefore));
        store->SetLevel(c.id);
        EXPECT_EQ(store->GetPref(Prefs::Level), PrefValue(c.expectedLevel));
        EXPECT_EQ(store->GetPref(Prefs::CompletedLevels), PrefValue(c.expectedCompleted));
    }
}

// An id outside the list gives Level 0: with 5 levels both 5 and -1 do, while 4, the last index,
// is kept. An empty list or no configuration also gives 0. CompletedLevels goes from 0 to 1, and
// the other starting values, 7, 3 and -4, stay as they are.
INSTANTIATE_TEST_SUITE_P(Table, SetLevelTest,
                         ::testing::Values(LevelCase{5, 5, 0, 0, 1}, LevelCase{5, -1, 0, 0, 1},
                                           LevelCase{5, 4, 0, 4, 1}, LevelCase{5, 0, 7, 0, 7},
                                           LevelCase{5, 2, -4, 2, -4}, LevelCase{1, 0, 0, 0, 1},
                                           LevelCase{0, 0, 0, 0, 1}, LevelCase{-1, 2, 3, 0, 3}));

}  // namespace

/*
 * Exercises the preference store through its static interface and checks the SQLite file behind
 * it. The store opens its file on first use and keeps it open until Close, so tests call Close to
 * force the next read to come from disk, or before they alter the file themselves. The fixture
 * gives each test its own data folder. The later tests plant damaged, oversized or unopenable
 * files and use LogCapture to check that one message is logged while the store goes on working.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/TempDataFolder.h"

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // Being a member, it is built before each test body and destroyed after it. Its constructor
    // closes the store and redirects the data folder, so no test inherits an open database.
    TempDataFolder folder;

    // What another program sees in the database file.
    std::string QueryFile(const std::string& sql) {
        // Runs the query on a separate read-only connection, so it sees only what has been
        // committed. The result is the first column of the first row as text, with integers
        // converted (120 gives "120"). A failed open, a failed prepare or a query with no rows
        // gives an empty string.
        sqlite3* db = nullptr;
        std::string result;
        if (sqlite3_open_v2(folder.File("prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // Finalize accepts the null statement left by a failed prepare. The close below runs
            // even after a failed open, since SQLite can still hand out a handle that must be
            // released.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return result;
    }
};

TEST_F(PlayerPrefsTest, EachTypeRoundTripsExactly) {
    static const char raw[] = "quote ' \" ; -- \xc3\xa9 and a zero \0 byte";
    // The length is passed explicitly because the text holds a zero byte, where a plain C string
    // conversion would stop. The -1 drops just the terminator the compiler adds.
    const std::string text(raw, sizeof raw - 1);
    const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    // Values are compared exactly, not within a tolerance: a fraction with no exact binary form, a
    // tiny negative, the largest finite float and infinity.
    const float floats[] = {0.1f, -2.5e-30f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
    for (int32_t v : ints) {
        PlayerPrefs::SetInt("int", v);
        EXPECT_EQ(PlayerPrefs::GetInt("int"), v);
    }
    for (float v : floats) {
        PlayerPrefs::SetFloat("float", v);
        EXPECT_EQ(PlayerPrefs::GetFloat("float"), v);
    }
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    PlayerPrefs::SetString("text", text);
    EXPECT_EQ(PlayerPrefs::GetString("text"), text);
    PlayerPrefs::SetString("empty", "");
    // An empty string is a stored value, not a missing one: the key exists and the caller's
    // default must not take its place.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
}

TEST_F(PlayerPrefsTest, MissingKeyOrAnotherTypeGivesTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("none", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("none", "d"), "d");

    // The text looks like a number on purpose: the getters do not convert between types, so both
    // numeric reads fall back to their defaults.
    PlayerPrefs::SetString("key", "12");
    EXPECT_EQ(PlayerPrefs::GetInt("key", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetFloat("key", -3.0f), -3.0f);
    PlayerPrefs::SetInt("key", 12);  // a write replaces the type too
    EXPECT_EQ(PlayerPrefs::GetInt("key"), 12);
    EXPECT_EQ(PlayerPrefs::GetString("key", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("key", 2.0f), 2.0f);
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    // Keys are case-sensitive.
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteKey("a");  // deleting twice is harmless
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

// Reads after the first come from memory: after any mix of reads, writes and deletes they give
// what a fresh open reads from the file.
TEST_F(PlayerPrefsTest, ReadsFromMemoryAgreeWithTheFile) {
    const char* keys[] = {"i", "f", "nan", "s", "retyped", "gone", "never"};
    // Asks for each key as all three types, so mismatched reads are compared as well as matching
    // ones. Turning the answers into text also lets NaN take part in an equality check.
    const auto readAll = [&] {
        std::vector<std::string> seen;
        for (const char* k : keys)
            seen.push_back(std::to_string(PlayerPrefs::HasKey(k)) + " " + std::to_string(PlayerPrefs::GetInt(k, -1)) +
                           " " + std::to_string(PlayerPrefs::GetFloat(k, -1.0f)) + " " + PlayerPrefs::GetString(k, "d"));
        return seen;
    };
    readAll();  // every key noted as missing first
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 0.1f);
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("s", "x");
    PlayerPrefs::SetInt("retyped", 3);
    PlayerPrefs::SetString("retyped", "now text");
    PlayerPrefs::SetInt("gone", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("gone"), 1);
    PlayerPrefs::DeleteKey("gone");
    const std::vector<std::string> fromMemory = readAll();
    PlayerPrefs::Close();
    // Close drops the open store, so this second pass has to read the file again.
    EXPECT_EQ(readAll(), fromMemory);
    EXPECT_EQ(QueryFile("SELECT v FROM prefs WHERE k = 'retyped'"), "now text");
}

TEST_F(PlayerPrefsTest, KeysThatLookLikeSqlAreJustKeys) {
    // The quote would end a string literal if the key were pasted into the SQL, and the rest would
    // drop the table. Reading both keys back shows that the key was handled as data.
    const std::string key = "x'); DROP TABLE prefs; --";
    PlayerPrefs::SetInt(key, 5);
    PlayerPrefs::SetInt("other", 6);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 6);
}

TEST_F(PlayerPrefsTest, WritesAreInTheFileWithoutASaveAndSurviveReopening) {
    PlayerPrefs::SetInt("Points", 120);
    PlayerPrefs::SetString("Saves", "{}");
    // Seen by a second connection while the first is still open: each write is committed.
    EXPECT_EQ(QueryFile("SELECT v FROM prefs WHERE k = 'Points'"), "120");
    // WAL mode is recorded in the database file, which is why a second connection can report it.
    // It lets this reader work while the store keeps its own connection open.
    EXPECT_EQ(QueryFile("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(PlayerPrefs::FilePath(), folder.File("prefs.db"));

    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("Points"), 120);
    EXPECT_EQ(PlayerPrefs::GetString("Saves"), "{}");
}

TEST_F(PlayerPrefsTest, CloseLetsTheNextUseOpenAnotherDataFolder) {
    PlayerPrefs::SetInt("k", 1);
    TempDataFolder other;  // closes the store and moves the data folder
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::FilePath(), other.File("prefs.db"));
    PlayerPrefs::SetInt("k", 2);
    // The store is still open on the second folder, so it must be closed before the override
    // changes; the next read then opens the first folder's file, where "k" is still 1.
    PlayerPrefs::Close();
    engine::DataFolder::SetOverride(folder.path);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

// One kind of broken file: the name labels the test, the content is the complete bytes of the
// file.
struct DamageCase {
    const char* name;
    std::string content;  // written over prefs.db before first use
};

// GoogleTest finds this overload by argument lookup and prints the name, where it might otherwise
// dump the bytes of the content.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerPrefsDamageTest : public PlayerPrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlayerPrefsDamageTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarts) {
    const DamageCase& c = GetParam();
    // Written before the test's first PlayerPrefs call, so the store meets the damage when it
    // opens.
    ASSERT_TRUE(engine::WriteFileAtomic(folder.File("prefs.db"), c.content));

    engine::LogCapture log;
    PlayerPrefs::SetInt("Points", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("Points"), 9);
    // Set and get together log one line: the damage is dealt with at opening, and the read then
    // uses the fresh database.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(folder.File("prefs.db")), std::string::npos) << log.Lines()[0].text;
    // Kept as found, for a look later (compared whole: printing a database helps nobody).
    EXPECT_TRUE(engine::ReadFile(folder.File("prefs.db.broken")) == c.content);

    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("Points"), 9);
}

// Returns the bytes of a database that SQLite itself accepts but whose prefs table has a single
// column x. It covers a file that is sound in format and wrong only in its schema.
std::string DatabaseWithOtherTable(const std::string& folder) {
    const std::string path = folder + "/other.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(x); INSERT INTO prefs VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return engine::ReadFile(path).value_or("");
}

// Returns the first half of a genuine database, further overwritten. The 2000 rows of 40 digits
// come to at least 80,000 bytes, so the table fills many pages and the cut loses a good part of
// them.
std::string HalfOfARealDatabase(const std::string& folder) {
    const std::string path = folder + "/half.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE t(a); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO t SELECT printf('%040d', i) FROM n;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string whole = engine::ReadFile(path).value_or("");
    std::string half = whole.substr(0, whole.size() / 2);
    // Scribble over the pages after the header so the table's tree no longer holds together.
    for (size_t i = 4096; i < half.size(); i += 7) half[i] = static_cast<char>(0xA5);
    return half;
}

// Runs while the parameterized tests are being registered, before a fixture exists, so it makes
// and removes a scratch folder of its own. If that folder cannot be made, the list is empty.
std::vector<DamageCase> DamageCases() {
    std::string scratch = (std::filesystem::temp_directory_path() / "volley-damage-XXXXXX").string();
    if (!mkdtemp(scratch.data())) return {};
    // The header case passes a length of 16 because SQLite's signature includes its final zero
    // byte; without the length the string would stop at 15 characters.
    std::vector<DamageCase> cases = {
        {"NotADatabase", "this is not a database, just some text\n"},
        {"GarbageAfterTheHeader", std::string("SQLite format 3\0", 16) + std::string(4000, 'x')},
        {"TableOfAnotherShape", DatabaseWithOtherTable(scratch)},
        {"TruncatedAndScribbled", HalfOfARealDatabase(scratch)},
    };
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return cases;
}

// The case name becomes part of the test name, where GoogleTest wants only letters, digits and
// underscores; new cases must keep to that.
INSTANTIATE_TEST_SUITE_P(Files, PlayerPrefsDamageTest, ::testing::ValuesIn(DamageCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// A store written the usual way, then cut: every row that still reads comes back, and no key
// gets a second row.
TEST_F(PlayerPrefsTest, ADatabaseCutByOneByteIsCaughtAndItsRowsCarriedIntoAFreshOne) {
    // Four keys are stored here, and the log message further down must report the same number of
    // entries carried over.
    PlayerPrefs::SetInt("CompletedLevels", 12);
    PlayerPrefs::SetInt("Points", 4500);
    PlayerPrefs::SetString("Saves", std::string(3000, 'b'));  // the board: spans pages
    PlayerPrefs::SetFloat("Volume", 0.5f);
    PlayerPrefs::Close();  // folds the journal into the file
    const std::string path = folder.File("prefs.db");
    // Measured after Close, when the file is complete. A SQLite file is a whole number of pages,
    // so losing a single byte is enough to show that it was cut.
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 1);

    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("CompletedLevels"), 12);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("is damaged (cut short"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("with the 4 entries that could be read"), std::string::npos)
        << log.Lines()[0].text;
    EXPECT_EQ(PlayerPrefs::GetInt("Points"), 4500);
    EXPECT_EQ(PlayerPrefs::GetString("Saves"), std::string(3000, 'b'));
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
    // The file set aside keeps its cut length, which shows that the repair was made in a new file
    // and not in the old one.
    EXPECT_EQ(std::filesystem::file_size(folder.File("prefs.db.broken")), size - 1);

    PlayerPrefs::SetInt("CompletedLevels", 13);
    PlayerPrefs::Close();
    // The write of 13 must replace the row carried over from the cut file. A table rebuilt without
    // unique keys could hold both 12 and 13.
    EXPECT_EQ(QueryFile("SELECT count(*) FROM prefs WHERE k = 'CompletedLevels'"), "1");
    EXPECT_EQ(PlayerPrefs::GetInt("CompletedLevels"), 13);
}

// A whole database whose rows hold what no write of ours makes: each such key reads as the
// default, the others as stored, the file stays in use and the next write of a key mends it.
struct RowCase {
    const char* key;
    const char* row;  // type and value as SQL
    // What each getter must return when given the defaults -1, -1.0f and "d". No row fits more
    // than one type, so at least two of the three are defaults.
    int32_t asInt;
    float asFloat;
    const char* asString;
};

TEST_F(PlayerPrefsTest, RowsWhoseValuesDoNotFitTheirTypesReadAsTheDefaults) {
    // The sound rows show the type codes: 0 is text, 1 an integer, 2 a float. The others break one
    // rule each: 99999999999 exceeds the int32_t maximum of 2147483647, 5.5 is not whole, and 7 is
    // not a known code.
    const RowCase rows[] = {
        {"Points", "1, 4500", 4500, -1.0f, "d"},             // sound
        {"Volume", "2, 0.5", -1, 0.5f, "d"},                 // sound
        {"Saves", "0, 'board'", -1, -1.0f, "board"},         // sound
        {"IntAsText", "1, '12'", -1, -1.0f, "d"},
        {"IntBeyond32Bits", "1, 99999999999", -1, -1.0f, "d"},
        {"IntAsFloat", "1, 5.5", -1, -1.0f, "d"},
        {"FloatAsText", "2, 'x'", -1, -1.0f, "d"},
        {"TextAsNumber", "0, 5", -1, -1.0f, "d"},
        {"TextAsBlob", "0, x'00ff'", -1, -1.0f, "d"},
        {"UnknownType", "7, 1", -1, -1.0f, "d"},
    };
    // One ordinary write lets the store create its own table, and Close releases the file before
    // plain SQLite adds rows to it.
    PlayerPrefs::SetInt("Level", 3);
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.File("prefs.db").c_str(), &db), SQLITE_OK);
    for (const RowCase& r : rows) {
        const std::string sql = std::string("INSERT INTO prefs(k, t, v) VALUES('") + r.key + "', " + r.row + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    engine::LogCapture log;
    // This reads only "Level", yet the message must name all seven bad keys: the whole table is
    // checked when the store opens, not key by key as values are asked for.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Preference store \"" + folder.File("prefs.db") +
                                       "\": the values of \"IntAsText\", \"IntBeyond32Bits\", \"IntAsFloat\", "
                                       "\"FloatAsText\", \"TextAsNumber\", \"TextAsBlob\", \"UnknownType\" do not "
                                       "fit their types; they read as their defaults");
    for (const RowCase& r : rows) {
        EXPECT_EQ(PlayerPrefs::GetInt(r.key, -1), r.asInt) << r.key;
        EXPECT_EQ(PlayerPrefs::GetFloat(r.key, -1.0f), r.asFloat) << r.key;
        EXPECT_EQ(PlayerPrefs::GetString(r.key, "d"), r.asString) << r.key;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("prefs.db.broken")));

    PlayerPrefs::SetInt("IntBeyond32Bits", 8);
    PlayerPrefs::Close();
    engine::LogCapture later;
    EXPECT_EQ(PlayerPrefs::GetInt("IntBeyond32Bits"), 8);
    ASSERT_EQ(later.Lines().size(), 1u);
    // The other six bad rows are still in the file, so reopening logs a line again, but the
    // rewritten key is no longer in it.
    EXPECT_EQ(later.Lines()[0].text.find("\"IntBeyond32Bits\""), std::string::npos);
}

// Far above any real store: set aside without being opened.
TEST_F(PlayerPrefsTest, AHugeDatabaseIsSetAsideUnread) {
    PlayerPrefs::SetInt("Points", 1);
    PlayerPrefs::Close();
    // 8 << 30 is 8589934592, the number expected in the message. The wide type is needed because
    // the shift would overflow a 32-bit int. Extending the file this way writes no data, so file
    // systems with sparse files give it almost no space.
    std::filesystem::resize_file(folder.File("prefs.db"), std::uintmax_t{8} << 30);
    engine::LogCapture log;
    PlayerPrefs::SetInt("Points", 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("8589934592 bytes, far more than any preferences"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetInt("Points"), 2);
    EXPECT_TRUE(std::filesystem::exists(folder.File("prefs.db.broken")));
}

// Only a damaged file is moved aside; one that cannot be opened for another reason stays put.
TEST_F(PlayerPrefsTest, UnopenableDatabaseKeepsPreferencesInMemory) {
    std::filesystem::create_directory(folder.File("prefs.db"));  // a folder where the file should be
    engine::LogCapture log;
    PlayerPrefs::SetInt("Points", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Points"), 3);
    // One error covers both calls, so the failed open is not reported again by the read.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(folder.File("prefs.db")), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("prefs.db")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("prefs.db.broken")));
}

}  // namespace

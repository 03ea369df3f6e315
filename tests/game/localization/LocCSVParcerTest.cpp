/*
 * Feeds small CSV texts to the parser and compares the words found by language index and key. The
 * first column holds keys and each further header cell names a language, so index 0 is the first
 * language after the key column. The table cases pin down cell splitting and the fallback to the
 * first language, while the separate tests cover headers, empty input, repeated keys and the log
 * output.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "game/localization/LocCSVParcer.h"

namespace {

struct CsvCase {
    const char* name;
    std::string csv;
    int lang;
    std::string key;
    // Without a value, the lookup is expected to find no word at all, which differs from finding
    // an empty one.
    std::optional<std::string> expected;
};

class LocCSVParcerCases : public ::testing::TestWithParam<CsvCase> {};

TEST_P(LocCSVParcerCases, WordOfKey) {
    const CsvCase& c = GetParam();
    const auto table = LocCSVParcer::GetLocalizations(c.csv);
    EXPECT_EQ(table.GetWordByKey(c.lang, c.key), c.expected);
}

// A text of fewer than two characters gives way to the first language's text. Length is counted in
// characters, not bytes: the two bytes D0 94 are one letter and are replaced, while the four bytes
// of a two-letter word stay. Rows end at the line feed alone, so a carriage return belongs to the
// last cell and counts towards its length.
INSTANTIATE_TEST_SUITE_P(
    Table, LocCSVParcerCases,
    ::testing::Values(
        CsvCase{"EmptySecondTextTakesTheFirst", "Key,EN,RU\nbuy,Buy,\n", 1, "buy", "Buy"},
        CsvCase{"OneCharacterTextTakesTheFirst", "Key,EN,RU\nbuy,Buy,x\n", 1, "buy", "Buy"},
        CsvCase{"OneCyrillicLetterIsOneCharacter", "Key,EN,RU\nyes,Yes,\xD0\x94\n", 1, "yes", "Yes"},
        CsvCase{"TwoCyrillicLettersStay", "Key,EN,RU\nno,No,\xD0\x9D\xD0\xB5\n", 1, "no", "\xD0\x9D\xD0\xB5"},
        CsvCase{"QuotedCommaIsCutAgainAndLosesQuotes", "Key,EN,RU\nhi,\"Hello, friend\",Privet\n", 0, "hi",
                "Hello, friend"},
        CsvCase{"QuotedCommaRowKeepsItsSecondText", "Key,EN,RU\nhi,\"Hello, friend\",Privet\n", 1, "hi", "Privet"},
        CsvCase{"QuotesWithoutCommaStay", "Key,EN,RU\nhi,\"Hello\",Privet\n", 0, "hi", "\"Hello\""},
        CsvCase{"EmptyLineBetweenRowsIsSkipped", "Key,EN\na,Alpha\n\nb,Beta\n", 0, "b", "Beta"},
        CsvCase{"CarriageReturnStaysInTheLastCell", "Key,EN,RU\r\nbuy,Buy,Kupit\r\n", 1, "buy", "Kupit\r"},
        // The lone CR of an empty last cell is one character, so the first text stands in.
        CsvCase{"LoneCarriageReturnTakesTheFirst", "Key,EN,RU\r\nbuy,Buy,\r\n", 1, "buy", "Buy"},
        CsvCase{"ShortRowLeavesTheKeyOutOfLaterLanguages", "Key,EN,RU,UA\nbuy,Buy,Kupit\n", 2, "buy", std::nullopt},
        CsvCase{"KeysAndTextsAreNotTrimmed", "Key,EN\n key , Buy \n", 0, " key ", " Buy "},
        CsvCase{"MissingKeyGivesNothing", "Key,EN\nbuy,Buy\n", 0, "sell", std::nullopt},
        CsvCase{"LanguageOutsideTheTableGivesNothing", "Key,EN\nbuy,Buy\n", 3, "buy", std::nullopt},
        CsvCase{"EmptyFirstTextHasNoFallback", "Key,EN,RU\nbuy,,\n", 1, "buy", std::nullopt},
        CsvCase{"CellsPastTheLastLanguageAreDropped", "Key,EN\nbuy,\"a,b\",c\n", 0, "buy", "a,b"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LocCSVParcerTest, HeaderNamesAreTakenAsTheyStand) {
    const auto table = LocCSVParcer::GetLocalizations("Key,EN, RU,\"UA\"\r\nbuy,a,b,c\r\n");
    // Stops the test before the indexing below if a language is missing.
    ASSERT_EQ(table.langs.size(), 3u);
    EXPECT_EQ(table.langs[1], " RU");
    EXPECT_EQ(table.langs[2], "\"UA\"\r");
    // The stored name still has its quotes and carriage return, so an exact search for the bare
    // name fails.
    EXPECT_EQ(table.IndexOf("UA"), -1);
    EXPECT_EQ(table.translates.size(), 3u);
}

TEST(LocCSVParcerTest, EmptyTextGivesAnEmptyTable) {
    const auto table = LocCSVParcer::GetLocalizations("");
    // With no header there are no languages, and a lookup at index 0 must give nothing instead of
    // reading past the end.
    EXPECT_TRUE(table.langs.empty());
    EXPECT_EQ(table.GetWordByKey(0, "buy"), std::nullopt);
}

TEST(LocCSVParcerTest, RepeatedKeyKeepsItsFirstTextAndSaysSo) {
    engine::LogCapture log;
    const auto table = LocCSVParcer::GetLocalizations("Key,EN\nbuy,Buy\nbuy,Purchase\n");
    EXPECT_EQ(table.GetWordByKey(0, "buy"), "Buy");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Localization: repeated key \"buy\" in EN kept its first text"));
}

TEST(LocCSVParcerTest, LogAllWritesOneErrorPerLanguage) {
    engine::LogCapture log;
    LocCSVParcer::LogAll(LocCSVParcer::GetLocalizations("Key,EN,RU\nbuy,Buy,Kupit\n"));
    // The number after each text is its length: 3 for Buy, 5 for Kupit.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EN\nbuy|Buy 3 \n"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RU\nbuy|Kupit 5 \n"));
}

TEST(LocCSVParcerTest, RemoveSpecialCharactersKeepsLettersDigitsUnderscoreAndDot) {
    // The space, exclamation mark, line ends and the Cyrillic letter all go, so only ASCII letters
    // count as letters here.
    EXPECT_EQ(LocCSVParcer::RemoveSpecialCharacters(" level_2.title!\r\n\xD0\x94"), "level_2.title");
}

}  // namespace

/*
 * Checks tables of whole numbers against the compact coin text and the thousands text, then the
 * separators under other cultures.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/rewards/UIMoneyDisplay.h"

namespace {

struct FormatCase {
    int32_t num;
    std::string expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, CompactCoinFormat) {
    EXPECT_EQ(UIMoneyDisplay::FormatNumber(GetParam().num), GetParam().expected);
}

// Below 10,000 the number is written out with separators. From there to 99,999 it has up to two
// decimals, 15555 giving 15.56k, and from 100,000 one, 123450 giving 123.5k. Millions do the same,
// with the change at 100 million. Rounding does not move a number to the next unit, so 999999 is
// 1000k. Negatives are not shortened. The last value is written as a subtraction because
// 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Table, FormatNumberTest, ::testing::Values(
    FormatCase{0, "0"}, FormatCase{7, "7"}, FormatCase{999, "999"}, FormatCase{1000, "1,000"},
    FormatCase{9999, "9,999"}, FormatCase{10000, "10k"}, FormatCase{10004, "10k"}, FormatCase{10005, "10.01k"},
    FormatCase{15500, "15.5k"}, FormatCase{15555, "15.56k"}, FormatCase{99999, "100k"},
    FormatCase{100000, "100k"}, FormatCase{150000, "150k"}, FormatCase{123450, "123.5k"},
    FormatCase{999999, "1000k"}, FormatCase{1000000, "1M"}, FormatCase{1500000, "1.5M"},
    FormatCase{1234567, "1.23M"}, FormatCase{9999999, "10M"}, FormatCase{99999999, "100M"},
    FormatCase{100000000, "100M"}, FormatCase{123456789, "123.5M"}, FormatCase{2147483647, "2147.5M"},
    FormatCase{-5, "-5"}, FormatCase{-1234, "-1,234"}, FormatCase{-1234567, "-1,234,567"},
    FormatCase{-2147483647 - 1, "-2,147,483,648"}));

class FormatNumberToKTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberToKTest, ThousandsFromOneThousand) {
    EXPECT_EQ(UIMoneyDisplay::FormatNumberToK(GetParam().num), GetParam().expected);
}

// Shortens from 1,000 and stays with k even for millions.
INSTANTIATE_TEST_SUITE_P(Table, FormatNumberToKTest, ::testing::Values(
    FormatCase{0, "0"}, FormatCase{999, "999"}, FormatCase{1000, "1k"}, FormatCase{1250, "1.25k"},
    FormatCase{1255, "1.26k"}, FormatCase{1999, "2k"}, FormatCase{12345, "12.35k"},
    FormatCase{1234567, "1234.57k"}, FormatCase{-1500, "-1,500"}));

TEST(NumberCulture, SeparatorsFollowTheSetting) {
    // The culture is static, so it is put back at the end for the other tests; a failed EXPECT
    // does not skip that.
    const NumberCulture saved = UIMoneyDisplay::culture;
    UIMoneyDisplay::culture = NumberCulture::Named("de");
    EXPECT_EQ(UIMoneyDisplay::FormatNumber(9999), "9.999");
    EXPECT_EQ(UIMoneyDisplay::FormatNumber(15500), "15,5k");
    EXPECT_EQ(UIMoneyDisplay::FormatNumberToK(1250), "1,25k");
    UIMoneyDisplay::culture = NumberCulture::Named("ru");
    // The separator is a no-break space. The escape takes exactly four hex digits, so the 234
    // after it stays text.
    EXPECT_EQ(UIMoneyDisplay::FormatNumber(-1234), "-1\u00a0234");
    UIMoneyDisplay::culture = NumberCulture::Named("xx");  // unknown: the default
    EXPECT_EQ(UIMoneyDisplay::FormatNumber(1500000), "1.5M");
    UIMoneyDisplay::culture = saved;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "game/flow/NonAllocString.h"

namespace {

class NonAllocStringTest : public ::testing::Test {
protected:
    void SetUp() override { NonAllocString::ClearCache(); }
    NonAllocString& s = NonAllocString::instance();
};

TEST_F(NonAllocStringTest, JoinsValuesOfEveryKind) {
    EXPECT_EQ(s.Append("Level ").Append(int32_t{12}).ToString(), "Level 12");
    EXPECT_EQ(s.Append(int64_t{-5}).Append('/').Append(2.5f).ToString(), "-5/2.5");
    EXPECT_EQ(s.ToString(), "");  // the values were emptied by the last conversion
}

TEST_F(NonAllocStringTest, TheSameValuesGiveTheCachedTextObject) {
    const std::string& first = s.Append("+").Append(int32_t{40}).ToString();
    const std::string& second = s.Append("+").Append(int32_t{40}).ToString();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&s.text(), &first);
    EXPECT_EQ(NonAllocString::CacheSize(), 1u);
    s.Append("+").Append(int32_t{41}).ToString();
    EXPECT_EQ(NonAllocString::CacheSize(), 2u);
}

TEST_F(NonAllocStringTest, HashFollowsTheDocumentedMix) {
    s.Append(int32_t{7}).Append(int32_t{9});
    const uint32_t expected = 9u ^ (33u * (7u ^ (33u * 123u)));
    EXPECT_EQ(s.hash(), expected);
    s.ToString();
    EXPECT_EQ(s.hash(), NonAllocString::kSeed);
}

// Different values whose mixes collide still read as themselves.
TEST_F(NonAllocStringTest, CollidingHashesDoNotShowTheWrongText) {
    // After one value v the hash is v ^ 33 * 123; a second value w gives w ^ 33 * (v ^ 33 * 123).
    // Pick the second values so both pairs land on the hash 1.
    const auto mixOf = [](uint32_t v) { return 33u * (v ^ (33u * 123u)); };
    const int32_t a = 1, b = static_cast<int32_t>(1u ^ mixOf(1));
    const int32_t c = 2, d = static_cast<int32_t>(1u ^ mixOf(2));
    s.Append(a).Append(b);
    const uint32_t h1 = s.hash();
    const std::string first = s.ToString();
    s.Append(c).Append(d);
    ASSERT_EQ(s.hash(), h1);
    EXPECT_EQ(s.ToString(), std::to_string(c) + std::to_string(d));
    EXPECT_NE(first, std::to_string(c) + std::to_string(d));
}

}  // namespace

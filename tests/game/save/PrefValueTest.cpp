/*
 * Pins how a PrefValue takes its type from the argument it is built from, and that reading it as
 * another type yields that type's zero value and no conversion.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "game/save/PrefValue.h"

namespace {

TEST(PrefValueTest, LiteralsBoxAsTheirOwnTypeAndReadsOfAnotherTypeGiveZero) {
    static_assert(!std::is_constructible_v<PrefValue, double>, "a double must be narrowed by the caller");
    static_assert(!std::is_constructible_v<PrefValue, long>);
    static_assert(!std::is_constructible_v<PrefValue, char>);
    EXPECT_TRUE(PrefValue(5).IsInt());
    EXPECT_TRUE(PrefValue(2.9f).IsFloat());
    EXPECT_TRUE(PrefValue(true).IsBool());
    EXPECT_TRUE(PrefValue("text").IsString());
    EXPECT_TRUE(PrefValue(std::string("text")).IsString());
    EXPECT_TRUE(PrefValue().IsNone());
    EXPECT_EQ(PrefValue(static_cast<const char*>(nullptr)).AsString(), "");

    // The values are picked so that a conversion would show: "7" read as an int must give 0, not
    // 7.
    const PrefValue values[] = {PrefValue(), PrefValue("7"), PrefValue(7), PrefValue(7.5f), PrefValue(true)};
    for (const PrefValue& v : values) {
        EXPECT_EQ(v.AsInt(), v.IsInt() ? 7 : 0);
        EXPECT_EQ(v.AsFloat(), v.IsFloat() ? 7.5f : 0.0f);
        EXPECT_EQ(v.AsBool(), v.IsBool());
        EXPECT_EQ(v.AsString(), v.IsString() ? "7" : "");
    }
    // Equality includes the type, so 1 and true differ although C++ converts between them.
    EXPECT_NE(PrefValue(1), PrefValue(true));
    EXPECT_NE(PrefValue(0), PrefValue(0.0f));
}

}  // namespace

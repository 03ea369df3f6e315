/*
 * Runs rich text through ParseRichText, flattens the resulting runs to a short string with
 * Describe and compares it with a table. Tags for colour, sprites and styles are consumed, while
 * text that merely looks like a tag must survive as written.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLabel.h"

using namespace engine;

namespace {

// Compact form of a parse: text as written, [N] for a sprite, | for a line break, and
// {rgb} before a run whose colour is not the base.
std::string Describe(const std::vector<TextRun>& runs, Color base) {
    std::string out;
    for (const TextRun& r : runs) {
        if (r.kind == TextRun::Kind::Sprite) {
            out += "[" + std::to_string(r.sprite) + "]";
            continue;
        }
        if (r.kind == TextRun::Kind::LineBreak) {
            out += "|";
            continue;
        }
        // The marker opens a run and leaves out alpha: #00ff0080 prints as {00ff00}. Text in the
        // base colour gets no marker.
        if (!(r.color == base)) {
            char buf[32];
            // Adding 0.5 rounds to the nearest byte: 0.5 * 255 + 0.5 = 128, printed as 80.
            std::snprintf(buf, sizeof buf, "{%02x%02x%02x}", static_cast<int>(r.color.r * 255 + 0.5f),
                          static_cast<int>(r.color.g * 255 + 0.5f), static_cast<int>(r.color.b * 255 + 0.5f));
            out += buf;
        }
        out += r.text;
    }
    return out;
}

struct RichCase {
    const char* input;
    const char* expected;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, ParsesSpritesColoursAndDropsStyleTags) {
    const Color base = Color::Black();
    EXPECT_EQ(Describe(ParseRichText(GetParam().input, base), base), GetParam().expected) << GetParam().input;
}

// Closing a nested colour returns to the outer one, a stray closing tag vanishes, and a sprite tag
// without a number yields no run. Unknown or unclosed brackets stay literal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(RichCase{"VOLLEY", "VOLLEY"}, RichCase{"1.5K<sprite=15>", "1.5K[15]"},
                      RichCase{"<sprite=14> GET", "[14] GET"}, RichCase{"<sprite index=3>", "[3]"},
                      RichCase{"a<color=#ff0000>b</color>c", "a{ff0000}bc"},
                      RichCase{"<color=#00ff0080>x<color=#0000ff>y</color>z</color>",
                               "{00ff00}x{0000ff}y{00ff00}z"},
                      RichCase{"</color>x", "x"}, RichCase{"<b>bold</b> <size=40>big</size>", "bold big"},
                      RichCase{"two\nlines", "two|lines"}, RichCase{"a < b > c", "a < b > c"},
                      RichCase{"<sprite=>x", "x"}, RichCase{"<sprite=abc>", ""},
                      RichCase{"<3 <unclosed", "<3 <unclosed"}, RichCase{"x <y>", "x <y>"},
                      RichCase{"", ""}));

}  // namespace

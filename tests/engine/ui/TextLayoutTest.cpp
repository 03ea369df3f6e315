#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIMesh.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class TextLayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (!Font::Default().loaded()) GTEST_SKIP() << "no font installed";
    }
    Text& Label(const std::string& s, Vector2 size, float fontSize = 48) {
        Text& t = UI::CreateText("Label", canvas->transform(), s, fontSize, Color::Black());
        t.rectTransform().sizeDelta = size;
        return t;
    }
};

TEST_F(TextLayoutTest, FontIsTheRoundedFaceWithCyrillic) {
    EXPECT_NE(Font::Default().path().find("Comfortaa"), std::string::npos) << Font::Default().path();
    // A Cyrillic letter has its own glyph, not the '?' of a missing one.
    const float question = Font::Default().GetGlyph('?').advance;
    const Font::Glyph& zhe = Font::Default().GetGlyph(0x416);
    EXPECT_GT(zhe.width, 0);
    EXPECT_NE(zhe.advance, question);
}

TEST_F(TextLayoutTest, LongTextWrapsAtSpacesWithinTheRect) {
    Text& t = Label("one two three four five six seven eight", {400, 600});
    EXPECT_GT(t.lineCount(), 2);
    const Rect ink = t.inkRect();
    EXPECT_LE(ink.width, 400.5f);
    t.enableWordWrapping = false;
    EXPECT_EQ(t.lineCount(), 1);
    EXPECT_GT(t.inkRect().width, 400);
    // A word longer than the line still shows, broken where it must be.
    Text& w = Label("Supercalifragilistic", {150, 600});
    EXPECT_GT(w.lineCount(), 1);
    EXPECT_LE(w.inkRect().width, 150.5f);
}

struct AlignCase {
    TextAnchor anchor;
    int column, row;  // -1 low edge, 0 middle, 1 high edge
};

class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, InkSitsAtTheAnchoredSideOfTheRect) {
    const AlignCase& c = GetParam();
    Text& t = Label("Hello", {800, 400});
    t.alignment = c.anchor;
    const Rect r = t.rectTransform().rect();
    const Rect ink = t.inkRect();
    const float slack = 12;  // side bearings and the font's line box
    // Expected edge per axis: low edge, centre or high edge of the rect.
    const float x = c.column < 0 ? ink.x - r.x : c.column == 0 ? ink.center().x : ink.xMax() - r.xMax();
    const float y = c.row < 0 ? ink.y - r.y : c.row == 0 ? ink.center().y : ink.yMax() - r.yMax();
    EXPECT_NEAR(x, 0, slack);
    EXPECT_NEAR(y, 0, 20);
}

INSTANTIATE_TEST_SUITE_P(Table, TextAlignTest, ::testing::Values(
    AlignCase{TextAnchor::UpperLeft, -1, 1}, AlignCase{TextAnchor::MiddleCenter, 0, 0},
    AlignCase{TextAnchor::LowerRight, 1, -1}, AlignCase{TextAnchor::MiddleRight, 1, 0}));

TEST_F(TextLayoutTest, SpriteTagsBecomeIconsAndUnknownTagsStayText) {
    Text& t = Label("+250<sprite=15>", {800, 200});
    UIMesh mesh;
    t.Populate(mesh, t.rectTransform().LocalToScreen(), t.rectTransform().rect(), 1);
    // "+250" as fields plus one coin quad drawn as a picture (mode 0) in its own colours.
    int pictures = 0, glyphs = 0;
    for (size_t i = 0; i < mesh.vertices.size(); i += 6) {
        if (mesh.vertices[i].mode == 0) ++pictures;
        else ++glyphs;
    }
    EXPECT_EQ(glyphs, 4);
    ASSERT_EQ(pictures, 1);
    const Sprite* coin = UIAtlas::Get("coin");
    bool coinUv = false;
    for (const UIVertex& v : mesh.vertices)
        if (v.mode == 0 && std::fabs(v.u - coin->uv0().x) < 1e-6f) coinUv = v.r == 255 && v.g == 255;
    EXPECT_TRUE(coinUv);
    // A sprite number the atlas lacks draws nothing; a stray '<' is text.
    Text& odd = Label("a<sprite=77>b <3", {800, 200});
    UIMesh m2;
    odd.Populate(m2, odd.rectTransform().LocalToScreen(), odd.rectTransform().rect(), 1);
    EXPECT_EQ(m2.vertices.size(), 4u * 6u);  // a, b, <, 3
}

TEST_F(TextLayoutTest, OutlineAndShadowDrawUnderTheLetters) {
    Text& t = Label("Ok", {400, 200});
    t.outlineWidth = 0.08f;
    t.shadow = true;
    UIMesh mesh;
    t.Populate(mesh, t.rectTransform().LocalToScreen(), t.rectTransform().rect(), 1);
    ASSERT_EQ(mesh.vertices.size(), 3u * 2u * 6u);
    // Shadow, outline, then the fill last so it is on top; the grown ones cut lower in the field.
    EXPECT_LT(mesh.vertices[0].mode, mesh.vertices.back().mode);
    EXPECT_LT(mesh.vertices[12].mode, mesh.vertices.back().mode);
    EXPECT_EQ(mesh.vertices.back().r, 0);
}

TEST_F(TextLayoutTest, AutoSizingShrinksUntilTheTextFits) {
    Text& t = Label("A rather long button label", {300, 80});
    t.enableAutoSizing = true;
    t.fontSizeMax = 60;
    t.fontSizeMin = 10;
    t.enableWordWrapping = false;
    EXPECT_LT(t.renderedFontSize(), 60);
    EXPECT_GE(t.renderedFontSize(), 10);
    EXPECT_LE(t.inkRect().width, 300.5f);
    // Short text keeps the largest size.
    t.text = "Go";
    EXPECT_FLOAT_EQ(t.renderedFontSize(), 60);
}

TEST_F(TextLayoutTest, EmptyTextDrawsNothingAndHasNoInk) {
    Text& t = Label("", {300, 80});
    UIMesh mesh;
    t.Populate(mesh, t.rectTransform().LocalToScreen(), t.rectTransform().rect(), 1);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_EQ(t.inkRect().width, 0);
}

}  // namespace

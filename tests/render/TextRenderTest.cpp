/*
 * Checks how text labels are measured and drawn: size, alignment, sprites, colour tags, world
 * placement and a missing font. MeasureLabel gives the box a label should fill, and the tests
 * either check that box or take a frame and look for ink in it. Labels are black on a white
 * background by default, so each dark or coloured pixel can be put down to a label.
 */
#include "engine/core/Log.h"
#include "engine/render/TextLabel.h"
#include "engine/render/gl/TextRenderer.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class TextTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A failure or skip in the base SetUp returns from that function alone, so this one must
        // stop by itself before it builds anything without a window.
        if (!front) return;
        camera = &MakeCamera({0, 0, -10}, {0, 0, 0}, Color::White());
    }
    TextLabel& MakeLabel(const std::string& text, float size, Vector2 at) {
        auto& l = Runtime::CreateObject("Label").AddComponent<TextLabel>();
        l.text = text;
        l.fontSize = size;
        l.color = Color::Black();
        l.screenPosition = at;
        return l;
    }
    // The sum runs from 0 to 3. A half-covered edge pixel of black on white, about 1.5, does not
    // count as ink, while pure red, with a sum of 1, does.
    static bool Dark(const Color& c) { return c.r + c.g + c.b < 1.2f; }
    // Dark pixels inside the box and outside it grown by `margin`.
    static std::pair<int, int> CountDark(const Picture& pic, const TextRenderer::Box& b, int margin) {
        int inside = 0, outside = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                if (!Dark(pic.At(x, y))) continue;
                // Pixels are judged by their centres, half a pixel in from their corner.
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                // Pixels in the ring between the box and the margin count as neither. With x1 =
                // 100 and a margin of 2, the pixel at 100 (centre 100.5) is ignored and the one at
                // 102 (centre 102.5) is outside.
                if (fx >= b.x0 && fx <= b.x1 && fy >= b.y0 && fy <= b.y1)
                    ++inside;
                else if (fx < b.x0 - static_cast<float>(margin) || fx > b.x1 + static_cast<float>(margin) ||
                         fy < b.y0 - static_cast<float>(margin) || fy > b.y1 + static_cast<float>(margin))
                    ++outside;
            }
        return {inside, outside};
    }
    Camera* camera = nullptr;
};

TEST_F(TextTest, BlackWordOnWhiteInksOnlyItsBox) {
    const Vector2 centre(Screen::width / 2.0f, Screen::height / 2.0f);
    TextLabel& label = MakeLabel("VOLLEY", 48, centre);
    TextRenderer::Box box;
    ASSERT_TRUE(front->renderer().MeasureLabel(label, box));
    // Centred on its anchor, about the size a 48 px word should be.
    EXPECT_NEAR((box.x0 + box.x1) / 2, centre.x, 4);
    // Looser than the horizontal check, since a word without descenders need not sit evenly about
    // its anchor.
    EXPECT_NEAR((box.y0 + box.y1) / 2, centre.y, 12);
    EXPECT_GT(box.x1 - box.x0, 120);
    EXPECT_LT(box.x1 - box.x0, 260);
    EXPECT_GT(box.y1 - box.y0, 25);
    EXPECT_LT(box.y1 - box.y0, 60);

    const Picture pic = Frame();
    const auto [inside, outside] = CountDark(pic, box, 2);
    const float area = (box.x1 - box.x0) * (box.y1 - box.y0);
    // A box of 200 by 40 has 8000 pixels and needs more than 1200 dark ones, which a thin or
    // broken outline would not reach.
    EXPECT_GT(inside, area * 0.15f);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextTest, AlignmentPutsTheAnchorAtTheLeftCentreOrRightEdge) {
    const Vector2 at(Screen::width / 2.0f, 200);
    TextLabel& label = MakeLabel("Shoot", 30, at);
    TextRenderer::Box left, centre, right;
    // One label is measured three times with only its alignment changed, so any difference between
    // the boxes comes from that.
    label.alignment = TextAlignment::Left;
    ASSERT_TRUE(front->renderer().MeasureLabel(label, left));
    label.alignment = TextAlignment::Center;
    ASSERT_TRUE(front->renderer().MeasureLabel(label, centre));
    label.alignment = TextAlignment::Right;
    ASSERT_TRUE(front->renderer().MeasureLabel(label, right));
    EXPECT_NEAR(left.x0, at.x, 4);
    EXPECT_NEAR(right.x1, at.x, 4);
    EXPECT_NEAR((centre.x0 + centre.x1) / 2, at.x, 4);
}

TEST_F(TextTest, CoinAndAdSpritesDrawTheirIcons) {
    // The three labels stand well apart, so no icon can leave ink in the box of another.
    TextLabel& coin = MakeLabel("<sprite=15>", 60, {100, 600});
    TextLabel& ad = MakeLabel("<sprite=14>", 60, {250, 600});
    TextLabel& other = MakeLabel("<sprite=3>", 60, {100, 400});
    TextRenderer::Box cb, ab, ob;
    ASSERT_TRUE(front->renderer().MeasureLabel(coin, cb));
    ASSERT_TRUE(front->renderer().MeasureLabel(ad, ab));
    ASSERT_TRUE(front->renderer().MeasureLabel(other, ob));
    const Picture pic = Frame();

    const Color c = pic.At(static_cast<int>((cb.x0 + cb.x1) / 2), static_cast<int>((cb.y0 + cb.y1) / 2));
    // The label's own colour is black, so gold here shows that the coin brings its own colours.
    EXPECT_GT(c.r, 0.8f);
    EXPECT_GT(c.g, 0.55f);
    EXPECT_LT(c.b, 0.4f);
    // A disc: its bounding box corners stay background.
    EXPECT_TRUE(Near(pic.At(static_cast<int>(cb.x0 + 1), static_cast<int>(cb.y0 + 1)), Color::White(), 0.1f));

    // The ad mark: a dark box with a play triangle cut out of its middle.
    const int ay = static_cast<int>((ab.y0 + ab.y1) / 2);
    EXPECT_TRUE(Near(pic.At(static_cast<int>((ab.x0 + ab.x1) / 2), ay), Color::White(), 0.1f));
    // 12% and 88% of the width lie on either side of the cut-out, so the box must be dark on both.
    EXPECT_TRUE(Dark(pic.At(static_cast<int>(ab.x0 + (ab.x1 - ab.x0) * 0.12f), ay)));
    EXPECT_TRUE(Dark(pic.At(static_cast<int>(ab.x0 + (ab.x1 - ab.x0) * 0.88f), ay)));

    // Any other sprite is a plain square in the text colour, corners included.
    EXPECT_TRUE(Dark(pic.At(static_cast<int>(ob.x0 + 2), static_cast<int>(ob.y0 + 2))));
}

TEST_F(TextTest, WorldSpaceLabelFollowsItsObjectThroughTheMainCamera) {
    // The screen position (0, 0) is far from the projected point, so a label that still used it
    // would fail.
    TextLabel& label = MakeLabel("12", 32, {0, 0});
    label.worldSpace = true;
    label.gameObject().transform().SetPosition({1.5f, 2, 0});
    TextRenderer::Box box;
    ASSERT_TRUE(front->renderer().MeasureLabel(label, box));
    const Vector3 s = camera->WorldToScreenPoint({1.5f, 2, 0});
    EXPECT_NEAR((box.x0 + box.x1) / 2, s.x, 3);
    EXPECT_NEAR((box.y0 + box.y1) / 2, s.y, 10);

    // Behind the camera it is not drawn at all.
    label.gameObject().transform().SetPosition({0, 0, -20});
    EXPECT_FALSE(front->renderer().MeasureLabel(label, box));
}

TEST_F(TextTest, ColourTagsAndLineBreaksShapeTheInk) {
    TextLabel& label = MakeLabel("<color=#ff0000>RED</color>\nblack", 40, {Screen::width / 2.0f, 500});
    TextRenderer::Box box;
    ASSERT_TRUE(front->renderer().MeasureLabel(label, box));
    TextLabel& one = MakeLabel("black", 40, {Screen::width / 2.0f, 300});
    TextRenderer::Box single;
    ASSERT_TRUE(front->renderer().MeasureLabel(one, single));
    // Two lines must be clearly taller than one: 1.6 times rather than 2, as the gap between lines
    // and the letters' heights vary.
    EXPECT_GT(box.y1 - box.y0, (single.y1 - single.y0) * 1.6f);

    const Picture pic = Frame();
    int red = 0;
    // Rows count upwards, so from the middle to y1 is the upper half, where the first line stands.
    const int mid = static_cast<int>((box.y0 + box.y1) / 2);
    for (int y = mid; y < static_cast<int>(box.y1); ++y)
        for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x) {
            const Color c = pic.At(x, y);
            // Adds 1 for each clearly red pixel. The limits on green and blue keep out the white
            // background and the pale edges of the letters.
            red += c.r > 0.7f && c.g < 0.4f && c.b < 0.4f;
        }
    EXPECT_GT(red, 50);
}

// The turn banner and the hit numbers are in the UI's rounded face, not a second one.
TEST(TextFontTest, LabelsUseTheRoundedUiFace) {
    // Needs no window, as only the font's path is looked up; that path is printed when the check
    // fails.
    EXPECT_NE(TextRenderer::FindFont().find("Comfortaa"), std::string::npos) << TextRenderer::FindFont();
}

TEST(TextFontTest, MissingFontIsLoggedAndLabelsAreSkipped) {
    if (!SharedFront()) GTEST_SKIP() << "no display";
    // Static, so it would reach other text renderers too. It is cleared right after Init, and the
    // FindFont check at the end relies on that.
    TextRenderer::fontOverride = "/nonexistent/font.ttf";
    TextRenderer text;
    // Must exist before Init, which writes the message it has to catch.
    LogCapture log;
    EXPECT_FALSE(text.Init());
    TextRenderer::fontOverride.clear();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Text: no TrueType font found under /usr/share/fonts; labels are not drawn"));
    // Drawing without a font must simply return; the test goes on to check that no font has
    // appeared.
    text.Draw({}, 100, 100);
    EXPECT_FALSE(text.hasFont());
    EXPECT_FALSE(TextRenderer::FindFont().empty());
}

}  // namespace

/*
 * Puts images, text and a raw image on a canvas over a sky-coloured scene, then checks the drawn
 * frame by its pixels or its number of draw calls. SetUp makes the camera and the canvas that the
 * tests hang their elements on. Sizes are given in canvas units, and Px turns them into window
 * pixels so that a probe hits a known spot. Elements have to be in place before Frame runs,
 * because the picture and the renderer's statistics describe the frame just drawn.
 */
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

const Color kSky{0.45f, 0.70f, 0.95f, 1};

class CanvasRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Without a front renderer nothing is built here and canvas stays null, so Panel, which
        // dereferences it, cannot be used.
        if (!front) return;
        MakeCamera({0, 0, -10}, {0, 0, 0}, kSky);
        canvas = &UI::CreateCanvas("Canvas");
    }
    Image& Panel(Vector2 size, Color c, const std::string& sprite = "panel") {
        Image& i = UI::CreateImage("Panel", canvas->transform(), sprite, c);
        i.rectTransform().sizeDelta = size;
        return i;
    }
    // Canvas units to window pixels: the window is 360 wide, the canvas 1242.
    static float Px(float units) { return units * static_cast<float>(Screen::width) / 1242.0f; }
    GameObject* canvas = nullptr;
};

TEST_F(CanvasRenderTest, RoundedPanelCoversItsRectButItsCorners) {
    MakePrimitive("Cube", PrimitiveType::Cube, {0, 0, 0}, Color{1, 0, 0, 1}, {3, 3, 3});
    Panel({900, 900}, Color{0.2f, 0.8f, 0.3f, 1});
    const Picture pic = Frame();
    const int cx = Screen::width / 2, cy = Screen::height / 2;
    // Over the cube: the panel is drawn on top of the scene.
    EXPECT_TRUE(Dominant(pic.At(cx, cy), 1));
    // 450 units are half the panel: 450 * 360 / 1242 = 130.4, cut to 130 pixels. With the middle
    // at x = 180 the right edge lies near 310, so the probes below fall at 306 (inside), 308 (the
    // corner) and 316 (outside).
    const int half = static_cast<int>(Px(450));
    EXPECT_TRUE(Dominant(pic.At(cx + half - 4, cy), 1));  // the middle of an edge is inside
    // The very corner is rounded off: the scene shows there, not the panel.
    EXPECT_FALSE(Dominant(pic.At(cx + half - 2, cy + half - 2), 1));
    EXPECT_TRUE(Near(pic.At(cx + half + 6, cy), kSky, 0.03f));
}

TEST_F(CanvasRenderTest, TextInksInsideItsBoxOnly) {
    Panel({1100, 600}, Color::White());
    Text& t = UI::CreateText("Title", canvas->transform(), "Victory 123", 120, Color::Black());
    t.rectTransform().sizeDelta = {1100, 300};
    const Rect box = t.screenInkRect();
    ASSERT_GT(box.width, Px(400));
    const Picture pic = Frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const Color c = pic.At(x, y);
            // Only dark pixels count as ink: the white panel sums to 3 and the sky to 2.1, so both
            // are passed over, as are the paler pixels on the rims of the letters.
            if (c.r + c.g + c.b > 0.9f) continue;
            // Two pixels of slack on each side keep ink on the border of the box from counting as
            // outside.
            const bool in = x >= box.x - 2 && x <= box.xMax() + 2 && y >= box.y - 2 && y <= box.yMax() + 2;
            (in ? inside : outside)++;
        }
    // The share of the box guards against text that is placed correctly but hardly drawn.
    EXPECT_GT(inside, box.width * box.height * 0.12f);
    EXPECT_EQ(outside, 0);
}

TEST_F(CanvasRenderTest, AtlasIconsShowTheirOwnColours) {
    Image& coin = UI::CreateImage("Coin", canvas->transform(), "coin");
    coin.rectTransform().sizeDelta = {500, 500};
    Image& gear = UI::CreateImage("Gear", canvas->transform(), "gear", Color{0.1f, 0.2f, 0.9f, 1});
    gear.rectTransform().sizeDelta = {300, 300};
    gear.rectTransform().anchoredPosition = {0, 700};
    const Picture pic = Frame();
    // 120 units become 34 pixels, so the probe sits 34 left and 34 down from the coin's middle,
    // well within its half size of 72.
    const Color gold = pic.At(Screen::width / 2 - static_cast<int>(Px(120)), Screen::height / 2 - static_cast<int>(Px(120)));
    EXPECT_GT(gold.r, 0.8f);
    EXPECT_GT(gold.g, 0.45f);
    EXPECT_LT(gold.b, 0.4f);
    // A tintable icon takes the image's colour; its hole shows the sky.
    const int gy = Screen::height / 2 + static_cast<int>(Px(700));
    // The gear is 300 units wide, about 43 pixels from middle to edge. 100 units become 28 pixels,
    // which lands on its body, clear of the hole in the middle.
    EXPECT_TRUE(Dominant(pic.At(Screen::width / 2 + static_cast<int>(Px(100)), gy), 2));
    EXPECT_TRUE(Near(pic.At(Screen::width / 2, gy), kSky, 0.05f));
}

TEST_F(CanvasRenderTest, OneAtlasDrawCallUnlessARenderTextureIntervenes) {
    Panel({1000, 1400}, Color::White());
    // Created between the panel and the lines, so that once it has a texture it splits the atlas
    // elements into a group before it and a group after it.
    RawImage& raw = UI::CreateElement("Raw", canvas->transform()).AddComponent<RawImage>();
    // Six rows from y = 500 down to -250, mixing text, inline sprites and icons, to show that
    // alternating between them does not split the batch.
    for (int i = 0; i < 6; ++i) {
        Text& t = UI::CreateText("Line", canvas->transform(), "Coins <sprite=15> " + std::to_string(i), 60, Color::Black());
        t.rectTransform().anchoredPosition = {0, 500.0f - 150.0f * static_cast<float>(i)};
        t.rectTransform().sizeDelta = {900, 120};
        UI::CreateImage("Icon", canvas->transform(), "star").rectTransform().anchoredPosition = {-400, 500.0f - 150.0f * static_cast<float>(i)};
    }
    // Without a picture the raw image draws nothing.
    Frame();
    EXPECT_EQ(front->renderer().lastStats().uiDrawCalls, 1);

    RenderTexture picture(64, 64);
    GameObject& camObject = Runtime::CreateObject("PictureCamera");
    camObject.transform().SetPosition({0, 0, -5});
    // The camera draws into the same texture that the raw image shows.
    camObject.AddComponent<Camera>().targetTexture = &picture;
    raw.texture = &picture;
    Frame();
    // Panel, then the picture, then everything after it on the atlas again.
    EXPECT_EQ(front->renderer().lastStats().uiDrawCalls, 3);
}

}  // namespace

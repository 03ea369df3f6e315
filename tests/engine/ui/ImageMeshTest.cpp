/*
 * Checks the triangles that an Image emits, without drawing them. Each test sets up an image, lets
 * Populate() fill a UIMesh with screen space vertices, and measures the result by area, centre of
 * mass, corner size or vertex count. The mesh is a plain triangle list, three vertices to a
 * triangle and six to a quad. Several checks rely on the order in which quads are emitted, with
 * the lower left piece first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIMesh.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// The area the triangles cover, in screen pixels.
float Area(const UIMesh& mesh) {
    float a = 0;
    // The i + 2 bound keeps the unsigned index inside the list, so an empty mesh gives an area of
    // 0.
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        const UIVertex &p = mesh.vertices[i], &q = mesh.vertices[i + 1], &r = mesh.vertices[i + 2];
        // Half the cross product of two edges. The absolute value makes winding irrelevant, and it
        // also means that overlapping or folded triangles add up instead of cancelling, so an area
        // that matches the rect rules out overlaps as well as gaps when nothing sticks out.
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Where the covered area's centre of mass lies.
Vector2 Centroid(const UIMesh& mesh) {
    Vector2 sum{0, 0};
    float total = 0;
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
        const UIVertex &p = mesh.vertices[i], &q = mesh.vertices[i + 1], &r = mesh.vertices[i + 2];
        const float a = std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        // Each triangle's own centre, the mean of its corners, counts in proportion to its area,
        // so the way a shape is cut into triangles does not change the result.
        sum += a * Vector2((p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3);
        total += a;
    }
    // With nothing covered, as in the row with fill amount 0, the sum is still {0, 0} and is
    // returned without dividing by zero.
    return total > 0 ? sum / total : sum;
}

// Builds the mesh directly from the current rect and transform, with no frame step, so changes to
// the image show at once. The last argument is the group alpha, where 1 leaves the colour alone.
UIMesh Populate(Image& image) {
    UIMesh mesh;
    RectTransform& rt = image.rectTransform();
    image.Populate(mesh, rt.LocalToScreen(), rt.rect(), 1);
    return mesh;
}

// One fill setting and the side of the rect it must cover. For example, Horizontal from origin 0
// at 0.3 covers the left 90 of 300 pixels, whose centre is 105 pixels left of the middle, hence
// {-1, 0}.
struct FillCase {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 centroidSide;  // sign of the covered area's offset from the rect centre (0: either)
};

class FillTest : public UiTest, public ::testing::WithParamInterface<FillCase> {};

// Shares at whole eighths of a turn, where the covered area is exactly the fill amount.
TEST_P(FillTest, CoversTheFilledShareOnTheOriginsSide) {
    const FillCase& c = GetParam();
    Image& image = Box("Fill", {0, 0}, {300, 200});
    image.type = Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    const UIMesh mesh = Populate(image);
    // The tolerance is 0.2 percent of the rect, 120 square pixels out of 60000. Area alone would
    // pass a fill growing from the wrong side, so the centroid is checked as well.
    EXPECT_NEAR(Area(mesh), 300 * 200 * c.amount, 300 * 200 * 0.002f);
    const Vector2 offset = Centroid(mesh) - Screen({0, 0});
    if (c.centroidSide.x != 0) {
        // Multiplying by the expected sign turns both directions into one test: the offset must be
        // more than one pixel towards that side.
        EXPECT_GT(offset.x * c.centroidSide.x, 1);
    }
    if (c.centroidSide.y != 0) {
        EXPECT_GT(offset.y * c.centroidSide.y, 1);
    }
}

using M = Image::FillMethod;
// Rows that differ only in origin or direction expect mirrored sides. Radial360 from origin 0 at
// 0.25 covers the lower left quarter clockwise and the lower right one counterclockwise. Where the
// sides are {0, 0}, only the area is checked.
INSTANTIATE_TEST_SUITE_P(Table, FillTest, ::testing::Values(
    FillCase{M::Horizontal, 0, true, 0.3f, {-1, 0}}, FillCase{M::Horizontal, 1, true, 0.3f, {1, 0}},
    FillCase{M::Vertical, 0, true, 0.25f, {0, -1}}, FillCase{M::Vertical, 1, true, 0.6f, {0, 1}},
    FillCase{M::Radial90, 0, true, 0.5f, {-1, 1}}, FillCase{M::Radial90, 2, false, 0.5f, {-1, 1}},
    FillCase{M::Radial180, 0, true, 0.5f, {-1, 0}}, FillCase{M::Radial180, 2, true, 0.5f, {1, 0}},
    FillCase{M::Radial360, 0, true, 0.25f, {-1, -1}}, FillCase{M::Radial360, 0, false, 0.25f, {1, -1}},
    FillCase{M::Radial360, 2, true, 0.5f, {1, 0}}, FillCase{M::Radial360, 1, true, 0.875f, {0, 0}},
    FillCase{M::Radial360, 3, true, 1.0f, {0, 0}}, FillCase{M::Radial360, 0, true, 0.0f, {0, 0}}));

TEST_F(UiTest, SlicedPanelKeepsItsCornersAtAnySize) {
    const Sprite* panel = UIAtlas::Get("panel");
    ASSERT_NE(panel, nullptr);
    for (Vector2 size : {Vector2(900, 300), Vector2(200, 1200)}) {
        Image& image = UI::CreateImage("Panel", canvas->transform(), "panel");
        ASSERT_EQ(image.type, Image::Type::Sliced);
        image.rectTransform().sizeDelta = size;
        const UIMesh mesh = Populate(image);
        // Three columns by three rows of quads, six vertices each, so 54. The exact count also
        // makes the reads of the first six vertices below valid.
        ASSERT_EQ(mesh.vertices.size(), 9u * 6u);
        // The lower left corner piece is the border's size on screen, whatever the panel's.
        float maxX = -1e9f, maxY = -1e9f;
        // The first quad is the lower left piece and its vertex 0 the outer corner, so the largest
        // x and y minus that vertex give the piece's width and height.
        for (int i = 0; i < 6; ++i) {
            maxX = std::max(maxX, mesh.vertices[i].x);
            maxY = std::max(maxY, mesh.vertices[i].y);
        }
        EXPECT_NEAR(maxX - mesh.vertices[0].x, panel->border.x, 1e-3);
        EXPECT_NEAR(maxY - mesh.vertices[0].y, panel->border.y, 1e-3);
        EXPECT_NEAR(Area(mesh), size.x * size.y, 1);
    }
    // Smaller than its borders: they shrink together instead of folding over.
    Image& tiny = UI::CreateImage("Tiny", canvas->transform(), "panel");
    tiny.rectTransform().sizeDelta = {40, 40};
    // 40 by 40 is 1600. Borders that crossed over each other would give more, because Area()
    // counts folded pieces as positive.
    EXPECT_NEAR(Area(Populate(tiny)), 1600, 1);
}

// A pill's ends are half circles at any height: its corner pieces are half the shorter side.
TEST_F(UiTest, PillKeepsRoundEndsAtAnySize) {
    for (Vector2 size : {Vector2(520, 130), Vector2(300, 40), Vector2(90, 400)}) {
        Image& image = UI::CreateImage("Pill", canvas->transform(), "pill");
        image.rectTransform().sizeDelta = size;
        const UIMesh mesh = Populate(image);
        ASSERT_FALSE(mesh.vertices.empty());
        float maxX = -1e9f, maxY = -1e9f;
        for (int i = 0; i < 6; ++i) {
            maxX = std::max(maxX, mesh.vertices[i].x);
            maxY = std::max(maxY, mesh.vertices[i].y);
        }
        // 520 by 130 gives 65, 300 by 40 gives 20 and 90 by 400 gives 45, so the corner size
        // follows the shorter side whichever way the pill lies.
        const float half = std::min(size.x, size.y) * 0.5f;
        EXPECT_NEAR(maxX - mesh.vertices[0].x, half, 1e-3) << size.x << "x" << size.y;
        EXPECT_NEAR(maxY - mesh.vertices[0].y, half, 1e-3) << size.x << "x" << size.y;
        EXPECT_NEAR(Area(mesh), size.x * size.y, 1);
    }
}

TEST_F(UiTest, GroupAlphaAndTintMultiplyTheColour) {
    Image& image = Box("Tinted", {0, 0}, {100, 100});
    image.color = {1, 0.5f, 1, 0.8f};
    image.SetTint({0.5f, 1, 1, 1});
    UIMesh mesh;
    image.Populate(mesh, image.rectTransform().LocalToScreen(), image.rectTransform().rect(), 0.5f);
    ASSERT_FALSE(mesh.vertices.empty());
    // Colour, tint and group alpha multiply per channel before the conversion to a byte: red is 1
    // * 0.5, green 0.5 * 1 and alpha 0.8 * 1 * 0.5 = 0.4.
    EXPECT_EQ(mesh.vertices[0].r, UIMesh::Byte(0.5f));
    EXPECT_EQ(mesh.vertices[0].g, UIMesh::Byte(0.5f));
    EXPECT_EQ(mesh.vertices[0].a, UIMesh::Byte(0.4f));
    // Fully transparent: nothing is sent to draw.
    image.color.a = 0;
    EXPECT_TRUE(Populate(image).vertices.empty());
}

TEST_F(UiTest, UnknownSpriteNameIsNullAndDrawsAPlainRectangle) {
    EXPECT_EQ(UIAtlas::Get("no such icon"), nullptr);
    Image& image = UI::CreateImage("Plain", canvas->transform(), "no such icon", Color{1, 0, 0, 1});
    EXPECT_EQ(image.sprite, nullptr);
    // A null sprite is a valid state: the image still emits one quad of six vertices.
    EXPECT_EQ(Populate(image).vertices.size(), 6u);
    EXPECT_EQ(UIAtlas::Inline(99), nullptr);
    // These numbers are positions that text refers to in its sprite tags, so reordering the atlas
    // list would change the icons inside existing strings.
    EXPECT_STREQ(UIAtlas::Inline(15)->name, "coin");
    EXPECT_STREQ(UIAtlas::Inline(14)->name, "ad");
}

}  // namespace

namespace {

// A filled bar must cut off the far part of the pill and leave the near end as it is. At 0.5 the
// 800 wide bar keeps x from -400 to 0 with its full height of 64, an area of 25600.
TEST_F(UiTest, FilledRoundedBarKeepsItsRoundEndAndCutsAtTheFill) {
    Image& bar = UI::CreateImage("Bar", canvas->transform(), "pill");
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.rectTransform().sizeDelta = {800, 64};
    bar.fillAmount = 0.5f;
    UIMesh mesh = Populate(bar);
    EXPECT_NEAR(Area(mesh), 800 * 64 * 0.5f, 1);
    float maxX = -1e9f, minX = 1e9f;
    for (const UIVertex& v : mesh.vertices) {
        maxX = std::max(maxX, v.x);
        minX = std::min(minX, v.x);
    }
    EXPECT_NEAR(minX, Screen({-400, 0}).x, 1e-3);
    EXPECT_NEAR(maxX, Screen({0, 0}).x, 1e-3);
    // The left end is the sprite's round corner piece, not a squeezed stretch of the whole pill.
    const Sprite* pill = UIAtlas::Get("pill");
    // Vertices 0 and 2 are opposite corners of the first quad, so their u difference is the share
    // of the atlas width it samples. It must be exactly the sprite's border.
    EXPECT_NEAR(mesh.vertices[2].u - mesh.vertices[0].u, pill->border.x / UIAtlas::kSize, 1e-6);
    bar.fillAmount = 0;
    EXPECT_TRUE(Populate(bar).vertices.empty());
}

}  // namespace

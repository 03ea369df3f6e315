/*
 * Checks how anchors, pivot, offset, size, scale and rotation turn into screen positions. Elements
 * are placed under a canvas or a parent panel, and their world corners or pivot position are
 * compared with pixel values worked out by hand. The default screen centre these values use is
 * (621, 1344), where one canvas unit is one pixel. Corner 0 is the element's own lower left and
 * corner 2 its upper right.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// One placement inside the parent panel and the screen corners it must produce. anchorMin and
// anchorMax are fractions of the parent, while position and sizeDelta are in canvas units.
struct PlaceCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vector2 lowerLeft, upperRight;  // expected screen corners
};

class RectPlacementTest : public UiTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(RectPlacementTest, CornersFollowAnchorsPivotAndOffset) {
    const PlaceCase& c = GetParam();
    // A parent panel 600 x 400 centred on the screen: the child's anchors are fractions of it.
    Image& parent = Box("Parent", {0, 0}, {600, 400});
    RectTransform& rt = UI::CreateElement("Child", parent.transform()).AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    // sizeDelta is added to the span between the anchors. Stretched over the 600 by 400 parent,
    // {-40, -40} gives 560 by 360, while equal anchors span nothing and sizeDelta is the size
    // itself. In the top right row the anchor is (921, 1544), the offset {-10, -20} moves the
    // pivot to (911, 1524), and taking off 100 by 50 gives the lower left corner (811, 1474).
    rt.sizeDelta = c.sizeDelta;
    const auto corners = rt.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, c.lowerLeft.x, 1e-3) << c.what;
    EXPECT_NEAR(corners[0].y, c.lowerLeft.y, 1e-3) << c.what;
    EXPECT_NEAR(corners[2].x, c.upperRight.x, 1e-3) << c.what;
    EXPECT_NEAR(corners[2].y, c.upperRight.y, 1e-3) << c.what;
}

// The parent spans x 321..921 and y 1144..1544 on screen.
INSTANTIATE_TEST_SUITE_P(Table, RectPlacementTest, ::testing::Values(
    PlaceCase{"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {571, 1319}, {671, 1369}},
    PlaceCase{"top right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {811, 1474}, {911, 1524}},
    PlaceCase{"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {341, 1164}, {901, 1524}},
    PlaceCase{"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {321, 1464}, {921, 1544}},
    PlaceCase{"bottom left pivot offset", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {60, 60}, {351, 1184}, {411, 1244}}));

TEST_F(UiTest, CanvasScalesByWidthFromTheReference) {
    // Only the width sets the scale: 621 / 1242 = 0.5. The height then decides how many canvas
    // units fit vertically, 1400 / 0.5 = 2800.
    Screen::width = 621;  // half the reference width
    Screen::height = 1400;
    Image& i = Box("Half", {0, 0}, {1242, 200});
    const auto corners = i.rectTransform().GetWorldCorners();
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f);
    EXPECT_NEAR(corners[0].x, 0, 1e-3);
    // 1242 units at scale 0.5 fill the whole 621 pixel width, and the 200 unit height becomes 100
    // pixels.
    EXPECT_NEAR(corners[2].x, 621, 1e-3);
    EXPECT_NEAR(corners[2].y - corners[0].y, 100, 1e-3);
    // The canvas is the screen in canvas units: 2800 high for a 1400-pixel screen.
    EXPECT_NEAR(canvas->GetComponent<RectTransform>()->rect().height, 2800, 1e-3);
}

TEST_F(UiTest, ScaleAndRotationActAroundThePivot) {
    Image& i = Box("Spun", {100, 0}, {200, 100});
    i.transform().SetLocalScale({0.5f, 0.5f, 1});
    // The pivot sits 100 units right of the centre, 621 + 100 = 721, and scaling must leave it
    // there.
    EXPECT_NEAR(i.rectTransform().screenPosition().x, 721, 1e-3);
    auto c = i.rectTransform().GetWorldCorners();
    EXPECT_NEAR(c[2].x - c[0].x, 100, 1e-3);
    i.transform().SetLocalScale({1, 1, 1});
    i.transform().SetLocalRotation(Euler(0, 0, 90));
    c = i.rectTransform().GetWorldCorners();
    // A quarter turn: the 200-wide box stands 200 high around the same pivot.
    EXPECT_NEAR(std::fabs(c[2].y - c[0].y), 200, 1e-3);
    // Corners 0 and 2 are diagonal, so their midpoint is the centre of the box, which is also its
    // pivot and must not move in the turn.
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 721, 1e-3);
}

TEST_F(UiTest, ScreenPositionRoundTripsThroughScaledParents) {
    Image& parent = Box("Parent", {-200, 300}, {400, 400});
    parent.transform().SetLocalScale({2, 2, 1});
    Image& child = Box("Child", {10, 10}, {50, 50}, &parent.transform());
    // The setter has to undo the parent's scale. The parent's centre is at (421, 1644), so
    // reaching (100, 200) takes a local offset of (-160.5, -722), half the pixel distance.
    child.rectTransform().SetScreenPosition({100, 200});
    EXPECT_NEAR(child.rectTransform().screenPosition().x, 100, 1e-2);
    EXPECT_NEAR(child.rectTransform().screenPosition().y, 200, 1e-2);
    // An element scaled to nothing has no local point for a screen point.
    parent.transform().SetLocalScale({0, 0, 1});
    Vector2 local;
    // A zero scale cannot be inverted, so the conversion reports failure through its return value,
    // and callers must check that before using local. The containment test must then answer false.
    EXPECT_FALSE(child.rectTransform().ScreenPointToLocal({100, 200}, local));
    EXPECT_FALSE(child.rectTransform().ContainsScreenPoint({100, 200}));
}

}  // namespace

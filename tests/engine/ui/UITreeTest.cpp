#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/UITree.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Whether a shown rect covers this canvas point.
bool Covered(Vector2 canvasPoint) {
    const Vector2 p = canvasPoint + Vector2(621, 1344);
    for (const UITree::ShownRect& r : UITree::ShownRects())
        if (p.x >= r.lo.x && p.x <= r.hi.x && p.y >= r.lo.y && p.y <= r.hi.y) return true;
    return false;
}

// The shown rects are made once a frame: each new frame sees windows opened, panels moved and
// faded since the last one.
TEST_F(UiTest, ShownRectsFollowTheHudFromFrameToFrame) {
    Image& panel = Box("Panel", {0, 0}, {200, 200});
    Image& window = Box("Window", {400, 400}, {100, 100});
    window.gameObject().SetActive(false);
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(Covered({0, 0}));
    EXPECT_FALSE(Covered({400, 400}));

    window.gameObject().SetActive(true);
    panel.rectTransform().anchoredPosition = {-300, 0};
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(Covered({400, 400}));
    EXPECT_FALSE(Covered({0, 0}));
    EXPECT_TRUE(Covered({-300, 0}));

    // Faded out, through its own colour or a group above: it no longer shows.
    panel.color.a = 0.05f;
    window.gameObject().AddComponent<CanvasGroup>().alpha = 0;
    Runtime::Step(1.0f / 60);
    EXPECT_FALSE(Covered({-300, 0}));
    EXPECT_FALSE(Covered({400, 400}));

    // A reset starts the frame numbers again: at the same number, nothing of the old canvas is
    // left over.
    const int frame = Time::frameCount();
    Runtime::Reset();
    while (Time::frameCount() < frame) Runtime::Step(1.0f / 60);
    EXPECT_TRUE(UITree::ShownRects().empty());
}

}  // namespace

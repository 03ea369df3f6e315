/*
 * Checks which UI elements lie under a screen point and in what order. Elements are stacked so
 * that they overlap, the raycaster is asked about chosen points, and the hits are compared by
 * object name. Comparing the whole list catches missing hits, extra hits and wrong order at once.
 * Points are given in canvas units from the centre and turned into pixels by Screen().
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Keeps the order of the hits, so a comparison of names also checks the stacking.
std::vector<std::string> Names(const std::vector<Graphic*>& hits) {
    std::vector<std::string> out;
    for (Graphic* g : hits) out.push_back(g->gameObject().name);
    return out;
}

using Names_t = std::vector<std::string>;

TEST_F(UiTest, RaycastListsTopmostFirstAcrossSiblingsChildrenAndCanvases) {
    Image& back = Box("Back", {0, 0}, {800, 800});
    Box("BackChild", {0, 0}, {200, 200}, &back.transform());
    Box("Front", {100, 0}, {400, 400});
    GameObject& popup = UI::CreateCanvas("Popup", 5);
    Image& over = UI::CreateImage("Over", popup.transform());
    over.rectTransform().sizeDelta = {100, 100};
    // A canvas made earlier with a higher order still draws, and is hit, above.
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    Runtime::Step(1.0f / 60);
    // Over comes first because its canvas has order 5 against 1. Within the other canvas a later
    // sibling beats an earlier one together with its children, so Front precedes BackChild, and a
    // child precedes its parent.
    EXPECT_EQ(Names(UIRaycaster::RaycastAll(Screen({0, 0}))), (Names_t{"Over", "Front", "BackChild", "Back"}));
    // Front spans x from -100 to 300 and BackChild from -100 to 100, so at -300 only Back, which
    // reaches -400, is left. 500 is outside them all.
    EXPECT_EQ(Names(UIRaycaster::RaycastAll(Screen({-300, 0}))), (Names_t{"Back"}));
    EXPECT_TRUE(UIRaycaster::RaycastAll(Screen({500, 0})).empty());
    // Topmost() is dereferenced here, so the point must hit something: 250 is inside both Front
    // and Back, and Front wins.
    EXPECT_EQ(UIRaycaster::Topmost(Screen({250, 0}))->gameObject().name, "Front");
}

// Every element added after Under also covers the centre and lies above it, each ruled out for a
// different reason. One that wrongly caught the touch would appear in the list ahead of Under.
TEST_F(UiTest, ElementsThatCannotBeTouchedAreSkipped) {
    Image& under = Box("Under", {0, 0}, {500, 500});
    Image& a = Box("Decoration", {0, 0}, {400, 400});
    a.raycastTarget = false;
    Image& b = Box("Hidden", {0, 0}, {400, 400});
    b.gameObject().SetActive(false);
    Image& c = Box("Disabled", {0, 0}, {400, 400});
    c.SetEnabled(false);
    Image& group = Box("Group", {0, 0}, {400, 400});
    Box("InGroup", {0, 0}, {300, 300}, &group.transform());
    auto& g = group.gameObject().AddComponent<CanvasGroup>();
    // The flag on the group must reach its child too: InGroup has no setting of its own and would
    // otherwise be hit.
    g.blocksRaycasts = false;
    Image& closed = Box("ClosedWindow", {0, 0}, {400, 400});
    closed.transform().SetLocalScale({0, 0, 1});
    Text& label = UI::CreateText("Label", canvas->transform(), "hello");
    label.rectTransform().sizeDelta = {400, 400};  // texts let touches through unless asked
    EXPECT_EQ(Names(UIRaycaster::RaycastAll(Screen({0, 0}))), (Names_t{"Under"}));
    // A transparent element still catches touches: the dimmer behind a window does.
    under.color.a = 0;
    // Being drawn and being hit are separate: an image with alpha 0 emits no vertices but still
    // blocks what lies behind it.
    EXPECT_TRUE(UIRaycaster::IsPointerOverUI(Screen({0, 0})));
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(UIRaycaster::IsPointerOverUI(Screen({0, 0})));
}

TEST_F(UiTest, RotatedElementIsHitWhereItIsDrawn) {
    Image& bar = Box("Bar", {0, 0}, {600, 40});
    bar.transform().SetLocalRotation(Euler(0, 0, 90));
    // After the quarter turn the 600 by 40 bar is 40 wide and 600 high. 250 is within its half
    // height of 300 but far past its half width of 20; a test against the unturned rect would get
    // both answers the wrong way round.
    EXPECT_TRUE(UIRaycaster::IsPointerOverUI(Screen({0, 250})));
    EXPECT_FALSE(UIRaycaster::IsPointerOverUI(Screen({250, 0})));
}

}  // namespace

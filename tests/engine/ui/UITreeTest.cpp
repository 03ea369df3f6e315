/*
 * Checks what the UI tree reports to its callers: the screen rects that count as showing, and the
 * ordered walk over canvas elements. The first test works across frames, because shown rects are
 * refreshed by Runtime::Step. The parameterised test works inside a single frame: it walks a fixed
 * scene once, applies one change, and walks again to prove that nothing kept from the first walk
 * is stale. Describe turns a walk into one string, so order, missing graphics, alpha and position
 * are compared together. Both parts use the fixture's 1242 by 2688 screen, whose centre is (621,
 * 1344).
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UITree.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Whether a shown rect covers this canvas point.
bool Covered(Vector2 canvasPoint) {
    // Shifts from canvas units to pixels by half the fixture's screen, so (0, 0) becomes (621,
    // 1344). The offset is fixed, so the helper holds only while the screen keeps the size set in
    // SetUp.
    const Vector2 p = canvasPoint + Vector2(621, 1344);
    // Edges count as covered, and one matching rect is enough; with no rects the answer is false.
    for (const UITree::ShownRect& r : UITree::ShownRects())
        if (p.x >= r.lo.x && p.x <= r.hi.x && p.y >= r.lo.y && p.y <= r.hi.y) return true;
    return false;
}

// The shown rects are made once a frame: each new frame sees windows opened, panels moved and
// faded since the last one.
TEST_F(UiTest, ShownRectsFollowTheHudFromFrameToFrame) {
    // The panel spans -100 to 100 and the window 350 to 450 on both axes. They never overlap, so a
    // probe at one centre cannot be answered by the other box.
    Image& panel = Box("Panel", {0, 0}, {200, 200});
    Image& window = Box("Window", {400, 400}, {100, 100});
    window.gameObject().SetActive(false);
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(Covered({0, 0}));
    EXPECT_FALSE(Covered({400, 400}));

    window.gameObject().SetActive(true);
    // The panel now spans -400 to -200 in x, which leaves the origin bare.
    panel.rectTransform().anchoredPosition = {-300, 0};
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(Covered({400, 400}));
    EXPECT_FALSE(Covered({0, 0}));
    EXPECT_TRUE(Covered({-300, 0}));

    // Faded out, through its own colour or a group above: it no longer shows.
    panel.color.a = 0.05f;
    // The panel fades by its own colour to 0.05, which is not zero yet already counts as not
    // showing. The window keeps its colour and is hidden by the group alone, so one step covers
    // both routes.
    window.gameObject().AddComponent<CanvasGroup>().alpha = 0;
    Runtime::Step(1.0f / 60);
    EXPECT_FALSE(Covered({-300, 0}));
    EXPECT_FALSE(Covered({400, 400}));

    // A reset starts the frame numbers again: at the same number, nothing of the old canvas is
    // left over.
    const int frame = Time::frameCount();
    // The frame number is read before the reset, and the loop then climbs back to it. Rects
    // remembered by frame number alone would look current here and bring back the old boxes.
    Runtime::Reset();
    while (Time::frameCount() < frame) Runtime::Step(1.0f / 60);
    EXPECT_TRUE(UITree::ShownRects().empty());
}

// A walk as names in order, each with what the cases change: "-" for no graphic, the group
// alpha when not 1, the screen x of the element's centre.
std::string Describe() {
    std::string out;
    // The string keeps the walk's own order, so an element that changes place fails the comparison
    // even when its numbers are right.
    for (const UIElement& e : UITree::Walk()) {
        out += e.rect->gameObject().name;
        if (!e.graphic) out += "-";
        // std::to_string gives six decimals, so 0.5 becomes "0.500000" and the first four
        // characters leave "0.50".
        if (e.alpha != 1) out += "@" + std::to_string(e.alpha).substr(0, 4);
        // The third component is 1 so that the matrix's translation applies. Using the rect's
        // centre rather than its pivot is what makes a pivot change visible in the output.
        const Vector2 centre(e.toScreen * glm::vec3(e.local.center(), 1));
        // The cast drops the fraction, so the scene uses offsets that land on whole pixels, such
        // as 621 - 100 = 521.
        out += "(" + std::to_string(static_cast<int>(centre.x)) + ") ";
    }
    return out;
}

// One row of the table: a single edit to the standard scene and the full walk expected after it.
struct TreeChange {
    const char* name;
    // Receives the objects by reference so that a row can edit them directly; B, Second and Over
    // are reached only through their parents or not at all.
    std::function<void(GameObject& panel, GameObject& a, GameObject& window, GameObject& holder)> change;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TreeChange. It prints the row's name in place of the raw bytes of the struct.
void PrintTo(const TreeChange& c, std::ostream* os) { *os << c.name; }

class UITreeChangeTest : public UiTest, public ::testing::WithParamInterface<TreeChange> {};

// A walk that found the tree once and is asked again after one change, with no frame between:
// it gives what a walk of the changed tree gives.
TEST_P(UITreeChangeTest, AWalkAfterAChangeSeesIt) {
    // The panel's centre is at 621, so A lands at 521 and B at 721, and both inherit the panel's
    // 0.5. Window would be at 921 but starts inactive, which keeps it out of the first walk.
    Image& panel = Box("Panel", {0, 0}, {400, 400});
    panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& a = Box("A", {-100, 0}, {50, 50}, &panel.transform());
    Box("B", {100, 0}, {50, 50}, &panel.transform());
    Image& window = Box("Window", {300, 0}, {100, 100});
    window.gameObject().SetActive(false);
    // Holder carries no canvas, so Second remains a root canvas although it has a parent. That
    // lets a row switch off an object that lies above a root.
    GameObject& holder = Runtime::CreateObject("Holder");
    GameObject& second = UI::CreateCanvas("Second", 1);
    second.transform().SetParent(&holder.transform(), false);
    UI::CreateElement("Over", second.transform());
    // This walk does more than check the scene: it gives the tree something to remember before the
    // change. The assertion stops the test if the starting point is already wrong, since the later
    // comparison would then mean nothing.
    ASSERT_EQ(Describe(), "Canvas-(621) Panel@0.50(621) A@0.50(521) B@0.50(721) Second-(621) Over-(621) ");

    GetParam().change(panel.gameObject(), a.gameObject(), window.gameObject(), holder);
    EXPECT_EQ(Describe(), GetParam().expected);
}

// Several rows follow from the scale. Doubling the panel turns A's offset of -100 into -200,
// giving 421. Doubling the screen width moves the centre to 1242 and also doubles the offsets,
// giving 1042 and 1442. A disabled group counts as alpha 1, while a disabled nested canvas removes
// the panel and its children from the walk.
INSTANTIATE_TEST_SUITE_P(
    Changes, UITreeChangeTest,
    ::testing::Values(
        TreeChange{"NothingChanged", [](GameObject&, GameObject&, GameObject&, GameObject&) {},
                   "Canvas-(621) Panel@0.50(621) A@0.50(521) B@0.50(721) Second-(621) Over-(621) "},
        TreeChange{"WindowOpens", [](GameObject&, GameObject&, GameObject& w, GameObject&) { w.SetActive(true); },
                   "Canvas-(621) Panel@0.50(621) A@0.50(521) B@0.50(721) Window(921) Second-(621) Over-(621) "},
        TreeChange{"ChildDestroyed", [](GameObject&, GameObject& a, GameObject&, GameObject&) { Runtime::Destroy(a); },
                   "Canvas-(621) Panel@0.50(621) B@0.50(721) Second-(621) Over-(621) "},
        TreeChange{"GraphicDestroyed",
                   [](GameObject&, GameObject& a, GameObject&, GameObject&) { Runtime::Destroy(*a.GetComponent<Image>()); },
                   "Canvas-(621) Panel@0.50(621) A-@0.50(521) B@0.50(721) Second-(621) Over-(621) "},
        TreeChange{"ChildMovedLast",
                   [](GameObject&, GameObject& a, GameObject&, GameObject&) { a.transform().SetAsLastSibling(); },
                   "Canvas-(621) Panel@0.50(621) B@0.50(721) A@0.50(521) Second-(621) Over-(621) "},
        TreeChange{"ChildReparented",
                   [](GameObject&, GameObject& a, GameObject& w, GameObject&) {
                       // The window has to be active, or A would leave the walk together with its
                       // new parent.
                       w.SetActive(true);
                       // A keeps its offset of -100 from the new parent, so it lands at 921 - 100
                       // = 821. Outside the panel's group its alpha is 1 again, so no "@" is
                       // printed.
                       a.transform().SetParent(&w.transform(), false);
                   },
                   "Canvas-(621) Panel@0.50(621) B@0.50(721) Window(921) A(821) Second-(621) Over-(621) "},
        TreeChange{"GroupSwitchedOff",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) { p.GetComponent<CanvasGroup>()->SetEnabled(false); },
                   "Canvas-(621) Panel(621) A(521) B(721) Second-(621) Over-(621) "},
        TreeChange{"NestedCanvasSwitchedOff",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) { p.AddComponent<Canvas>().SetEnabled(false); },
                   "Canvas-(621) Second-(621) Over-(621) "},
        TreeChange{"LayoutAdded",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) {
                       auto& grid = p.AddComponent<GridLayoutGroup>();
                       // Two cells of 100 centred in the 400 wide panel fill 521 to 721, which
                       // puts their centres at 571 and 671.
                       grid.cellSize = {100, 100};
                   },
                   "Canvas-(621) Panel@0.50(621) A@0.50(571) B@0.50(671) Second-(621) Over-(621) "},
        // The numbers alone: a walk keeps those of elements whose inputs it finds unchanged.
        TreeChange{"PanelMoved",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) {
                       p.GetComponent<RectTransform>()->anchoredPosition = {100, 0};
                   },
                   "Canvas-(621) Panel@0.50(721) A@0.50(621) B@0.50(821) Second-(621) Over-(621) "},
        TreeChange{"PanelScaled",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) { p.transform().SetLocalScale({2, 2, 1}); },
                   "Canvas-(621) Panel@0.50(621) A@0.50(421) B@0.50(821) Second-(621) Over-(621) "},
        TreeChange{"ChildPivotMoved",
                   [](GameObject&, GameObject& a, GameObject&, GameObject&) { a.GetComponent<RectTransform>()->pivot = {0, 0.5f}; },
                   "Canvas-(621) Panel@0.50(621) A@0.50(546) B@0.50(721) Second-(621) Over-(621) "},
        TreeChange{"GroupFaded",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) { p.GetComponent<CanvasGroup>()->alpha = 0.25f; },
                   "Canvas-(621) Panel@0.25(621) A@0.25(521) B@0.25(721) Second-(621) Over-(621) "},
        TreeChange{"LayoutCellsWidened",
                   [](GameObject& p, GameObject&, GameObject&, GameObject&) {
                       auto& grid = p.AddComponent<GridLayoutGroup>();
                       grid.cellSize = {100, 100};
                       // This extra walk makes the tree take in the 100 wide cells first. Without
                       // it the second size would be the first one seen, and the row would not
                       // show that a changed cell size is noticed.
                       Describe();
                       // Two cells of 200 fill the panel, with centres at 521 and 721. These equal
                       // the positions before the grid was added, whereas a stale layout would
                       // still give 571 and 671.
                       grid.cellSize = {200, 100};
                   },
                   "Canvas-(621) Panel@0.50(621) A@0.50(521) B@0.50(721) Second-(621) Over-(621) "},
        TreeChange{"ScreenWidened",
                   [](GameObject&, GameObject&, GameObject&, GameObject&) { Screen::width = 2484; },
                   "Canvas-(1242) Panel@0.50(1242) A@0.50(1042) B@0.50(1442) Second-(1242) Over-(1242) "},
        TreeChange{"ParentOfARootCanvasSwitchedOff",
                   [](GameObject&, GameObject&, GameObject&, GameObject& h) { h.SetActive(false); },
                   "Canvas-(621) Panel@0.50(621) A@0.50(521) B@0.50(721) "}),
    [](const ::testing::TestParamInfo<TreeChange>& param) { return std::string(param.param.name); });

}  // namespace

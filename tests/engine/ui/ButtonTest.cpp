/*
 * Drives a button through simulated pointer input and checks clicks, colours, scale and press
 * state. The fixture puts a 400 by 150 button in the middle of a canvas and counts its click
 * callbacks in clicks. Pointer calls feed the input, and the scale and tint checks come after
 * Runtime has stepped some frames, since the look of the button changes over frames. Points go
 * through Screen(), which takes canvas units measured from the centre, so the resting button
 * covers x from -200 to 200 and y from -75 to 75.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button = &UI::CreateButton("Play", canvas->transform(), "Play");
        button->GetComponent<RectTransform>()->sizeDelta = {400, 150};
        // The listener captures this, so it counts into the fixture of the running test, and each
        // test starts again from zero.
        button->onClick.Add([this] { ++clicks; });
        Runtime::Step(1.0f / 60);
    }
    Button* button = nullptr;
    int clicks = 0;
};

// One press and release pair, in canvas units from the centre, with the number of clicks it must
// cause. The text in what is printed on failure to tell the rows apart.
struct TapCase {
    const char* what;
    Vector2 down, up;
    int clicks;
};

class ButtonTapTest : public ButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTapTest, ClicksOnlyWhenPressAndReleaseAreOnIt) {
    const TapCase& c = GetParam();
    Tap(Screen(c.down), Screen(c.up));
    EXPECT_EQ(clicks, c.clicks) << c.what;
    // Holds for every row, including those that slide off or press elsewhere: no gesture may leave
    // the button stuck in its pressed state.
    EXPECT_FALSE(button->isPressed());
}

// The edge row, {190, -70}, lies 10 units inside the right edge and 5 inside the bottom one. The
// points at x = 300 and x = 400 are 100 and 200 units past the right edge at 200.
INSTANTIATE_TEST_SUITE_P(Table, ButtonTapTest, ::testing::Values(
    TapCase{"tap in the middle (on its label)", {0, 0}, {0, 0}, 1},
    TapCase{"tap near the edge", {190, -70}, {190, -70}, 1},
    TapCase{"slide off before release", {0, 0}, {400, 0}, 0},
    TapCase{"press elsewhere, release on it", {400, 0}, {0, 0}, 0},
    TapCase{"tap beside it", {300, 0}, {300, 0}, 0}));

TEST_F(ButtonTest, NotInteractableButtonsIgnoreTapsButClickRunsListeners) {
    button->interactable = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    button->interactable = true;
    // The button's own flag is true again here, so only the group can stop the second tap.
    button->gameObject().AddComponent<CanvasGroup>().interactable = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsInteractable());
    // A disabled button shows it.
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(button->GetComponent<Image>()->tint(), button->disabledColor);
    // Click() called from code does not ask IsInteractable(), which was false just above, so the
    // count goes from 0 to 1.
    button->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressSquashesAndReleaseSpringsBackToTheRestScale) {
    button->transform().SetLocalScale({2, 2, 1});  // content's own scale is the rest
    Input::PointerDown(Screen({0, 0}));
    // Ten frames give the squash time to settle within the 1e-3 tolerance. The expected scale is
    // the rest scale times pressedScale, so a button resting at 2 must not drop to pressedScale
    // itself.
    Runtime::StepFrames(10);
    const Vector3 held = button->transform().localScale();
    EXPECT_NEAR(held.x, 2 * button->pressedScale.x, 1e-3);
    EXPECT_NEAR(held.y, 2 * button->pressedScale.y, 1e-3);
    EXPECT_EQ(button->GetComponent<Image>()->tint(), button->pressedColor);
    Input::PointerUp(Screen({0, 0}));
    Runtime::StepFrames(30);
    EXPECT_NEAR(button->transform().localScale().x, 2, 1e-3);
    EXPECT_NEAR(button->transform().localScale().y, 2, 1e-3);
    EXPECT_EQ(button->GetComponent<Image>()->tint(), button->normalColor);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AHeldTapNearTheEdgeClicksThoughTheSquashPulledTheEdgeIn) {
    const Vector2 nearTop = Screen({0, 70});  // inside 75 at rest, outside 75 * 0.88 squashed
    Input::PointerDown(nearTop);
    Runtime::StepFrames(10);
    // Guards the premise: if the squashed half height were still 70 or more, the release below
    // would hit the button anyway and the test would prove nothing.
    ASSERT_LT(button->transform().localScale().y * 75, 70);
    Input::PointerUp(nearTop);
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(clicks, 1);
    // Moving off is still a change of mind.
    Input::PointerDown(nearTop);
    Runtime::StepFrames(10);
    // 110 is beyond even the resting half height of 75, so this release does not count and clicks
    // stays at the 1 from the first tap.
    Input::PointerMove(Screen({0, 110}));
    Runtime::Step(1.0f / 60);
    Input::PointerUp(Screen({0, 110}));
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ButtonHiddenMidPressComesBackAtRestAndDoesNotClick) {
    Input::PointerDown(Screen({0, 0}));
    Runtime::StepFrames(3);
    button->gameObject().SetActive(false);
    // The release arrives while the object is inactive, so neither the press nor the partial
    // squash of the three frames before may survive until it is shown again.
    Input::PointerUp(Screen({0, 0}));
    Runtime::StepFrames(2);
    button->gameObject().SetActive(true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(button->isPressed());
}

// A component that reads the event system in its own Update must already get the right answer in
// the frame where the press begins, so that game code can ignore presses meant for the UI.
TEST_F(ButtonTest, PressOverTheUiIsKnownInItsOwnFrame) {
    struct Probe final : Component {
        bool sawDown = false, overUi = false;
        void Update() override {
            if (Input::GetMouseButtonDown(0)) {
                sawDown = true;
                overUi = EventSystem::pressStartedOverUI();
            }
        }
    };
    auto& probe = Runtime::CreateObject("Probe").AddComponent<Probe>();
    Runtime::Step(1.0f / 60);
    Input::PointerDown(Screen({0, 0}));
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(probe.sawDown);
    EXPECT_TRUE(probe.overUi);
    Input::PointerUp(Screen({0, 0}));
    Runtime::Step(1.0f / 60);
    // The probe only ever sets sawDown to true, so it must be cleared to show that the second
    // press was seen. overUi needs no reset, as each press overwrites it.
    probe.sawDown = false;
    Input::PointerDown(Screen({0, 900}));
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(probe.sawDown);
    EXPECT_FALSE(probe.overUi);
    EXPECT_FALSE(EventSystem::pressStartedOverUI());
}

}  // namespace

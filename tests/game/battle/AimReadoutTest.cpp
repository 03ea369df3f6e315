/*
 * Checks the two displays that follow a drag: the angle and strength texts, and the arrows that
 * slide on an archer as the pull grows. Both fixtures build the display by hand on top of the
 * battle fixture and set forceSence to 50, which puts full strength at a pull of 621 pixels. The
 * tests then move one finger and read the result after the frames stepped by the helpers. Besides
 * the values, they check when each display must disappear.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/DisplayArrows.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/UIStats.h"
#include "game/flow/LevelManager.h"
#include "tests/support/BattleBFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Stands in for the canvas the readout switches.
class FakeCanvas final : public engine::Component {};

class ReadoutTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        Player().forceSence = 50;
        // The readout shows only in the player's own view, so without this mode the tests that
        // expect a visible canvas would depend on the camera's starting state.
        Follow().SetMode(CameraMode::Player);
        engine::Runtime::BeginBuild();
        engine::GameObject& o = engine::Runtime::CreateObject("Stats");
        stats = &o.AddComponent<UIStats>();
        canvas = &o.AddComponent<FakeCanvas>();
        angle = &engine::Runtime::CreateObject("Angle", &o.transform()).AddComponent<engine::Text>();
        force = &engine::Runtime::CreateObject("Force", &o.transform()).AddComponent<engine::Text>();
        // The references are set before EndBuild and StartObject, so the component never starts
        // without its canvas and texts.
        stats->statsCanvas = canvas;
        stats->angle = angle;
        stats->force = force;
        engine::Runtime::EndBuild();
        stats->StartObject();
    }
    UIStats* stats = nullptr;
    FakeCanvas* canvas = nullptr;
    engine::Text* angle = nullptr;
    engine::Text* force = nullptr;
};

// No touch and no frame come first, so these texts are the ones present right after the start.
TEST_F(ReadoutTest, StartsAtNinetyDegreesAndNoPull) {
    EXPECT_EQ(angle->text, "90°");
    EXPECT_EQ(force->text, "0%");
}

// A drag and the exact texts expected for it. The angle has the opposite sign to the player's
// GetAngle: pulling straight down reads 90, not -90.
struct ReadCase {
    const char* name;
    Vector2 pull;
    const char* angle;
    const char* force;
};

class ReadoutTextTest : public ReadoutTest, public ::testing::WithParamInterface<ReadCase> {};

// The readout is compared as text, so the rounding and the sign matter as much as the value.
TEST_P(ReadoutTextTest, ShowsWholeDegreesAndPercent) {
    const ReadCase& c = GetParam();
    Press({600, 800});
    MoveTo(Vector2(600, 800) - c.pull);
    EXPECT_TRUE(canvas->enabled());
    EXPECT_EQ(angle->text, c.angle);
    EXPECT_EQ(force->text, c.force);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadoutTextTest,
                         ::testing::Values(ReadCase{"Down", {0, 310.5f}, "90°", "50%"},
                                           ReadCase{"Sideways", {621, 0}, "0°", "100%"},
                                           ReadCase{"Diagonal", {300, 400}, "53°", "80%"},
                                           // Slightly above sideways: -0.x degrees truncate to 0, never "-0".
                                           ReadCase{"JustAboveSideways", {600, -5}, "0°", "96%"},
                                           ReadCase{"PushUp", {-100, -600}, "-80°", "97%"}),
                         [](const ::testing::TestParamInfo<ReadCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ReadoutTest, ShowsOnlyWhileThePlayerDragsInItsOwnView) {
    // One condition that hides the readout; true applies it and false restores the state in which
    // it shows.
    struct Gate {
        const char* name;
        std::function<void(ReadoutTest&, bool)> set;
    };
    const Gate gates[] = {
        {"locker", [](ReadoutTest& t, bool on) { t.Player().Locker(on); }},
        {"enemy turn",
         [](ReadoutTest& t, bool on) {
             t.Level().turn = on ? LevelManager::Turn::Enemy : LevelManager::Turn::Player;
         }},
        {"camera mode",
         [](ReadoutTest& t, bool on) {
             // Writes the field directly instead of calling SetMode, so that only the value the
             // readout looks at changes.
             t.Follow().cameraMode = on ? CameraMode::EnemyArrow : CameraMode::Player;
         }},
        {"waiting for untap", [](ReadoutTest& t, bool on) { t.Player().waitForUntap = on; }},
    };
    // The finger stays down through the whole loop, so it is the gate and not a lifted finger that
    // hides the canvas.
    Press({600, 800});
    MoveTo({600, 500});
    ASSERT_TRUE(canvas->enabled());
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        g.set(*this, true);
        // The readout reacts in its own update, so each change needs a frame before it can be
        // seen.
        Frames(1);
        EXPECT_FALSE(canvas->enabled());
        g.set(*this, false);
        Frames(1);
        // Showing again proves that the gate just tested was the sole cause, and it gives the next
        // gate a visible canvas to hide.
        EXPECT_TRUE(canvas->enabled());
    }
    Release();
    EXPECT_FALSE(canvas->enabled());  // not held
}

TEST_F(ReadoutTest, HiddenForATouchThatBeganOnTheUI) {
    Player_Bastion::UIRaycaster = [](Vector2) { return true; };
    // The player takes the raycaster at the start of a turn, so it has to be assigned before this
    // call.
    Player().Init();
    Press({600, 800});
    MoveTo({600, 500});
    EXPECT_FALSE(canvas->enabled());
    // The text has stayed at its starting value as well, so the readout is not merely hidden while
    // it goes on counting the 300 pixel drag.
    EXPECT_EQ(force->text, "0%");
}

// Gives one archer a display with two arrows, each an inactive holder with a model inside. The
// holder is switched on and off, while the model is what slides.
class DisplayArrowsTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        Player().forceSence = 50;
        // The archer comes before the display, since the display is built as its child.
        man = &AddArcher(Player(), {0, 0, 0});
        engine::Runtime::BeginBuild();
        engine::GameObject& o = engine::Runtime::CreateObject("Display", &man->transform());
        display = &o.AddComponent<DisplayArrows>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& shown = engine::Runtime::CreateObject("Shown", &o.transform());
            engine::GameObject& model = engine::Runtime::CreateObject("Model", &shown.transform());
            // The models start at x = 0 and x = 1, so a slide that ignored an arrow's own start
            // would show up on the second one.
            model.transform().SetLocalPosition(Vector3(static_cast<float>(i), 1, 0));
            shown.SetActive(false);
            // The list is filled before EndBuild, so the display finds both arrows when it starts.
            display->arrows.emplace_back(shown);
        }
        engine::Runtime::EndBuild();
    }
    // The model is the holder's first child, and its local position leaves out where the archer
    // stands.
    Vector3 Model(int i) const {
        return display->arrows[static_cast<size_t>(i)]->transform().GetChild(0)->localPosition();
    }
    Arrowman* man = nullptr;
    DisplayArrows* display = nullptr;
};

TEST_F(DisplayArrowsTest, ArrowsSlideBackAsThePullGrows) {
    // The archer was initialised before the display existed: it initialises at once.
    ASSERT_EQ(display->startPoses.size(), 2u);
    // The forward pose is the start moved by 1.9 along x, with the other axes unchanged.
    EXPECT_EQ(display->nextPoses[1], Vector3(1 + 1.9f, 1, 0));
    Press({600, 800});
    EXPECT_TRUE(display->arrows[0]->activeSelf());
    EXPECT_NEAR(Model(0).x, 1.9f, 1e-5f);  // no pull: fully forward
    MoveTo({600, 800 - 310.5f});
    // Half of 621 pixels is half strength, which leaves half of the way forward: 1.9 * 0.5 = 0.95,
    // and 1 + 0.95 = 1.95 for the second arrow.
    EXPECT_NEAR(Model(0).x, 0.95f, 1e-4f);
    EXPECT_NEAR(Model(1).x, 1.95f, 1e-4f);
    // 900 pixels is beyond full strength. The strength stops at 1, so the model rests at its start
    // and does not slide past it.
    MoveTo({600, 800 - 900});
    EXPECT_NEAR(Model(0).x, 0, 1e-5f);  // full pull: at the start
    Release();
    EXPECT_FALSE(display->arrows[0]->activeSelf());
    EXPECT_FALSE(display->arrows[1]->activeSelf());
}

TEST_F(DisplayArrowsTest, DeadArcherSwitchesItsDisplayOff) {
    // The flag alone has to be enough: it is set before the touch, and the display finds it when
    // the aim begins.
    man->GetData()->isDead = true;
    Press({600, 800});
    EXPECT_FALSE(display->enabled());
    EXPECT_FALSE(display->arrows[0]->activeSelf());
    // A long pull that would move the model of a living archer.
    MoveTo({600, 200});
    EXPECT_EQ(Model(0), Vector3(0, 1, 0));  // frozen where the template put it
}

}  // namespace

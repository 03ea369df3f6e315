/*
 * Covers scripted demo sequences and the side buttons of the battle screen. A DemoFixer locks both
 * bastions, hides the canvas and takes the camera from its follower; the tests check that all this
 * comes back, whether the sequence ends by a call, by destruction or by its clip running out. The
 * side button tests set the count of completed levels first and then watch whether the buttons
 * survive and play their animation.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SmoothLookAt.h"
#include "game/flow/DemoEndWaiter.h"
#include "game/flow/DemoFixer.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/flow/UISideButtonsHider.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/BattleBFixture.h"

namespace {

// A battle with a UI canvas and a scripted sequence object carrying a DemoFixer.
class DemoTest : public BattleBFixture {
protected:
    void SetUp() override {
        // The base comes first: the follower used below belongs to the battle it builds.
        BattleBFixture::SetUp();
        engine::GameObject& ui = engine::Runtime::CreateObject("Canvas");
        canvas = &ui.AddComponent<engine::Canvas>();
        ui.AddComponent<UIManager>().StartObject();
        look = &Follow().gameObject().AddComponent<SmoothLookAt>();
        // Starts disabled, so the follower has the camera until AddSmoothTarget swaps the two.
        look->SetEnabled(false);
        sequence = &engine::Runtime::CreateObject("Sequence");
        fixer = &sequence->AddComponent<DemoFixer>();
    }
    engine::Canvas* canvas = nullptr;
    SmoothLookAt* look = nullptr;
    // These pointers don't own anything. Once the sequence has been destroyed, sequence and fixer
    // dangle, so tests take a handle beforehand to ask whether it is gone.
    engine::GameObject* sequence = nullptr;
    DemoFixer* fixer = nullptr;
};

TEST_F(DemoTest, ASequenceHoldsInputCanvasAndCameraAndHandsThemBackAtItsEnd) {
    fixer->StartAnimation();
    EXPECT_TRUE(Player().Locker());
    EXPECT_TRUE(Enemy().Locker());
    EXPECT_FALSE(canvas->enabled());
    EXPECT_TRUE(Follow().cameraLock);

    fixer->AddSmoothTarget();
    EXPECT_TRUE(look->enabled());
    EXPECT_EQ(look->target.get(), &sequence->transform());
    EXPECT_FALSE(Follow().enabled());

    fixer->EndAnimation();
    // Checked without a frame in between: EndAnimation itself must release the locks, canvas and
    // camera lock and set the camera mode, not leave that to the destruction.
    EXPECT_FALSE(Player().Locker());
    EXPECT_FALSE(Enemy().Locker());
    EXPECT_TRUE(canvas->enabled());
    EXPECT_FALSE(Follow().cameraLock);
    EXPECT_EQ(Follow().GetMode(), CameraMode::EnemyArrow);
    engine::Handle<engine::GameObject> gone = sequence;
    Frames(1);
    EXPECT_FALSE(gone) << "the sequence object goes at its end";
    // Its destruction gave the camera back to the follower too.
    EXPECT_FALSE(look->enabled());
    EXPECT_TRUE(Follow().enabled());
}

TEST_F(DemoTest, DestroyingTheSequenceMidwayStillHandsEverythingBack) {
    fixer->StartAnimation();
    fixer->AddSmoothTarget();
    // EndAnimation is not called here, so the clean-up has to come from the destruction, which the
    // following frame carries out.
    engine::Runtime::Destroy(*sequence);
    Frames(1);
    EXPECT_FALSE(Player().Locker());
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(Follow().enabled());
    EXPECT_FALSE(Follow().cameraLock);
}

TEST_F(DemoTest, TheWaiterEndsTheSequenceAfterItsClipAtTheTimeScale) {
    // The time scale is global; it is set before the waiter is added and put back at the end.
    engine::Time::SetTimeScale(0.5f);
    auto& waiter = sequence->AddComponent<DemoEndWaiter>();
    waiter.clip = {"Intro", 2.0f};
    fixer->StartAnimation();
    engine::Handle<engine::GameObject> alive = sequence;
    // clip length x time scale = 1 s of game time, which is 2 s of frames at half speed.
    Frames(100);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(Player().Locker());
    // The end is due at frame 120 with 60 frames a second: at 100 frames 0.83 s of game time has
    // passed, at 130 it is 1.08 s.
    Frames(30);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(Player().Locker());
    engine::Time::SetTimeScale(1);
}

// `exists` tells whether the object outlives its first frame, `presented` whether the missions
// button is animated in.
struct SideCase {
    int completedLevels;
    bool exists;
    bool presented;
};

class SideButtonsTest : public BattleBFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideButtonsTest, SideButtonsComeAfterMinLevelAndPresentTheMissionsOnce) {
    const SideCase& c = GetParam();
    // Stored before the object is built, so the hider finds this count when it starts.
    GameManager::GameData->main.saves->SetPref(Prefs::CompletedLevels, PrefValue(c.completedLevels));
    engine::Runtime::BeginBuild();
    engine::GameObject& side = engine::Runtime::CreateObject("SideButtons");
    auto& anim = engine::Runtime::CreateObject("Missions", &side.transform()).AddComponent<engine::Animation>();
    anim.AddClip("MissionButton", 1.0f);
    side.AddComponent<UISideButtonsHider>().buttonQuestsAnim = &anim;
    engine::Handle<engine::GameObject> handle = side;
    engine::Runtime::EndBuild();
    // One frame is far less than the clip's one second, so a clip that was started is still
    // playing when checked.
    Frames(1);
    EXPECT_EQ(static_cast<bool>(handle), c.exists);
    // The animation sits on a child of the side object and goes with it, so the reference may be
    // used just when the object is still there.
    if (c.exists) {
        EXPECT_EQ(anim.enabled(), c.presented);
        EXPECT_EQ(anim.IsPlaying("MissionButton"), c.presented);
    }
}

// The threshold itself is not enough: 6 removes the buttons and 7 keeps them. The presentation
// belongs to 7 alone; at 8 the buttons are there without it.
INSTANTIATE_TEST_SUITE_P(MinLevelSix, SideButtonsTest, ::testing::Values(
    SideCase{0, false, false}, SideCase{6, false, false}, SideCase{7, true, true}, SideCase{8, true, false}));

}  // namespace

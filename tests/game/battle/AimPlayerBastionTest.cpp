/*
 * Covers the player's aim from touch to shot: the force computed from a drag, the preview dots,
 * and the conditions under which a touch is ignored. A drag is measured from the point where the
 * finger went down to where it is now, and pulling away from the target launches towards it. The
 * fixture's Press, MoveTo and Release stand for one finger, while counters on the crew's events
 * tell whether an aim began and a shot left. Init opens a new turn: it lets the player fire again
 * and picks up the UI raycaster, so tests set the raycaster first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "tests/support/BattleBFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Builds a trajectory that is ready to use without stepping a frame. Its fields are filled in
// between BeginBuild and EndBuild, before StartObject is called by hand.
Trajectory& MakeTrajectory(const std::string& name, int dots) {
    engine::Runtime::BeginBuild();
    engine::GameObject& o = engine::Runtime::CreateObject(name);
    engine::GameObject& holder = engine::Runtime::CreateObject(name + "Dots", &o.transform());
    Trajectory& t = o.AddComponent<Trajectory>();
    t.dotsNumber = dots;
    t.dotsParent = &holder;
    t.dotSpacing = 0.1f;
    engine::Runtime::EndBuild();
    t.StartObject();
    return t;
}

// Reads the holder's own active flag, so an inactive parent above it would not change the answer.
bool Shown(const Trajectory& t) {
    return t.dotsParent->activeSelf();
}

// Gives the player a preview of five dots and weights of 1, so that the expected forces depend on
// the drag and maxForce alone.
class AimTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        Player_Bastion& p = Player();
        p.forceSence = 50;  // full strength at 621 px
        p.XOrt = 1;
        p.YOrt = 1;
        trajectory = &MakeTrajectory("Trajectory", 5);
        p.trajectory = trajectory;
        // The counters show how often each event fired, which a plain flag could not: a second aim
        // or shot in one touch would be noticed.
        p.mans->OnStartAim += engine::Listener<>([this] { ++aims; });
        p.mans->OnShoot += engine::Listener<>([this] { ++shots; });
    }
    Trajectory* trajectory = nullptr;
    int aims = 0;
    int shots = 0;
};

// One drag with the values that the getters should return for it.
struct DragCase {
    const char* name;
    Vector2 pull;  // start point minus pointer, pixels
    // The distance is not capped but the strength is: a pull of 621 by 621 gives 70.71 and 1. The
    // angle is in degrees and negative for a downward drag.
    float dist, force, angle;
    Vector2 launch;
};

class AimMathTest : public AimTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(AimMathTest, DragGivesDistanceStrengthAngleAndForce) {
    const DragCase& c = GetParam();
    const Vector2 start(600, 800);
    // Set directly instead of through Press, so the getters are checked without starting a touch.
    Player().startPoint = start;
    // The pull is subtracted, so the DownHalf row puts the pointer at 800 - 310.5 = 489.5.
    MoveTo(start - c.pull);
    EXPECT_NEAR(Player().GetDist(), c.dist, 1e-3f);
    EXPECT_NEAR(Player().GetForce(), c.force, 1e-5f);
    EXPECT_NEAR(Player().GetAngle(), c.angle, 1e-3f);
    const Vector2 f = Player().GetCurrentForce();
    EXPECT_NEAR(f.x, c.launch.x, 1e-3f);
    EXPECT_NEAR(f.y, c.launch.y, 1e-3f);
}

// The launch is the pull's direction times the strength times a maximum of (20, 40). For
// DiagonalBeyondFull the direction is (0.7071, 0.7071) and the strength is capped at 1, giving
// (14.14, 28.28). For DownHalf it is 0.5 * 40 = 20 upwards.
INSTANTIATE_TEST_SUITE_P(
    Table, AimMathTest,
    ::testing::Values(DragCase{"DownFull", {0, 621}, 50, 1, -90, {0, 40}},
                      DragCase{"DownHalf", {0, 310.5f}, 25, 0.5f, -90, {0, 20}},
                      DragCase{"SidewaysLeft", {621, 0}, 50, 1, 0, {20, 0}},
                      // The horizontal force points at the enemy whichever side the finger goes.
                      DragCase{"SidewaysRight", {-621, 0}, 50, 1, 0, {20, 0}},
                      DragCase{"DiagonalBeyondFull", {621, 621}, 70.7107f, 1, -45, {14.1421f, 28.2843f}},
                      DragCase{"PushUp", {0, -310.5f}, 25, 0.5f, 90, {0, -20}},
                      DragCase{"NoPull", {0, 0}, 0, 0, -90, {0, 0}},
                      // Just under and over the sloppy-volley threshold of 96 %.
                      DragCase{"Short95", {0, 589.95f}, 47.5f, 0.95f, -90, {0, 38}},
                      DragCase{"Full97", {0, 602.37f}, 48.5f, 0.97f, -90, {0, 38.8f}}),
    [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

TEST_F(AimTest, WeightsScaleAndTheSignOfMaxForceSetsTheSide) {
    Player().XOrt = 0.5f;
    Player().YOrt = 0.25f;
    // The negative x turns the horizontal launch to the left whichever way the finger went, while
    // its size still sets the strength.
    Player().maxForce = {-20, 40};
    Player().startPoint = {600, 800};
    // The factor makes the diagonal pull exactly 621 long, so the strength is 1. The weights then
    // give -0.5 * 0.7071 * 20 = -7.07 and 0.25 * 0.7071 * 40 = 7.07.
    MoveTo(Vector2(600, 800) - Vector2(621, 621) * 0.70710678f);
    const Vector2 f = Player().GetCurrentForce();
    EXPECT_NEAR(f.x, -0.5f * 0.70710678f * 20, 1e-3f);
    EXPECT_NEAR(f.y, 0.25f * 0.70710678f * 40, 1e-3f);
    EXPECT_LT(Player().minimalAimForce, 0.97f);
}

TEST_F(AimTest, FirstFrameTakesTheRawForceThenApproachesTheClampedForce) {
    Player_Bastion& p = Player();
    p.XOrt = 1.5f;              // sideways pulls overshoot maxForce.x
    // A value left over on purpose: if the first frame blended from it, the force after Press
    // would not be zero.
    p.currentForce = {15, 25};  // the previous shot
    Press({600, 800});
    EXPECT_TRUE(p.cliked);
    EXPECT_EQ(p.startPoint, Vector2(600, 800));
    EXPECT_EQ(p.currentForce, Vector2(0, 0));  // not blended from the previous shot
    EXPECT_EQ(aims, 1);
    EXPECT_TRUE(Shown(*trajectory));

    MoveTo({600 - 621, 800});  // raw force (30, 0), clamped to (20, 0)
    const float dt = engine::Time::deltaTime();
    // One frame covers the share 5 * dt of the way from 0 to the clamped 20. Approaching the raw
    // 30 instead would give a result half as large again.
    EXPECT_NEAR(p.currentForce.x, 20 * 5 * dt, 1e-4f);
    EXPECT_NEAR(p.currentForce.y, 0, 1e-6f);
    // The approach slows as it nears its goal, so many frames are needed before the tolerance of
    // 0.001 is met.
    Frames(180);
    EXPECT_NEAR(p.currentForce.x, 20, 1e-3f);

    // The raw y force is -40, so without the clamp it would settle far below -5. The x force has
    // to fall back from 20 to 0 in the same frames.
    MoveTo({600, 800 + 621}, 180);  // pushing up: y clamps at minForce.y
    EXPECT_NEAR(p.currentForce.y, -5, 1e-3f);
    EXPECT_NEAR(p.currentForce.x, 0, 1e-3f);
    // Still one aim after two long drags, because the finger was never lifted.
    EXPECT_EQ(aims, 1);
    EXPECT_EQ(shots, 0);
}

TEST_F(AimTest, PreviewFollowsTheForceFromTheTrajectoryOffset) {
    Player_Bastion& p = Player();
    p.trajectoryOffcet = {1, 2, 3};
    Press({600, 800});
    MoveTo({600, 800 - 621}, 120);
    // Dot 0 sits one dotSpacing along the path, at 0.1, not on the starting point. The expected
    // point uses the force as it stands now, so it does not matter whether that force has settled.
    const Vector3 expected = Trajectory::PointAt(p.trajectoryOffcet, p.currentForce, 0.1f);
    const Vector3 first = trajectory->GetDots()[0]->position();
    EXPECT_NEAR(first.x, expected.x, 1e-4f);
    EXPECT_NEAR(first.y, expected.y, 1e-4f);
    EXPECT_NEAR(first.z, 3, 1e-4f);

    p.trajectoryXOffcet = 7;  // a fixed horizontal preview force
    p.UpdateTrajectory(*trajectory);
    // Dragging straight down gave no horizontal force, so the whole 0.7 beyond the offset of 1
    // comes from the fixed value.
    EXPECT_NEAR(trajectory->GetDots()[0]->position().x, 1 + 7 * 0.1f, 1e-4f);
}

TEST_F(AimTest, ReleaseFiresOnceAndHidesThePreview) {
    Player_Bastion& p = Player();
    Trajectory& last = MakeTrajectory("Last", 3);
    p.lastTrajectory = &last;
    last.Show();
    engine::GameObject& arrow = engine::Runtime::CreateObject("Arrow");
    // Gives the camera a target, so that finding none after the release proves the shot cleared
    // it.
    Follow().target = &arrow.transform();

    Press({600, 800});
    MoveTo({600, 300}, 30);
    // Kept to show that neither the release nor the ignored drag afterwards alters the force of
    // the shot.
    const Vector2 aimed = p.currentForce;
    Release();
    EXPECT_TRUE(p.IsThrowed);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(Shown(*trajectory));
    EXPECT_FALSE(Shown(last));
    EXPECT_FALSE(Follow().target);
    EXPECT_EQ(p.currentForce, aimed);

    // Thrown: further drags are ignored until the next turn.
    Press({600, 800});
    MoveTo({600, 200}, 10);
    Release();
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(aims, 1);
    EXPECT_EQ(p.currentForce, aimed);
}

TEST_F(AimTest, TouchThatBeginsOnTheUIDoesNotAimOrFire) {
    const Vector2 button(100, 100);
    // A round button with a radius of 50 pixels; the later touch at (600, 800) lies far outside
    // it.
    Player_Bastion::UIRaycaster = [button](Vector2 at) { return glm::length(at - button) < 50; };
    // Needed after the assignment, because the player goes on using the raycaster it took at the
    // last turn start.
    Player().Init();
    Press(button);
    EXPECT_FALSE(Player().cliked);
    EXPECT_FALSE(Shown(*trajectory));
    MoveTo({600, 800}, 5);  // dragging off the button does not start an aim
    EXPECT_FALSE(Shown(*trajectory));
    Release();
    EXPECT_EQ(aims, 0);
    EXPECT_EQ(shots, 0);
    EXPECT_FALSE(Player().IsThrowed);

    Press({600, 800});  // a touch off the UI aims
    Release();
    EXPECT_EQ(aims, 1);
    EXPECT_EQ(shots, 1);
}

TEST_F(AimTest, RaycasterIsTakenAtTurnStart) {
    Player_Bastion::UIRaycaster = [](Vector2) { return true; };
    // The answer runs opposite to the raycaster's: with no raycaster it is true, and with one that
    // reports a hit it is false. True therefore goes with a touch that may aim.
    EXPECT_TRUE(Player().IsOverUI());  // still the one of the level start: none
    Player().Init();
    EXPECT_FALSE(Player().IsOverUI());
}

TEST_F(AimTest, TouchHeldAtTurnStartMustBeLiftedFirst) {
    Player().SetEnabled(false);  // the enemy's turn
    // The finger goes down while the player is disabled, so the press itself is missed and only
    // the held state is there when the turn starts.
    Press({600, 800});
    Player().SetEnabled(true);
    Player().Init();  // the turn starts under the held finger
    EXPECT_TRUE(Player().GetWait());
    EXPECT_FALSE(Player().cliked);
    MoveTo({600, 300}, 10);
    // Lifting the finger ends the wait and nothing else; the long drag before it must not count as
    // a shot.
    Release();
    EXPECT_FALSE(Player().GetWait());
    EXPECT_EQ(aims, 0);
    EXPECT_EQ(shots, 0);

    Press({600, 800});
    MoveTo({600, 300}, 10);
    Release();
    EXPECT_EQ(aims, 1);
    EXPECT_EQ(shots, 1);
}

TEST_F(AimTest, NoInputWhileLockedDisabledOrOnTheMergeBoard) {
    // One reason to ignore touches: set with true closes the gate and with false opens it again.
    struct Gate {
        const char* name;
        std::function<void(AimTest&, bool)> set;
    };
    const Gate gates[] = {
        {"locker", [](AimTest& t, bool on) { t.Player().Locker(on); }},
        {"disabled", [](AimTest& t, bool on) { t.Player().SetEnabled(!on); }},
        {"merge",
         [](AimTest& t, bool on) {
             t.Level().gameStage = on ? LevelManager::GameStage::Merge : LevelManager::GameStage::Game;
         }},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        // A new turn for each gate, so a failure in one round cannot leave the player thrown and
        // make the next round pass for the wrong reason.
        Player().Init();
        aims = shots = 0;
        g.set(*this, true);
        Press({600, 800});
        MoveTo({600, 300}, 5);
        Release();
        EXPECT_EQ(aims, 0);
        EXPECT_EQ(shots, 0);
        EXPECT_FALSE(Player().IsThrowed);
        // Opened again before the next round, so that each gate is tested alone.
        g.set(*this, false);
    }
}

TEST_F(AimTest, LastBombSwitchesTheCrewBackToArrows) {
    // The player may have no selector, so one is added when the lookup returns null.
    BulletSelector* found = Player().GetComponent<BulletSelector>();
    BulletSelector& selector = found ? *found : Player().gameObject().AddComponent<BulletSelector>();
    struct Case {
        int bombs;
        int selectorAfter;
    };
    // With two bombs one is left after the shot and the selector stays at 1. With one bomb none is
    // left and it falls back to 0.
    for (const Case c : {Case{2, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.bombs);
        // The shot of the previous round ended the turn, so without this the second case could not
        // fire.
        Player().Init();
        selector.SetBullet(1);
        BombAdder::BombsCount = c.bombs;
        Press({600, 800});
        MoveTo({600, 300}, 5);
        Release();
        EXPECT_EQ(BombAdder::BombsCount, c.bombs - 1);
        EXPECT_EQ(selector.GetBullet(), c.selectorAfter);
    }
}

TEST_F(AimTest, LastTrajectoryShowsThePreviousShotAtTurnStart) {
    Player_Bastion& p = Player();
    Trajectory& last = MakeTrajectory("Last", 4);
    p.lastTrajectory = &last;
    p.trajectoryOffcet = {0, 1, 0};
    // Must be set before Init, which draws the last trajectory from the force still held from the
    // previous shot.
    p.currentForce = {10, 12};
    p.Init();
    ASSERT_EQ(last.GetDots().size(), 4u);
    EXPECT_TRUE(Shown(last));
    // The fourth dot is four spacings along the path, 4 * 0.1 = 0.4.
    const Vector3 expected = Trajectory::PointAt({0, 1, 0}, {10, 12}, 0.4f);
    EXPECT_NEAR(last.GetDots()[3]->position().y, expected.y, 1e-4f);
    p.RemoveLastTrajectory();
    EXPECT_FALSE(p.lastTrajectory);
}

TEST_F(AimTest, TrajectoryMovesToTheCrewCentreOnce) {
    Player_Bastion& p = Player();
    p.trajectoryOffcet = {0, 2, 0};
    p.MoveTrajectoryToCenter();  // no archers: no centre to move to
    EXPECT_EQ(p.trajectoryOffcet, Vector3(0, 2, 0));
    AddArcher(p, {1, 0, -2});
    AddArcher(p, {3, 4, 2});
    // The archers' midpoint (2, 2, 0) is added to the offset rather than replacing it, so y
    // becomes 2 + 2 = 4.
    p.MoveTrajectoryToCenter();
    EXPECT_NEAR(p.trajectoryOffcet.x, 2, 1e-5f);
    EXPECT_NEAR(p.trajectoryOffcet.y, 4, 1e-5f);
    EXPECT_NEAR(p.trajectoryOffcet.z, 0, 1e-5f);
}

TEST_F(AimTest, EmptyCrewLosesTheLevel) {
    engine::GameObject& ui = engine::Runtime::CreateObject("UI");
    UIManager& manager = ui.AddComponent<UIManager>();
    engine::GameObject& death = engine::Runtime::CreateObject("Death", &ui.transform());
    manager.deathUI = &death;
    death.SetActive(false);
    // Called once deathUI is set and hidden, so the manager starts with the object it is to show.
    manager.StartObject();

    AddArcher(Player(), {0, 0, 0});
    Player().CheckFinal();
    EXPECT_FALSE(death.activeSelf());
    // GameManager::GameStage is a static value, while ::GameStage is the enum at global scope; the
    // leading colons keep the two apart.
    EXPECT_NE(GameManager::GameStage, ::GameStage::EndWait);

    // Empties the crew list directly, so the loss must come from CheckFinal counting it, not from
    // an archer's death.
    Player().mans->arrowmans.clear();
    Player().CheckFinal();
    EXPECT_TRUE(death.activeSelf());
    EXPECT_EQ(GameManager::GameStage, ::GameStage::EndWait);
}

}  // namespace

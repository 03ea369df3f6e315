/*
 * Puts the battle camera into a mode, through SetMode or by writing cameraMode, runs physics steps
 * and checks its position, rotation and field of view. SetUp gives the camera four ModeData
 * entries, and the tests vary those, the level's limits or the target. StartObject copies the
 * horizontal limits from the level, so they must be set before it runs. A Player request made in
 * Arrow mode starts a timed hold that ends in EnemyArrow instead of switching at once. The last
 * test drives SmoothLookAt by frames instead of physics steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SmoothLookAt.h"
#include "game/flow/LevelManager.h"
#include "tests/support/BattleBFixture.h"

namespace {

using engine::Vector3;

class CameraTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        CameraFollow& f = Follow();
        cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        f.camera = cam;
        // The entries are indexed by mode: 0 serves Merge, 1 Player and 2 Arrow, which leaves 3
        // for EnemyArrow.
        f.cameras.resize(4);
        f.cameras[0].pos = {0, 12, -5};
        f.cameras[1].pos = {2, 14, -6};
        f.cameras[1].constantOffcet = {1, 0, 0};
        f.cameras[2].offcet = {0, 5, 0};
        f.cameras[3].offcet = {0, 5, 0};
        // Starting on entry 0's position gives the tests a known origin; the easing formula
        // further down counts from this x of 0.
        f.transform().SetPosition({0, 12, -5});
    }
    Vector3 At() { return Follow().transform().position(); }
    // Seconds of physics steps, the camera's own clock.
    void Physics(float seconds) { engine::Runtime::StepSeconds(seconds); }
    engine::Camera* cam = nullptr;
};

TEST_F(CameraTest, PlayerRequestAfterThePlayersVolleyHoldsThenTurnsToTheEnemy) {
    CameraFollow& f = Follow();
    f.SetMode(CameraMode::Arrow);
    f.SetMode(CameraMode::Player);
    EXPECT_EQ(f.GetMode(), CameraMode::Arrow);
    EXPECT_TRUE(f.canSet);
    // The two waits bracket the end of the hold: still on at 1.15 s, over by 1.25 s.
    Physics(1.15f);
    EXPECT_EQ(f.GetMode(), CameraMode::Arrow);
    Physics(0.1f);
    EXPECT_EQ(f.GetMode(), CameraMode::EnemyArrow);
    EXPECT_FALSE(f.canSet);
    // After the enemy's volley the request is obeyed at once.
    f.SetMode(CameraMode::Player);
    EXPECT_EQ(f.GetMode(), CameraMode::Player);
}

TEST_F(CameraTest, SecondPlayerRequestDuringTheHoldSwitchesAtOnceAndTheHoldStillEnds) {
    CameraFollow& f = Follow();
    f.SetMode(CameraMode::Arrow);
    f.SetMode(CameraMode::Player);
    Physics(0.5f);
    // A request made while the hold runs is obeyed at once, but it does not cancel the hold. The
    // timer started by the first request still fires by 0.5 + 0.75 = 1.25 s and overrides the
    // Player mode with EnemyArrow.
    f.SetMode(CameraMode::Player);
    EXPECT_EQ(f.GetMode(), CameraMode::Player);
    Physics(0.75f);
    EXPECT_EQ(f.GetMode(), CameraMode::EnemyArrow);
    EXPECT_FALSE(f.canSet);
}

TEST_F(CameraTest, LeavingTheEnemyViewCutsAHoldShortWithoutFreezingTheCamera) {
    CameraFollow& f = Follow();
    f.SetMode(CameraMode::Arrow);
    f.SetMode(CameraMode::Player);      // hold starts
    f.SetMode(CameraMode::EnemyArrow);  // immediate from Arrow
    // Leaving EnemyArrow for Player drops the pending hold as well. The 1.5 s that follow outlast
    // a full hold, so a surviving timer would show up as a switch to EnemyArrow.
    f.SetMode(CameraMode::Player);      // stops the camera's sequences
    EXPECT_EQ(f.GetMode(), CameraMode::Player);
    EXPECT_FALSE(f.canSet);
    Physics(1.5f);
    EXPECT_EQ(f.GetMode(), CameraMode::Player);  // the hold no longer ends in EnemyArrow
    // The view's x is 2 + 1 = 3, position plus constant offset. Each 0.02 s step covers 0.5 * 0.02
    // = 1% of the remaining distance, so after 75 steps 1 - 0.99^75 = 0.53 of the way is done and
    // x is about 1.59. A camera left frozen by the cancelled hold would stay at 0.
    EXPECT_NEAR(At().x, 0 + (3 - 0) * (1 - std::pow(1 - 0.5f * 0.02f, 75.0f)), 0.05f);  // moving to its view
}

TEST_F(CameraTest, TargetBelowSixIsFollowedAsIfAtSix) {
    CameraFollow& f = Follow();
    f.SetMode(CameraMode::Arrow);
    engine::GameObject& arrow = engine::Runtime::CreateObject("Arrow");
    arrow.transform().SetPosition({3, 2, 7});
    f.target = &arrow.transform();
    // The target's y of 2 is raised to 6 before entry 2's offset of 5 is added, giving 11 instead
    // of 7. Ten seconds are enough for the easing to come within 0.01 of the goal.
    Physics(10);
    EXPECT_NEAR(At().x, 3, 1e-2f);
    EXPECT_NEAR(At().y, 6 + 5, 1e-2f);
    EXPECT_NEAR(f.lastTargetPos.y, 11, 1e-5f);
    EXPECT_NEAR(f.lastTargetPos.z, At().z, 1e-5f);  // depth is the camera's own, not the target's
}

TEST_F(CameraTest, NeverLeavesTheHorizontalLimits) {
    CameraFollow& f = Follow();
    Level().XMinCamera = -4;
    Level().XMaxCamera = 6;
    // Must follow the two limit assignments, because the camera works from its own copies in minX
    // and maxX.
    f.StartObject();
    f.SetMode(CameraMode::Arrow);
    f.cameras[2].speedAdd = 100;  // jumps straight to the goal
    engine::GameObject& arrow = engine::Runtime::CreateObject("Arrow");
    f.target = &arrow.transform();
    // The first two targets lie far outside the limits, one on each side, and the last lies
    // inside. Position is checked after every single step, so even a one-step excursion fails; the
    // final 2 shows that a goal within the limits is still reached.
    for (float x : {100.0f, -100.0f, 2.0f}) {
        arrow.transform().SetPosition({x, 20, 0});
        for (int i = 0; i < 30; ++i) {
            Physics(0.02f);
            ASSERT_GE(At().x, -4);
            ASSERT_LE(At().x, 6);
        }
    }
    EXPECT_NEAR(At().x, 2, 1e-4f);
}

TEST_F(CameraTest, HeightAndDepthLimitsFollowTheMode) {
    CameraFollow& f = Follow();
    Level().EnemyYCamera = 4;
    Level().EnemyZCamera = -3;
    f.globalOffcet = {0, 1, 0};
    // The Arrow mode's low bounds include the level's enemy offsets: 9 + 4 = 13 for y and -8 - 3 =
    // -11 for z. The global offset then lifts the y bound from 13 to 14, while z stays at -11.
    struct Case {
        CameraMode mode;
        Vector3 goal;
        Vector3 expected;
    };
    // Low: y to [lowY + 1, 31], z to [lowZ, 0]; lowY 9 or 13, lowZ -8 or -11 in Arrow mode.
    const Case cases[] = {
        {CameraMode::Player, {0, 0, -50}, {0, 10, -8}},
        {CameraMode::Arrow, {0, 0, -50}, {0, 14, -11}},
        {CameraMode::Player, {0, 99, 50}, {0, 31, 0}},
    };
    for (ModeData& m : f.cameras) m.speedAdd = 100;
    for (const Case& c : cases) {
        // The goal is stored twice because Player takes it from its entry's position, while Arrow
        // without a target takes it from lastTargetPos. Clearing the constant offset keeps SetUp's
        // value out of the result.
        f.cameras[1].pos = c.goal;
        f.cameras[1].constantOffcet = {0, 0, 0};
        // Written directly, since going from Arrow to Player through SetMode would start a hold
        // instead of a move.
        f.cameraMode = c.mode;
        f.lastTargetPos = c.goal;
        Physics(0.2f);
        EXPECT_NEAR(At().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(At().z, c.expected.z, 1e-4f);
    }
}

TEST_F(CameraTest, WithoutTargetEachModeMovesToItsView) {
    CameraFollow& f = Follow();
    Level().EnemyYCamera = 2;
    Level().EnemyZCamera = -1;
    f.globalOffcet = {0, 1, 0};
    for (ModeData& m : f.cameras) m.speedAdd = 100;
    f.lastTargetPos = {5, 12, -4};
    struct Case {
        CameraMode mode;
        Vector3 expected;
    };
    // Arrow and EnemyArrow start from lastTargetPos and do not add the global offset. For
    // EnemyArrow that is 12 + 2 = 14 in y and -4 - 1 = -5 in z.
    const Case cases[] = {
        {CameraMode::Merge, {0, 13, -5}},       // pos + global offset
        {CameraMode::Player, {3, 15, -6}},      // pos + constant offset + global offset
        {CameraMode::Arrow, {5, 12, -4}},       // where the followed arrow left it
        {CameraMode::EnemyArrow, {5, 14, -5}},  // that plus the level's enemy offsets
    };
    for (const Case& c : cases) {
        f.cameraMode = c.mode;
        Physics(0.2f);
        EXPECT_NEAR(glm::length(At() - c.expected), 0, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(CameraTest, RotationTurnsToTheViewAndFieldOfViewFollowsThePull) {
    CameraFollow& f = Follow();
    f.startFOV = 60;
    f.addFOV = 20;
    f.addFovSpeed = 50;
    f.cameras[0].rot = {20, 0, 0};
    f.StartObject();  // finds the player's bastion
    Physics(8);
    EXPECT_NEAR(cam->fieldOfView, 70, 1e-3f);  // merge: start + 10
    const Vector3 fwd = f.transform().forward();
    // A pitch of 20 degrees points the camera downwards, so forward y is negative: -sin(20) =
    // -0.34.
    EXPECT_NEAR(fwd.y, -std::sin(20 * engine::Mathf::Deg2Rad), 1e-2f);

    f.SetMode(CameraMode::Player);
    Player().forceSence = 50;
    Press({600, 800});
    MoveTo({600, 800 - 310.5f}, 60);  // half pull
    // Half of the full pull adds half of addFOV: 60 + 0.5 * 20 = 70.
    EXPECT_NEAR(cam->fieldOfView, 70, 1e-3f);
    Release();
}

TEST_F(CameraTest, HoldMovesNothingButTheFieldOfView) {
    CameraFollow& f = Follow();
    f.startFOV = 80;
    f.addFovSpeed = 50;
    cam->fieldOfView = 40;
    f.SetMode(CameraMode::Arrow);
    f.SetMode(CameraMode::Player);
    const Vector3 before = At();
    const engine::Quaternion rot = f.transform().rotation();
    // Half a second lies well inside the hold. Position and rotation are compared exactly, so not
    // even a small easing step may happen, while the field of view must get from 40 to 80.
    Physics(0.5f);
    EXPECT_EQ(At(), before);
    EXPECT_EQ(f.transform().rotation(), rot);
    EXPECT_NEAR(cam->fieldOfView, 80, 1e-3f);
}

TEST_F(CameraTest, LockFreezesEverything) {
    CameraFollow& f = Follow();
    f.cameraLock = true;
    cam->fieldOfView = 40;
    f.transform().SetPosition({50, 50, 50});  // outside every limit
    Physics(1);
    // The lock skips clamping as well as following: a z of 50 would otherwise be pulled back to
    // the upper depth limit of 0.
    EXPECT_EQ(At(), Vector3(50, 50, 50));
    EXPECT_EQ(cam->fieldOfView, 40);
}

TEST_F(CameraTest, StartAppliesTheLevelOffsetAndLimits) {
    CameraFollow& f = Follow();
    f.globalOffcet = {1, 2, 3};
    Level().XMinCamera = -7;
    Level().XMaxCamera = 9;
    f.StartObject();
    // The offset is added to {0, 12, -5} and takes effect within StartObject, with no physics step
    // to ease it in.
    EXPECT_EQ(At(), Vector3(1, 14, -2));
    EXPECT_EQ(f.minX, -7);
    EXPECT_EQ(f.maxX, 9);
    EXPECT_EQ(f.player.get(), &Player());
}

TEST_F(CameraTest, ParticlesHiddenUntilTheWin) {
    // The build bracket lets particles be assigned before the camera's startup work, whose results
    // are expected as soon as EndBuild returns.
    engine::Runtime::BeginBuild();
    engine::GameObject& rig = engine::Runtime::CreateObject("Rig2");
    engine::GameObject& fx = engine::Runtime::CreateObject("Fx", &rig.transform());
    CameraFollow& second = rig.AddComponent<CameraFollow>();
    second.particles = &fx;
    engine::Runtime::EndBuild();
    EXPECT_EQ(CameraFollow::Instance.get(), &second);
    EXPECT_FALSE(fx.activeSelf());
    second.SetParticles();
    EXPECT_TRUE(fx.activeSelf());
}

TEST_F(CameraTest, WaitToEnableHandsTheCameraBackAfterOneAndAHalfSeconds) {
    CameraFollow& f = Follow();
    SmoothLookAt& look = f.gameObject().AddComponent<SmoothLookAt>();
    f.cameraLock = true;
    f.SetEnabled(false);
    // The wait has to run although the component was just disabled, because its end is what
    // enables the component again. It also releases the lock and turns SmoothLookAt off.
    f.WaitToEnableStart();
    Physics(1.4f);
    EXPECT_TRUE(f.cameraLock);
    Physics(0.2f);
    EXPECT_FALSE(f.cameraLock);
    EXPECT_TRUE(f.enabled());
    EXPECT_FALSE(look.enabled());

    int calls = 0;
    // The callback is static and captures a local by reference, so it must be cleared before this
    // test returns; a later wait would otherwise write to a dead variable.
    CameraFollow::DisableSmooth = [&] { ++calls; };
    f.WaitToEnableStart();
    Physics(1.6f);
    CameraFollow::DisableSmooth = nullptr;
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraTest, SmoothLookTurnsGraduallyTowardsTheTargetHeight) {
    engine::Runtime::BeginBuild();
    engine::GameObject& eye = engine::Runtime::CreateObject("Eye");
    engine::GameObject& goal = engine::Runtime::CreateObject("Goal");
    goal.transform().SetPosition({0, 0, 10});
    SmoothLookAt& look = eye.AddComponent<SmoothLookAt>();
    look.target = &goal.transform();
    look.speed = 2;
    engine::Runtime::EndBuild();
    look.SetEnabled(false);
    look.SetEnabled(true);  // remembers the target's depth and distance now
    // The target moves on all three axes, but only its new height may count. The eye keeps the
    // remembered depth of 10 and x of 0, so it ends up looking along (0, 10, 10).
    goal.transform().SetPosition({30, 10, 40});
    Frames(1);
    const Vector3 early = eye.transform().forward();
    EXPECT_GT(early.y, 0.01f);
    // The finished turn has a forward y of 0.71; a value below 0.5 after one frame shows that the
    // look did not snap there.
    EXPECT_LT(early.y, 0.5f);
    Frames(600);
    const Vector3 fwd = eye.transform().forward();
    const Vector3 want = glm::normalize(Vector3(0, 10, 10));
    EXPECT_NEAR(glm::dot(fwd, want), 1, 1e-4f);
}

}  // namespace

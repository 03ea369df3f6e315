/*
 * Checks how rigid bodies move, and how they join and leave Bullet's world, against results worked
 * out by hand. A typical test builds a body with the shared fixture, sets its fields, pushes it
 * and advances steps of 0.02, in which velocity is updated first and position then follows from
 * the new velocity. Expected values rest on that order, on a default mass of 1 and on gravity of
 * -9.81 unless a test sets otherwise. Some tests read the object count straight from Bullet's
 * world, and the last plays a seeded scenario twice and compares the bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

using RigidbodyTest = PhysicsScene;

// The push is in whatever unit the mode takes: impulse, velocity, force or acceleration.
struct ModeCase {
    ForceMode mode;
    float mass;
    Vector3 push;
    Vector3 velocityAfterOneStep;  // gravity off
};

class ForceModeTest : public PhysicsScene, public ::testing::WithParamInterface<ModeCase> {};

// Gravity is off and the body touches nothing, so its velocity after one step comes from the push
// alone.
TEST_P(ForceModeTest, VelocityAfterOneStepFollowsMode) {
    const ModeCase& c = GetParam();
    Rigidbody& rb = Ball("b", Vector3(0, 5, 0));
    rb.mass = c.mass;
    rb.useGravity = false;
    rb.AddForce(c.push, c.mode);
    Steps(1);
    const Vector3 v = rb.velocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocityAfterOneStep.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocityAfterOneStep.z, 1e-4f);
}

// Mass 2 tells the modes apart. An impulse of 3 gives speed 1.5, while a velocity change of 3
// stays 3. A force of 100 gives 100 * 0.02 / 2 = 1, and an acceleration of 50 gives 50 * 0.02 = 1
// with no division by mass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Impulse, 1, {3, 4, -2}, {3, 4, -2}},
                                           ModeCase{ForceMode::Impulse, 2, {3, 4, -2}, {1.5f, 2, -1}},
                                           ModeCase{ForceMode::VelocityChange, 2, {3, 4, -2}, {3, 4, -2}},
                                           ModeCase{ForceMode::Force, 2, {100, 0, 0}, {100 * kDt / 2, 0, 0}},
                                           ModeCase{
                                               ForceMode::Acceleration, 2, {0, 0, 50}, {0, 0, 50 * kDt}}));

TEST_F(RigidbodyTest, ImpulseChangesVelocityAtOnceAndForceOnlyLastsOneStep) {
    Rigidbody& rb = Ball("b", Vector3(0, 5, 0));
    rb.useGravity = false;
    rb.AddForce(Vector3(2, 0, 0), ForceMode::Impulse);
    EXPECT_FLOAT_EQ(rb.velocity().x, 2);  // before any step
    rb.AddForce(Vector3(50, 0, 0));
    // The force adds 50 * 0.02 = 1 in the first step and must then be cleared, leaving 3. If it
    // lasted through these three steps the speed would be 5.
    Steps(3);
    EXPECT_NEAR(rb.velocity().x, 2 + 50 * kDt, 1e-4f);
}

TEST_F(RigidbodyTest, LaunchedProjectileFollowsBallisticArc) {
    Rigidbody& rb = Ball("arrow", Vector3(0, 0, 0), 0.05f);
    const Vector3 v0(12, 9, 0);
    rb.AddForce(v0, ForceMode::Impulse);
    const float g = -Physics::gravity.y;
    for (int n = 1; n <= 50; ++n) {
        Steps(1);
        const float t = n * kDt;
        const Vector3 p = rb.transform().position();
        // Sideways motion is plain speed times time, which holds only while drag is at its default
        // of zero.
        EXPECT_NEAR(p.x, v0.x * t, 1e-4f) << "step " << n;
        EXPECT_NEAR(p.z, 0, 1e-6f);
        // The step integrates velocity first, so it runs below the exact parabola by g dt t / 2.
        const float exact = v0.y * t - 0.5f * g * t * t;
        EXPECT_NEAR(p.y, exact, 0.5f * g * kDt * t + 1e-4f) << "step " << n;
        // The tighter check pins the lag itself, not just its bound. After 50 steps, t = 1, the
        // body is 0.5 * 9.81 * 0.02 = 0.0981 below the parabola.
        EXPECT_NEAR(p.y, exact - 0.5f * g * kDt * t, 1e-3f) << "step " << n;
    }
    EXPECT_NEAR(rb.velocity().y, v0.y - g * 1.0f, 1e-3f);
}

// A projectile carries only a trigger, so it moves outside Bullet's world; it must fly as Bullet
// would fly it, to the bit: the same launch as a ball far off in empty space, with drag, a push
// mid-flight and a move by hand.
TEST_F(RigidbodyTest, ABodyWithNoSolidColliderFliesBitForBitAsBulletWouldFlyIt) {
    GameObject& o = Object("arrow", Vector3(0, 5, 0));
    o.AddComponent<BoxCollider>().isTrigger = true;
    Rigidbody& arrow = o.AddComponent<Rigidbody>();
    // 500 units apart along z, the two cannot meet, yet x and y can be compared without any
    // correction.
    Rigidbody& ball = Ball("ball", Vector3(0, 5, 500));
    for (Rigidbody* rb : {&arrow, &ball}) {
        rb->drag = 0.3f;
        rb->AddForce(Vector3(12, 9, 1), ForceMode::Impulse);
    }
    for (int n = 1; n <= 120; ++n) {
        // The push goes in before the step of the same number, so both bodies get it at the same
        // moment.
        if (n == 40)
            for (Rigidbody* rb : {&arrow, &ball}) rb->AddForce(Vector3(-30, 50, 0));
        // A move by hand must shift both bodies equally and leave their velocities alone.
        if (n == 80)
            for (Rigidbody* rb : {&arrow, &ball}) rb->transform().Translate(Vector3(0, 2, 0));
        Steps(1);
        const Vector3 a = arrow.transform().position(), b = ball.transform().position() - Vector3(0, 0, 500);
        // Equality is exact here, with no tolerance. Position z is left out because a float near
        // 500 is coarser than one near 0, so subtracting the offset would not give equal bits;
        // velocity has no offset and is compared whole.
        ASSERT_EQ(a.x, b.x) << "step " << n;
        ASSERT_EQ(a.y, b.y) << "step " << n;
        ASSERT_EQ(arrow.velocity(), ball.velocity()) << "step " << n;
    }
}

TEST_F(RigidbodyTest, GravityIsOneSharedSettingReadEachStep) {
    Rigidbody& a = Ball("a", Vector3(0, 10, 0));
    Rigidbody& b = Ball("b", Vector3(5, 10, 0));
    b.useGravity = false;
    // Set after the bodies were made, so it must not be a value copied at their creation. Ten
    // steps give -20 * 0.2 = -4.
    Physics::gravity = Vector3(0, -20, 0);
    Steps(10);
    EXPECT_NEAR(a.velocity().y, -20 * 10 * kDt, 1e-3f);
    EXPECT_EQ(b.velocity().y, 0);
    Physics::gravity = Vector3(1, 0, 0);
    Steps(10);
    EXPECT_NEAR(a.velocity().x, 10 * kDt, 1e-4f);
    // The reset restores the default gravity, which is why a test may change it without putting it
    // back.
    Runtime::Reset();
    EXPECT_EQ(Physics::gravity, Vector3(0, -9.81f, 0));
}

TEST_F(RigidbodyTest, DragSlowsByOneOverOnePlusDragDt) {
    Rigidbody& rb = Ball("b", Vector3(0, 5, 0));
    rb.useGravity = false;
    rb.drag = 5;
    rb.SetVelocity(Vector3(10, 0, 0));
    Steps(1);
    // 10 / 1.1 is about 9.09. Taking off drag times the step instead would give 9, well outside
    // the tolerance.
    EXPECT_NEAR(rb.velocity().x, 10 / (1 + 5 * kDt), 1e-3f);
}

TEST_F(RigidbodyTest, DynamicBodyDrivesItsTransformAndMovingTheTransformTeleports) {
    Rigidbody& rb = Ball("b", Vector3(0, 10, 0));
    Steps(10);
    const float y = rb.transform().position().y;
    EXPECT_LT(y, 10);
    const Vector3 v = rb.velocity();
    rb.transform().SetPosition(Vector3(4, 20, 0));
    Steps(1);
    EXPECT_NEAR(rb.transform().position().x, 4, 1e-5f);
    // The teleport keeps the old velocity, and the step adds gravity to it before moving. After
    // ten steps v.y is about -1.96, so the next speed is about -2.16 and the body ends near
    // 19.957.
    EXPECT_NEAR(rb.transform().position().y, 20 + (v.y + Physics::gravity.y * kDt) * kDt, 1e-4f);
}

TEST_F(RigidbodyTest, ChildBodiesWrittenBackAgainstTheirParentsNewPose) {
    // The child's body comes first, so write-back order cannot follow creation order.
    GameObject& parentObject = Object("parent", Vector3(0, 10, 0));
    GameObject& child = Object("child", Vector3(2, 10, 0), &parentObject.transform());
    child.AddComponent<SphereCollider>().radius = 0.2f;
    Rigidbody& rb = child.AddComponent<Rigidbody>();
    parentObject.AddComponent<SphereCollider>();
    Rigidbody& parent = parentObject.AddComponent<Rigidbody>();
    rb.useGravity = false;
    parent.useGravity = false;
    // The parent drops 1 in ten steps while the child moves 0.2 along x. Each is a free body, so
    // the child must not be carried down by its parent.
    parent.SetVelocity(Vector3(0, -5, 0));
    rb.SetVelocity(Vector3(1, 0, 0));
    Steps(10);
    EXPECT_NEAR(parent.transform().position().y, 10 - 5 * 10 * kDt, 1e-4f);
    EXPECT_NEAR(child.transform().position().x, 2 + 10 * kDt, 1e-4f);
    // Written back before its parent, the child would get a local position measured from the old
    // parent pose and end up too low.
    EXPECT_NEAR(child.transform().position().y, 10, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsTransformAndIgnoresForces) {
    Floor();
    GameObject& o = Object("platform", Vector3(0, 2, 0));
    o.AddComponent<BoxCollider>().size = Vector3(1, 0.2f, 1);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    // On a kinematic body the impulse has to vanish, neither moving it now nor being saved for
    // later steps.
    rb.AddForce(Vector3(0, 100, 0), ForceMode::Impulse);
    Steps(5);
    EXPECT_EQ(o.transform().position(), Vector3(0, 2, 0));
    o.transform().SetPosition(Vector3(5, 3, 0));
    Steps(1);
    RaycastHit hit;
    // The query must see the body at its new place: centre y 3 plus half the 0.2 thickness gives
    // 3.1.
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.point.y, 3.1f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicToggleWorksBothWays) {
    Rigidbody& rb = Ball("b", Vector3(0, 10, 0));
    Steps(10);
    rb.isKinematic = true;
    Steps(10);
    const Vector3 held = rb.transform().position();
    // The speed gained in the fall is dropped when the body becomes kinematic.
    EXPECT_EQ(rb.velocity(), Vector3(0));
    rb.transform().SetPosition(held + Vector3(1, 0, 0));
    Steps(5);
    EXPECT_EQ(rb.transform().position(), held + Vector3(1, 0, 0));

    // Made dynamic and pushed in the same frame, as a ragdoll bone is on death.
    rb.isKinematic = false;
    // No step lies between the change of the flag and the push, so the push itself must already
    // treat the body as dynamic; otherwise it would be ignored as on a kinematic one.
    rb.AddForce(Vector3(3, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().x, 3, 1e-5f);
    Steps(10);
    // The speed of 3 over 0.2 seconds adds 0.6 to the place the body was moved to while kinematic.
    EXPECT_NEAR(rb.transform().position().x, held.x + 1 + 3 * 10 * kDt, 1e-3f);
    // Gravity works again too: ten steps from rest drop it about 0.216, well beyond the 0.1 asked
    // for.
    EXPECT_LT(rb.transform().position().y, held.y - 0.1f);
}

TEST_F(RigidbodyTest, BodyRestsOnFloorAndSleeps) {
    Floor();
    Rigidbody& rb = Ball("b", Vector3(0, 1, 0));
    // 300 steps are 6 seconds, enough to fall half a unit, settle with the centre one radius above
    // the floor, and then lie still long enough to sleep.
    Steps(300);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(rb.IsSleeping());
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
}

// The distance is a multiple of the blast radius, so 0.25 with radius 4 means 1 unit away.
struct ExplosionCase {
    float distanceOverRadius;
    Vector3 expectedDirection;
    float expectedShare;  // of the full push
};

class ExplosionTest : public PhysicsScene, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, PushFallsOffLinearlyToZeroAtRadius) {
    const ExplosionCase& c = GetParam();
    const float radius = 4, force = 10;
    Rigidbody& rb = Ball("part", Vector3(0, 5, 0), 0.25f);
    rb.useGravity = false;
    rb.mass = 2;
    // The blast sits on the negative x side, so the push points along +x. At 0.25 of the radius
    // the share is 0.75 and the speed 10 * 0.75 / 2 = 3.75.
    rb.AddExplosionForce(force, Vector3(0, 5, 0) - Vector3(1, 0, 0) * (c.distanceOverRadius * radius), radius,
                         ForceMode::Impulse);
    const Vector3 expected = c.expectedDirection * (force * c.expectedShare / rb.mass);
    EXPECT_NEAR(rb.velocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, expected.z, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0, 1e-6f);  // through the centre: no spin
}

// At distance 0 there is no direction to push along, so up is used. Past the radius the share
// stays at 0; carried on in a straight line, it would turn negative at 1.5 and pull the body in.
INSTANTIATE_TEST_SUITE_P(Falloff, ExplosionTest,
                         ::testing::Values(ExplosionCase{0, {0, 1, 0}, 1},  // at the centre: straight up
                                           ExplosionCase{0.25f, {1, 0, 0}, 0.75f},
                                           ExplosionCase{0.5f, {1, 0, 0}, 0.5f},
                                           ExplosionCase{1.0f, {1, 0, 0}, 0},
                                           ExplosionCase{1.5f, {1, 0, 0}, 0}));

TEST_F(RigidbodyTest, ExplosionDefaultsToForceOverOneStepFromCentreOfMass) {
    // The collider sits off the object's origin; the push is measured from the shape's centre.
    GameObject& o = Object("part", Vector3(0, 5, 0));
    SphereCollider& s = o.AddComponent<SphereCollider>();
    // The shape's centre is 2 from the blast, a fifth of the radius 10, so the share is 0.8.
    // Measured from the object's origin the distance would be 0 and the push would go up.
    s.center = Vector3(0, 0, 2);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.AddExplosionForce(1000, Vector3(0, 5, 0), 10);
    Steps(1);
    // With the default mode the push is a force, so it shows only after the step: 1000 * 0.8 *
    // 0.02 = 16 at mass 1.
    EXPECT_NEAR(rb.velocity().z, 1000 * 0.8f * kDt, 1e-2f);
    EXPECT_NEAR(rb.velocity().x, 0, 1e-4f);
    EXPECT_NEAR(rb.worldCenterOfMass().z, 2 + rb.velocity().z * kDt, 1e-3f);
}

TEST_F(RigidbodyTest, TorqueImpulseSpinsAboutTheAxis) {
    Rigidbody& rb = Ball("b", Vector3(0, 5, 0));
    rb.useGravity = false;
    rb.angularDrag = 0;
    rb.AddTorque(Vector3(0, 0, 1), ForceMode::Impulse);
    const float inertia = 0.4f * 1 * 0.5f * 0.5f;  // solid sphere
    // The inertia is 0.1 for mass 1 and radius 0.5, so a unit impulse gives a spin of 10 at once,
    // before any step.
    EXPECT_NEAR(rb.angularVelocity().z, 1 / inertia, 1e-3f);
    Steps(5);
    // The spin must reach the transform as well; the quaternion here is the identity, with w
    // first.
    EXPECT_NE(rb.transform().rotation(), Quaternion(1, 0, 0, 0));
    EXPECT_NEAR(rb.transform().position().y, 5, 1e-5f);
}

TEST_F(RigidbodyTest, DestroyingComponentOrObjectRemovesBody) {
    Rigidbody& a = Ball("a", Vector3(0, 5, 0));
    Rigidbody& b = Ball("b", Vector3(3, 5, 0));
    Steps(1);
    btDiscreteDynamicsWorld& w = PhysicsWorld::Get().World();
    EXPECT_EQ(w.getNumCollisionObjects(), 2);

    // Losing the Rigidbody leaves the object and its collider in place, while destroying the
    // object takes both away. The count is read after a step because removal waits for the end of
    // the frame.
    Runtime::Destroy(a);  // the collider stays, now static
    Runtime::Destroy(b.gameObject());
    Steps(1);
    EXPECT_EQ(w.getNumCollisionObjects(), 1);
    GameObject* left = Runtime::Find("a");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetComponent<Rigidbody>(), nullptr);
    const float y = left->transform().position().y;
    Steps(10);
    // Exact equality: a static collider must not drift at all, though gravity is on.
    EXPECT_EQ(left->transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The ray over the second ball's old place proves its collider is gone too, not just its body.
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 10, 0), Vector3(0, -1, 0), hit));
}

TEST_F(RigidbodyTest, InactiveObjectLeavesWorldAndComesBack) {
    Rigidbody& rb = Ball("b", Vector3(0, 5, 0));
    Steps(1);
    // The component itself stays enabled; switching off its object is enough to take the body out
    // of the world, and the same reference works again afterwards.
    rb.gameObject().SetActive(false);
    Steps(5);
    EXPECT_EQ(PhysicsWorld::Get().World().getNumCollisionObjects(), 0);
    rb.gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(PhysicsWorld::Get().World().getNumCollisionObjects(), 1);
}

// Switching a body off differs from destroying it: its collider does not stay behind as a static
// one but leaves with it, so rays find nothing either.
TEST_F(RigidbodyTest, SwitchedOffBodyLeavesTheWorldAtTheFramesEndAndComesBack) {
    Rigidbody& rb = Ball("b", Vector3(0, 5, 0));
    Steps(1);
    btDiscreteDynamicsWorld& w = PhysicsWorld::Get().World();
    rb.SetEnabled(false);
    EXPECT_EQ(w.getNumCollisionObjects(), 1);  // until the frame's end, as a destroyed body
    Steps(1);
    EXPECT_EQ(w.getNumCollisionObjects(), 0);  // its solid collider went with it
    const float y = rb.transform().position().y;
    Steps(10);
    EXPECT_EQ(rb.transform().position().y, y);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));

    // Clears the speed from the first step, so the fall begins anew from rest.
    rb.SetVelocity(Vector3(0));
    rb.SetEnabled(true);
    Steps(10);
    EXPECT_EQ(w.getNumCollisionObjects(), 1);
    EXPECT_LT(rb.transform().position().y, y);
}

TEST_F(RigidbodyTest, BadNumbersAreLoggedOnceAndKeptOutOfTheWorld) {
    LogCapture log;
    Floor();
    Rigidbody& lost = Ball("lost", Vector3(std::nanf(""), 2, 0));
    Rigidbody& light = Ball("light", Vector3(3, 2, 0));
    // Bullet treats mass 0 as static, so the raised value is what lets this body fall like the
    // others.
    light.mass = 0;
    SphereCollider& odd = Object("odd", Vector3(-3, 1, 0)).AddComponent<SphereCollider>();
    odd.radius = std::numeric_limits<float>::infinity();
    Rigidbody& fine = Ball("fine", Vector3(6, 2, 0));
    // Two seconds let the good bodies land, and give a message that repeated each step a hundred
    // chances to show up in the counts below.
    Steps(100);
    EXPECT_NEAR(fine.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(light.transform().position().y, 0.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-3, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);  // the default radius
    EXPECT_EQ(log.Count(LogLevel::Error, "Physics: rigid body on 'lost' has a non-finite pose; left out"), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "Physics: rigid body on 'light' has mass 0.000000; using 0.000100"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Physics: collider on 'odd' has non-finite sizes; defaults used"),
              1);

    // A left-out body must be looked at again in later steps, not dropped for good.
    lost.transform().SetPosition(Vector3(-6, 2, 0));  // repaired: it joins in
    Steps(100);
    EXPECT_NEAR(lost.transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, FastSmallSolidBodyDoesNotTunnelThroughThinWall) {
    // At 0.6 m a step no sampled pose of the 0.1 m ball touches the 0.3 m wall.
    Box("wall", Vector3(5.1f, 0, 0), Vector3(0.3f, 4, 4));
    Rigidbody& rb = Ball("shot", Vector3(0, 0, 0), 0.05f);
    rb.useGravity = false;
    // At 0.6 a step the centre is at 4.8 after eight steps and 5.4 after nine. Contact needs it
    // between 4.9 and 5.3, so only a check along the path between poses can stop it.
    rb.SetVelocity(Vector3(30, 0, 0));
    Steps(30);
    // The limit is the wall's near face, at x 4.95.
    EXPECT_LT(rb.transform().position().x, 5.1f - 0.15f);
}

// Stacked boxes knocked by impulses and a random explosion.
std::vector<Vector3> RunScenario() {
    Runtime::Reset();
    // Both runs must draw the same random numbers, so the seed is set anew along with the runtime.
    Random::InitState(1234);
    GameObject& floor = Runtime::CreateObject("floor");
    BoxCollider& f = floor.AddComponent<BoxCollider>();
    f.size = Vector3(30, 1, 30);
    f.center = Vector3(0, -0.5f, 0);
    std::vector<Rigidbody*> parts;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = Runtime::CreateObject("part" + std::to_string(i));
        // Three columns, four layers, the layer from integer division. Part 7 is in column 1 and
        // layer 2, at (1.05, 2.52, 0). The unit boxes start with small gaps, so none overlap.
        o.transform().SetPosition(Vector3((i % 3) * 1.05f, 0.5f + (i / 3) * 1.01f, 0));
        o.AddComponent<BoxCollider>();
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        // Kinematic parts hold the stack still until the blast.
        rb.isKinematic = true;
        parts.push_back(&rb);
    }
    Runtime::StepFrames(10);
    // Each part draws its blast offset first and its torque second. Another order would give other
    // numbers, though still the same in both runs.
    for (Rigidbody* rb : parts) {
        rb->isKinematic = false;
        rb->AddExplosionForce(400, Vector3(1, 1, -1) + Random::insideUnitSphere(), 10);
        rb->AddTorque(Random::insideUnitSphere() * 5.0f, ForceMode::Impulse);
    }
    Runtime::StepFrames(240);
    std::vector<Vector3> out;
    for (Rigidbody* rb : parts) {
        out.push_back(rb->transform().position());
        out.push_back(rb->velocity());
    }
    return out;
}

TEST(PhysicsDeterminism, SameScenarioTwiceGivesIdenticalBits) {
    const std::vector<Vector3> first = RunScenario();
    const std::vector<Vector3> second = RunScenario();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats, which would let 0 and -0 pass as equal.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector3)), 0);
    // The blast did move things, so the comparison means something.
    EXPECT_GT(glm::length(first[0] - Vector3(0, 0.5f, 0)), 0.5f);
    // There is no fixture here to clear the objects of the second run.
    Runtime::Reset();
}

}  // namespace

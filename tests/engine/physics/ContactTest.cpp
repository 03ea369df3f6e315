/*
 * Builds small scenes, runs them for a set number of steps, then checks which contact calls were
 * delivered and where the bodies ended up. The scene fixture supplies the objects and the
 * stepping, and a ContactLog on an object records the calls that object receives, so it has to be
 * attached before the steps it should witness. Single scenes cover what a report contains, two
 * parameter tables cover which kinds of collider and which layers meet, and the remaining tests
 * change or destroy things between steps or inside a callback. Logs keep adding up within a test,
 * so later counts include earlier contacts.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

using ContactTest = PhysicsScene;

TEST_F(ContactTest, TriggerEnterOncePerNewContactOnBothSides) {
    BoxCollider& floor = Floor();
    BoxCollider& zone = Box("zone", Vector3(0, 2, 0), Vector3(4, 1, 4));
    zone.isTrigger = true;
    ContactLog& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    Rigidbody& ball = Ball("ball", Vector3(0, 4, 0), 0.25f);
    Collider& ballCollider = *ball.GetComponent<Collider>();
    ContactLog& ballLog = ball.gameObject().AddComponent<ContactLog>();
    ContactLog& muted = ball.gameObject().AddComponent<ContactLog>();
    // A disabled component on the same object must get no calls, although its enabled twin does.
    muted.SetEnabled(false);

    Steps(150);  // through the zone, onto the floor, at rest
    // The size is asserted, not just expected, because the next line reads element 0 and an empty
    // log would be read out of bounds.
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    EXPECT_EQ(zoneLog.triggers[0], &ballCollider);
    ASSERT_EQ(ballLog.triggers.size(), 1u);
    EXPECT_EQ(ballLog.triggers[0], &zone);
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    EXPECT_EQ(ballLog.collisions[0].collider, &floor);
    EXPECT_TRUE(muted.triggers.empty() && muted.collisions.empty());

    // Separating and touching again delivers again.
    ball.transform().SetPosition(Vector3(0, 4, 0));
    // Moving the transform does not stand in for setting the velocity; zeroing it makes the second
    // drop start from rest like the first.
    ball.SetVelocity(Vector3(0));
    Steps(150);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);
    EXPECT_EQ(ballLog.triggers.size(), 2u);
    EXPECT_EQ(ballLog.collisions.size(), 2u);
}

TEST_F(ContactTest, TriggerOnChildReachesChildBodyObjectAndOtherSide) {
    BoxCollider& target = Box("target", Vector3(3, 0, 0), Vector3(1, 2, 2));
    ContactLog& targetLog = target.gameObject().AddComponent<ContactLog>();
    GameObject& arrow = Object("arrow", Vector3(0, 0, 0));
    Rigidbody& rb = arrow.AddComponent<Rigidbody>();
    rb.useGravity = false;
    ContactLog& arrowLog = arrow.AddComponent<ContactLog>();
    // The body sits on arrow and the collider on this child. The trigger call must reach both
    // objects, while the target is handed the child's collider.
    GameObject& tip = Object("tip", Vector3(0.4f, 0, 0), &arrow.transform());
    SphereCollider& tipCollider = tip.AddComponent<SphereCollider>();
    tipCollider.radius = 0.1f;
    tipCollider.isTrigger = true;
    ContactLog& tipLog = tip.AddComponent<ContactLog>();
    EXPECT_EQ(tipCollider.attachedRigidbody(), &rb);

    // At 0.02 s a step, 100 steps carry the arrow about 10 m, well past the target's far face at
    // 3.5.
    rb.SetVelocity(Vector3(5, 0, 0));
    Steps(100);  // passes right through: a trigger pushes nothing
    EXPECT_GT(arrow.transform().position().x, 5);
    ASSERT_EQ(arrowLog.triggers.size(), 1u);
    EXPECT_EQ(arrowLog.triggers[0], &target);
    ASSERT_EQ(tipLog.triggers.size(), 1u);
    EXPECT_EQ(tipLog.triggers[0], &target);
    ASSERT_EQ(targetLog.triggers.size(), 1u);
    EXPECT_EQ(targetLog.triggers[0], &tipCollider);
}

// The wall spans 4.95 to 5.25, so the tip touches it with its centre between 4.9 and 5.3. Poses
// 0.6 apart fall at 4.8 and 5.4, on either side of that, so the contact has to come from the path
// between them.
TEST_F(ContactTest, FastSmallTriggerDoesNotSkipAThinCollider) {
    // A 0.1 m tip at 30 m/s covers 0.6 m a step: no sampled pose touches the 0.3 m wall.
    BoxCollider& wall = Box("wall", Vector3(5.1f, 0, 0), Vector3(0.3f, 3, 3));
    ContactLog& wallLog = wall.gameObject().AddComponent<ContactLog>();
    GameObject& arrow = Object("arrow", Vector3(0, 0, 0));
    SphereCollider& tip = arrow.AddComponent<SphereCollider>();
    tip.radius = 0.05f;
    tip.isTrigger = true;
    Rigidbody& rb = arrow.AddComponent<Rigidbody>();
    rb.useGravity = false;
    ContactLog& arrowLog = arrow.AddComponent<ContactLog>();
    rb.AddForce(Vector3(30, 0, 0), ForceMode::Impulse);
    Steps(20);
    EXPECT_GT(arrow.transform().position().x, 6);
    ASSERT_EQ(arrowLog.triggers.size(), 1u);
    EXPECT_EQ(arrowLog.triggers[0], &wall);
    EXPECT_EQ(wallLog.triggers.size(), 1u);
}

TEST_F(ContactTest, CollisionEnterDescribesTheOtherSide) {
    BoxCollider& floor = Floor();
    ContactLog& floorLog = floor.gameObject().AddComponent<ContactLog>();
    GameObject& cart = Object("cart", Vector3(0, 3, 0));
    Rigidbody& rb = cart.AddComponent<Rigidbody>();
    ContactLog& cartLog = cart.AddComponent<ContactLog>();
    GameObject& hull = Object("hull", Vector3(0, 2.75f, 0), &cart.transform());
    BoxCollider& hullBox = hull.AddComponent<BoxCollider>();
    hullBox.size = Vector3(1, 0.5f, 1);
    ContactLog& hullLog = hull.AddComponent<ContactLog>();

    Steps(200);
    ASSERT_EQ(cartLog.collisions.size(), 1u);
    ASSERT_EQ(hullLog.collisions.size(), 1u);
    const Collision& seenByCart = cartLog.collisions[0];
    EXPECT_EQ(seenByCart.collider, &floor);
    // The floor has no body, so the object and transform reported are the collider's own. Seen
    // from the floor, the collider is the hull but the object and transform are the cart's,
    // because there the body's object takes precedence.
    EXPECT_EQ(seenByCart.rigidbody, nullptr);
    EXPECT_EQ(seenByCart.gameObject, &floor.gameObject());
    EXPECT_EQ(seenByCart.transform, &floor.transform());
    // The hull's underside starts at 2.5, and a fall of that height reaches about 7 m/s under
    // ordinary gravity, which leaves room above 5.
    EXPECT_GT(seenByCart.relativeVelocity.y, 5);  // the floor rushing up at the cart
    EXPECT_NEAR(seenByCart.point.y, 0, 0.15f);    // within the step's penetration

    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& seenByFloor = floorLog.collisions[0];
    EXPECT_EQ(seenByFloor.collider, &hullBox);
    EXPECT_EQ(seenByFloor.rigidbody, &rb);
    EXPECT_EQ(seenByFloor.gameObject, &cart);
    EXPECT_EQ(seenByFloor.transform, &cart.transform());
    // The velocity is that of the other side relative to the receiver, so the two reports of one
    // contact mirror each other in sign.
    EXPECT_FLOAT_EQ(seenByFloor.relativeVelocity.y, -seenByCart.relativeVelocity.y);
    EXPECT_NEAR(hull.transform().position().y, 0.25f, 0.02f);
}

enum class Kind { Static, Kinematic, Dynamic };

// The name becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits or underscores.
struct PairCase {
    const char* name;
    Kind a, b;
    bool aTrigger, bTrigger;
    int triggers;  // calls A receives
    int collisions;
};

class ContactPairTest : public PhysicsScene, public ::testing::WithParamInterface<PairCase> {
protected:
    // Static means no Rigidbody at all; the other two kinds differ in isKinematic. Gravity is off
    // so that the pair stays where it was placed. The radius is left at its default, which must be
    // above 0.4 for two spheres 0.8 apart to overlap.
    static Collider& Make(const std::string& name, const Vector3& at, Kind kind, bool trigger) {
        GameObject& o = Object(name, at);
        SphereCollider& s = o.AddComponent<SphereCollider>();
        s.isTrigger = trigger;
        if (kind != Kind::Static) {
            Rigidbody& rb = o.AddComponent<Rigidbody>();
            rb.isKinematic = kind == Kind::Kinematic;
            rb.useGravity = false;
        }
        return s;
    }
};

TEST_P(ContactPairTest, WhoReportsWhat) {
    const PairCase& c = GetParam();
    Collider& a = Make("a", Vector3(0, 0, 0), c.a, c.aTrigger);
    Make("b", Vector3(0.8f, 0, 0), c.b, c.bTrigger);
    ContactLog& log = a.gameObject().AddComponent<ContactLog>();
    Steps(3);
    EXPECT_EQ(static_cast<int>(log.triggers.size()), c.triggers);
    EXPECT_EQ(static_cast<int>(log.collisions.size()), c.collisions);
}

// The rows follow two rules. A trigger call needs at least one trigger and at least one side with
// a body, kinematic or not. A collision call needs two solids with at least one dynamic body, so a
// kinematic solid against a static or kinematic one reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Matrix, ContactPairTest,
    ::testing::Values(
        PairCase{"StaticTriggerStaticSolid", Kind::Static, Kind::Static, true, false, 0, 0},
        PairCase{"StaticTriggerStaticTrigger", Kind::Static, Kind::Static, true, true, 0, 0},
        PairCase{"StaticTriggerKinematicSolid", Kind::Static, Kind::Kinematic, true, false, 1, 0},
        PairCase{"KinematicTriggerStaticSolid", Kind::Kinematic, Kind::Static, true, false, 1, 0},
        PairCase{"KinematicTriggerKinematicTrigger", Kind::Kinematic, Kind::Kinematic, true, true, 1, 0},
        PairCase{"DynamicSolidStaticTrigger", Kind::Dynamic, Kind::Static, false, true, 1, 0},
        PairCase{"KinematicSolidStaticSolid", Kind::Kinematic, Kind::Static, false, false, 0, 0},
        PairCase{"KinematicSolidKinematicSolid", Kind::Kinematic, Kind::Kinematic, false, false, 0, 0},
        PairCase{"DynamicSolidStaticSolid", Kind::Dynamic, Kind::Static, false, false, 0, 1},
        PairCase{"DynamicSolidKinematicSolid", Kind::Dynamic, Kind::Kinematic, false, false, 0, 1},
        PairCase{"DynamicSolidDynamicSolid", Kind::Dynamic, Kind::Dynamic, false, false, 0, 1}),
    [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

struct MatrixCase {
    int ballLayer, floorLayer;
    int ignoreA, ignoreB;  // -1: nothing ignored
    bool contact;
};

class LayerMatrixTest : public PhysicsScene, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(LayerMatrixTest, IgnoredPairNeitherTouchesNorReports) {
    const MatrixCase& c = GetParam();
    if (c.ignoreA >= 0) Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    // Asked in both orders, because ignoring (9, 12) must hold for (12, 9) as well.
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.ballLayer, c.floorLayer), !c.contact);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.floorLayer, c.ballLayer), !c.contact);
    BoxCollider& floor = Floor();
    floor.gameObject().layer = c.floorLayer;
    BoxCollider& zone = Box("zone", Vector3(0, 2, 0), Vector3(4, 0.5f, 4));
    // The zone shares the floor's layer, so one run shows that the matrix governs triggers and
    // solid contacts alike.
    zone.isTrigger = true;
    zone.gameObject().layer = c.floorLayer;
    Rigidbody& ball = Ball("ball", Vector3(0, 4, 0), 0.25f);
    ball.gameObject().layer = c.ballLayer;
    ContactLog& log = ball.gameObject().AddComponent<ContactLog>();
    Steps(100);
    EXPECT_EQ(log.collisions.size(), c.contact ? 1u : 0u);
    EXPECT_EQ(log.triggers.size(), c.contact ? 1u : 0u);
    if (c.contact)
        EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    else
        EXPECT_LT(ball.transform().position().y, -1);
}

// The fourth row ignores layer 9 against itself, which must leave 9 against 12 untouched; the last
// shows that a layer can be cut off from itself.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrixTest,
                         ::testing::Values(MatrixCase{0, 0, -1, -1, true}, MatrixCase{9, 12, 9, 12, false},
                                           MatrixCase{9, 12, 12, 9, false}, MatrixCase{9, 12, 9, 9, true},
                                           MatrixCase{8, 8, 8, 8, false}));

TEST_F(ContactTest, MatrixAndLayerChangesApplyToExistingPairs) {
    Floor();
    Rigidbody& ball = Ball("ball", Vector3(0, 0.25f, 0), 0.25f);
    ball.gameObject().layer = 9;
    Steps(20);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    // The ball is already resting when the pair is ignored. The next 20 steps are 0.4 s, a free
    // fall of about 0.8 m from 0.25, which ends just below -0.5, so a contact that lingered for a
    // few steps would fail the check.
    Physics::IgnoreLayerCollision(9, 0);
    Steps(20);
    EXPECT_LT(ball.transform().position().y, -0.5f);  // the resting contact is gone too

    ball.transform().SetPosition(Vector3(0, 2, 0));
    ball.SetVelocity(Vector3(0));
    // Layers 9 and 0 are still ignored here, so landing on the floor proves that the new layer of
    // an existing body is used.
    ball.gameObject().layer = 4;  // a layer that still meets the floor's
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    Physics::IgnoreLayerCollision(9, 0, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
}

TEST_F(ContactTest, EachColliderOfABodyKeepsItsOwnLayer) {
    BoxCollider& floor = Floor();
    floor.gameObject().layer = 12;
    Physics::IgnoreLayerCollision(9, 12);
    GameObject& cart = Object("cart", Vector3(0, 3, 0));
    cart.AddComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& rb = cart.AddComponent<Rigidbody>();
    // Strong angular damping keeps the cart from rolling, which would swing the skid out from
    // underneath.
    rb.angularDrag = 10;
    GameObject& skid = Object("skid", Vector3(0, 2, 0), &cart.transform());
    skid.layer = 9;
    skid.AddComponent<BoxCollider>().size = Vector3(0.2f, 0.2f, 0.2f);  // hangs below the sphere
    ContactLog& skidLog = skid.AddComponent<ContactLog>();
    ContactLog& cartLog = cart.AddComponent<ContactLog>();
    Steps(150);
    // The skid's underside is 1.1 below the cart's centre. If its layer were not respected, the
    // cart would stop at 1.1 instead of the sphere's radius, 0.5.
    EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.05f);  // the sphere rests, the skid sinks in
    ASSERT_EQ(cartLog.collisions.size(), 1u);
    EXPECT_EQ(cartLog.collisions[0].collider, &floor);
    EXPECT_TRUE(skidLog.collisions.empty());  // its own collider never touched anything
}

TEST_F(ContactTest, ChangingColliderSettingsTakesEffect) {
    BoxCollider& floor = Floor();
    BoxCollider& shelf = Box("shelf", Vector3(0, 2, 0), Vector3(2, 0.2f, 2));
    Rigidbody& ball = Ball("ball", Vector3(0, 3, 0), 0.25f);
    ContactLog& log = ball.gameObject().AddComponent<ContactLog>();
    // Long enough for the ball to land on the shelf, whose top is at 2.1, and then fall asleep;
    // the wake-up below depends on it sleeping.
    Steps(300);
    EXPECT_NEAR(ball.transform().position().y, 2.35f, 0.02f);
    EXPECT_TRUE(ball.IsSleeping());

    shelf.SetEnabled(false);  // a sleeping body must notice its support is gone
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);

    // The ball is touching the floor when it turns into a trigger, and that counts as a new
    // trigger contact, while the collision count stays at two.
    floor.isTrigger = true;  // now it lets the ball through, and says so
    Steps(30);
    EXPECT_LT(ball.transform().position().y, 0);
    ASSERT_EQ(log.triggers.size(), 1u);
    EXPECT_EQ(log.triggers[0], &floor);
    EXPECT_EQ(log.collisions.size(), 2u);  // shelf, then floor
}

TEST_F(ContactTest, ReparentedColliderJoinsAndLeavesABody) {
    BoxCollider& plate = Box("plate", Vector3(0, 3, 0), Vector3(1, 0.2f, 1));
    Rigidbody& cart = Ball("cart", Vector3(0, 0, 0), 0.5f);
    cart.useGravity = false;
    cart.SetVelocity(Vector3(2, 0, 0));
    Steps(1);
    EXPECT_EQ(plate.attachedRigidbody(), nullptr);
    plate.transform().SetParent(&cart.transform());
    EXPECT_EQ(plate.attachedRigidbody(), &cart);
    // After one step the cart is 0.04 ahead of the plate, so the offset is about -0.04. It is
    // measured rather than assumed, and must not drift while the two move as one body.
    const float offset = plate.transform().position().x - cart.transform().position().x;
    Steps(50);
    const float x = plate.transform().position().x;
    EXPECT_GT(x, 1.5f);
    EXPECT_NEAR(x - cart.transform().position().x, offset, 1e-4f);
    EXPECT_NEAR(plate.transform().position().y, 3, 1e-4f);
    RaycastHit hit;
    // The ray comes straight down and meets the plate at y = 3 before anything lower. The collider
    // hit is the same before and after the parent is removed; the body reported with it is not.
    ASSERT_TRUE(Physics::Raycast(Vector3(x, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &plate);
    EXPECT_EQ(hit.rigidbody, &cart);

    plate.transform().SetParent(nullptr);
    Steps(20);
    EXPECT_NEAR(plate.transform().position().x, x, 1e-4f);  // static again, left behind
    // At 2 m/s the cart gains about 0.8 m in 20 steps, so it must be clearly ahead of the plate it
    // left.
    EXPECT_GT(cart.transform().position().x, x + 0.5f);
    ASSERT_TRUE(Physics::Raycast(Vector3(x, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &plate);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(ContactTest, DestroyingDuringCallbacksStopsThatObjectsReports) {
    std::vector<std::string> journal;  // outlives the destroyed objects
    BoxCollider& zone = Box("zone", Vector3(0, 2, 0), Vector3(6, 1, 2));
    zone.isTrigger = true;
    ContactLog& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    // The zone destroys each ball from within its own call, so the ball's matching call has to be
    // dropped. That is why no entry of the form "a saw zone" is expected in the journal.
    zoneLog.onTrigger = [&journal](Collider& other) {
        journal.push_back("zone saw " + other.gameObject().name);
        Runtime::Destroy(other.gameObject());
    };
    for (const char* name : {"a", "b"}) {
        // Both balls start at the same height and so enter the zone in the same step, with the
        // second report still to come when the first ball is destroyed.
        Rigidbody& ball = Ball(name, Vector3(name[0] == 'a' ? -2.0f : 2.0f, 3, 0), 0.25f);
        ball.gameObject().AddComponent<ContactLog>().onTrigger = [&journal, name](Collider&) {
            journal.push_back(std::string(name) + " saw zone");
        };
    }
    Steps(60);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone saw a", "zone saw b"}));
    EXPECT_EQ(Runtime::Find("a"), nullptr);
    // The zone's collision object is what remains; a ball destroyed in name but left in Bullet's
    // world would raise the count.
    EXPECT_EQ(PhysicsWorld::Get().World().getNumCollisionObjects(), 1);
}

TEST_F(ContactTest, DestroyImmediateInsideACallbackIsSafe) {
    BoxCollider& zone = Box("zone", Vector3(0, 2, 0), Vector3(6, 1, 2));
    zone.isTrigger = true;
    ContactLog& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    Rigidbody& a = Ball("a", Vector3(-2, 3, 0), 0.25f);
    GameObject& b = Ball("b", Vector3(2, 3, 0), 0.25f).gameObject();
    ContactLog& aLog = a.gameObject().AddComponent<ContactLog>();
    // The object b refers to is gone once this has run, so a second call would use a dead
    // reference; the single entry asserted in aLog rules that out.
    aLog.onTrigger = [&b](Collider&) { Runtime::DestroyImmediate(b); };
    Steps(60);
    ASSERT_EQ(aLog.triggers.size(), 1u);
    // Ball b falls level with a, so its own contact with the zone is due in the same step. A
    // single entry, for a, shows that nothing was reported for b after it was destroyed.
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    EXPECT_EQ(zoneLog.triggers[0], a.GetComponent<Collider>());
    EXPECT_EQ(Runtime::Find("b"), nullptr);
}

}  // namespace

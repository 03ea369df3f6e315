// The physics bridge caches what it can; each case changes the scene one way and checks that the
// cached answer or the pushed pose follows.
#include "tests/engine/physics/PhysicsTestScene.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {
namespace {

class SyncCacheTest : public PhysicsScene {};

TEST_F(SyncCacheTest, AttachedRigidbodyFollowsReparentingAndBodiesComingAndGoing) {
    GameObject& carrier = Runtime::CreateObject("carrier");
    GameObject& box = Runtime::CreateObject("box");
    auto& col = box.AddComponent<BoxCollider>();
    EXPECT_EQ(col.attachedRigidbody(), nullptr);

    auto& body = carrier.AddComponent<Rigidbody>();
    EXPECT_EQ(col.attachedRigidbody(), nullptr) << "not under the body yet";
    box.transform().SetParent(&carrier.transform());
    EXPECT_EQ(col.attachedRigidbody(), &body);

    Runtime::Destroy(body);
    EXPECT_EQ(col.attachedRigidbody(), nullptr) << "a body being destroyed no longer counts";
    Runtime::Step(kDt);
    auto& own = box.AddComponent<Rigidbody>();
    EXPECT_EQ(col.attachedRigidbody(), &own);
    box.transform().SetParent(nullptr);
    EXPECT_EQ(col.attachedRigidbody(), &own);
}

// A static collider moved by its parent, a kinematic body moved by hand: the world sees both.
TEST_F(SyncCacheTest, MovedTransformsReachTheWorldAndUnmovedOnesStay) {
    GameObject& base = Runtime::CreateObject("base");
    GameObject& wall = Runtime::CreateObject("wall", &base.transform());
    wall.AddComponent<BoxCollider>().size = Vector3(1, 10, 10);
    GameObject& mover = Runtime::CreateObject("mover");
    auto& kin = mover.AddComponent<Rigidbody>();
    kin.isKinematic = true;
    mover.AddComponent<SphereCollider>();
    base.transform().SetPosition({2, 0, 0});
    Steps(2);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, 0, 0), Vector3(1, 0, 0), hit, 100));
    EXPECT_EQ(hit.collider->gameObject().name, "mover");  // the sphere's face at -0.5 comes before the wall's at 1.5
    mover.transform().SetPosition({0, 20, 0});
    base.transform().SetPosition({5, 0, 0});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, 0, 0), Vector3(1, 0, 0), hit, 100));
    EXPECT_EQ(hit.collider->gameObject().name, "wall");
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 30, 0), Vector3(0, -1, 0), hit, 100));
    EXPECT_EQ(hit.collider->gameObject().name, "mover");
    EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f);
}

// Static shapes are not re-bounded each step: one moved far away must be found where it went, and
// only there, by queries and by falling bodies.
TEST_F(SyncCacheTest, AStaticColliderMovedFarIsWhereItWent) {
    BoxCollider& ledge = Box("ledge", Vector3(0, 0, 0), Vector3(2, 0.2f, 2));
    Steps(200);
    ledge.transform().SetPosition(Vector3(20, 0, 0));
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(20, 5, 0), Vector3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.collider, &ledge);
    Rigidbody& ball = Ball("ball", Vector3(20, 2, 0), 0.25f);
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, 0.35f, 0.02f);
}

// A body's shape is made of the colliders below it; each change down there must reach the world,
// though the body itself does not move.
TEST_F(SyncCacheTest, BodyShapeFollowsChangesBelowIt) {
    struct Case {
        const char* what;
        std::function<void(GameObject& arm, GameObject& plate)> change;
        std::vector<float> hitsAt;  // where a ray straight down now finds a plate
        bool onBody = true;         // the plates found are part of the body
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, {3}},
        {"the arm between body and plate turned",
         [](GameObject& arm, GameObject&) { arm.transform().SetLocalEulerAngles({0, 180, 0}); }, {-3}},
        {"the plate moved", [](GameObject&, GameObject& plate) { plate.transform().SetLocalPosition({0, 0, 6}); }, {6}},
        {"the plate switched off", [](GameObject&, GameObject& plate) { plate.SetActive(false); }, {}},
        {"its collider disabled",
         [](GameObject&, GameObject& plate) { plate.GetComponent<BoxCollider>()->SetEnabled(false); }, {}},
        {"the plate taken away, left standing where it was",
         [](GameObject&, GameObject& plate) { plate.transform().SetParent(nullptr); }, {3}, false},
        {"a second plate added",
         [](GameObject& arm, GameObject&) {
             GameObject& more = Runtime::CreateObject("more", &arm.transform());
             more.transform().SetLocalPosition({0, 0, -5});
             more.AddComponent<BoxCollider>();
         },
         {-5, 3}},
    };
    for (const Case& c : cases) {
        Runtime::Reset();
        GameObject& carrier = Runtime::CreateObject("carrier");
        auto& body = carrier.AddComponent<Rigidbody>();
        body.isKinematic = true;
        GameObject& arm = Runtime::CreateObject("arm", &carrier.transform());
        GameObject& plate = Runtime::CreateObject("plate", &arm.transform());
        plate.transform().SetLocalPosition({0, 0, 3});
        plate.AddComponent<BoxCollider>();
        Steps(2);
        c.change(arm, plate);
        Steps(1);
        for (float z : {-5.0f, -3.0f, 3.0f, 6.0f}) {
            RaycastHit hit;
            const bool found = Physics::Raycast(Vector3(0, 10, z), Vector3(0, -1, 0), hit, 20);
            const bool expected = std::find(c.hitsAt.begin(), c.hitsAt.end(), z) != c.hitsAt.end();
            EXPECT_EQ(found, expected) << c.what << ", ray at z=" << z;
            if (found) {
                EXPECT_EQ(hit.rigidbody, c.onBody ? &body : nullptr) << c.what;
            }
        }
    }
}

// A body with its colliders on its own object ignores its children's poses until one of them
// gets a collider; that one then sits where its parent has turned it to meanwhile.
TEST_F(SyncCacheTest, AColliderAddedUnderASpinningChildSitsWhereItWasTurnedTo) {
    GameObject& carrier = Runtime::CreateObject("carrier");
    auto& body = carrier.AddComponent<Rigidbody>();
    body.isKinematic = true;
    carrier.AddComponent<SphereCollider>().radius = 0.5f;
    GameObject& spinner = Runtime::CreateObject("spinner", &carrier.transform());
    GameObject& blade = Runtime::CreateObject("blade", &spinner.transform());
    blade.transform().SetLocalPosition({0, 0, 3});
    Steps(1);
    for (int i = 1; i <= 6; ++i) {
        spinner.transform().SetLocalEulerAngles({0, 30.0f * static_cast<float>(i), 0});
        Steps(1);
    }
    blade.AddComponent<BoxCollider>();
    Steps(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 3), Vector3(0, -1, 0), hit, 20)) << "turned away";
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, -3), Vector3(0, -1, 0), hit, 20)) << "turned half round";
    EXPECT_EQ(hit.collider->gameObject().name, "blade");
    EXPECT_EQ(hit.rigidbody, &body);
}

// A child body's colliders are its own; once its body goes, they are part of the body above.
TEST_F(SyncCacheTest, CollidersOfARemovedChildBodyJoinTheBodyAbove) {
    GameObject& carrier = Runtime::CreateObject("carrier");
    auto& body = carrier.AddComponent<Rigidbody>();
    body.isKinematic = true;
    GameObject& limb = Runtime::CreateObject("limb", &carrier.transform());
    limb.transform().SetLocalPosition({0, 0, 3});
    auto& own = limb.AddComponent<Rigidbody>();
    own.isKinematic = true;
    limb.AddComponent<BoxCollider>();
    Steps(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 3), Vector3(0, -1, 0), hit, 20));
    EXPECT_EQ(hit.rigidbody, &own);
    Runtime::Destroy(own);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 3), Vector3(0, -1, 0), hit, 20));
    EXPECT_EQ(hit.rigidbody, &body);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A shape that grows or shrinks (a demolished part scaled away) keeps its place in the world at its
// new size: resting on the floor at its new height, found by rays only where it now is.
TEST_F(SyncCacheTest, AShrinkingBodyLiesOnTheFloorAtItsNewSize) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
        float half;  // its half height at scale 1, lying as built
    };
    const Case cases[] = {
        {"box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, 0.5f},
        {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>(); }, 0.5f},
        {"capsule lying along x",
         [](GameObject& o) {
             auto& c = o.AddComponent<CapsuleCollider>();
             c.radius = 0.25f;
             c.direction = 0;
         },
         0.25f},
    };
    for (const Case& c : cases) {
        Runtime::Reset();
        Floor();
        GameObject& piece = Object("piece", Vector3(0, c.half, 0));
        c.add(piece);
        Rigidbody& body = piece.AddComponent<Rigidbody>();
        Steps(150);
        ASSERT_TRUE(body.IsSleeping()) << c.what;
        for (int i = 1; i <= 25; ++i) {
            piece.transform().SetLocalScale(Vector3(1 - 0.5f * static_cast<float>(i) / 25));
            Steps(1);
        }
        Steps(100);
        EXPECT_NEAR(piece.transform().position().y, c.half * 0.5f, 0.02f) << c.what;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 10)) << c.what;
        EXPECT_EQ(hit.rigidbody, &body) << c.what;
        EXPECT_NEAR(hit.point.y, c.half, 0.03f) << c.what;
        // Inside the old outline, outside the new one: the floor.
        ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, c.half * 0.8f), Vector3(0, -1, 0), hit, 10)) << c.what;
        EXPECT_EQ(hit.rigidbody, nullptr) << c.what;
    }
}

TEST_F(SyncCacheTest, AGrowingTriggerReachesWhatItNowCoversOnce) {
    Floor();
    BoxCollider& zone = Box("zone", Vector3(0, 0.5f, 0), Vector3(1, 1, 1));
    zone.isTrigger = true;
    ContactLog& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    Rigidbody& ball = Ball("ball", Vector3(1.5f, 0.25f, 0), 0.25f);
    Steps(150);
    ASSERT_TRUE(ball.IsSleeping());
    ASSERT_TRUE(zoneLog.triggers.empty());
    for (int i = 1; i <= 20; ++i) {
        zone.transform().SetLocalScale(Vector3(1 + 3 * static_cast<float>(i) / 20));
        Steps(1);
    }
    Steps(20);
    ASSERT_EQ(zoneLog.triggers.size(), 1u);
    EXPECT_EQ(zoneLog.triggers[0], ball.GetComponent<Collider>());
}

}  // namespace
}  // namespace physics_test

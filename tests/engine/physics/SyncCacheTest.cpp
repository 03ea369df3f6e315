// The physics bridge caches what it can; each case changes the scene one way and checks that the
// cached answer or the pushed pose follows.
#include "tests/engine/physics/PhysicsTestScene.h"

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

}  // namespace
}  // namespace physics_test

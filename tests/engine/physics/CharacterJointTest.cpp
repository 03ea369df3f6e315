// A joint holds two bodies at their shared point while one of them is dynamic, lets go while both
// are kinematic, and never outlives a body it holds.
#include "tests/engine/physics/PhysicsTestScene.h"

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {
namespace {

class CharacterJointTest : public PhysicsScene {
protected:
    // A kinematic post at the origin and a box hanging beside it, joined at (0.5, 0, 0).
    void SetUp() override {
        PhysicsScene::SetUp();
        GameObject& p = Runtime::CreateObject("post");
        post = &p.AddComponent<Rigidbody>();
        post->isKinematic = true;
        p.AddComponent<BoxCollider>().size = Vector3(1, 1, 1);
        GameObject& b = Runtime::CreateObject("limb");
        b.transform().SetPosition({1.5f, 0, 0});
        limb = &b.AddComponent<Rigidbody>();
        limb->isKinematic = true;
        b.AddComponent<BoxCollider>().size = Vector3(2, 0.2f, 0.2f);
        joint = &b.AddComponent<CharacterJoint>();
        joint->connectedBody = post;
        joint->anchor = {-1, 0, 0};
        joint->axis = {1, 0, 0};
        joint->swingLimit = 60;
    }
    Vector3 Pivot() const { return joint->transform().TransformPoint(joint->anchor); }

    Rigidbody* post = nullptr;
    Rigidbody* limb = nullptr;
    CharacterJoint* joint = nullptr;
};

TEST_F(CharacterJointTest, ADynamicLimbHangsFromItsPivotWithinTheSwingLimit) {
    Steps(3);
    EXPECT_FALSE(joint->IsHolding()) << "both kinematic";
    limb->isKinematic = false;
    Steps(2);
    EXPECT_TRUE(joint->IsHolding());
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        EXPECT_LT(glm::length(Pivot() - Vector3(0.5f, 0, 0)), 0.05f) << "step " << i;
    }
    // Gravity pulls the free end down, but the cone stops it at 60 degrees below the level.
    const Vector3 along = glm::normalize(limb->transform().position() - Pivot());
    EXPECT_LT(along.y, -0.5f) << "it swung down";
    EXPECT_GT(along.y, -std::sin(glm::radians(70.0f))) << "past the swing limit";
}

// A body with no solid collider moves outside Bullet's world until a joint holds it.
TEST_F(CharacterJointTest, ALimbWithNoSolidColliderIsHeldAsWell) {
    limb->GetComponent<BoxCollider>()->isTrigger = true;
    limb->isKinematic = false;
    Steps(60);
    EXPECT_TRUE(joint->IsHolding());
    EXPECT_LT(glm::length(Pivot() - Vector3(0.5f, 0, 0)), 0.05f) << "still on its pivot";
}

TEST_F(CharacterJointTest, BackToKinematicLetsGoAndTheNextHoldStartsFromThatPose) {
    limb->isKinematic = false;
    Steps(60);
    limb->isKinematic = true;
    Steps(1);
    EXPECT_FALSE(joint->IsHolding());
    // Moved by hand while let go: the new rest is where it stands when it next falls.
    limb->transform().SetPosition({1.5f, 3, 0});
    limb->transform().SetRotation(Quaternion(1, 0, 0, 0));
    Steps(1);
    limb->isKinematic = false;
    Steps(1);
    EXPECT_TRUE(joint->IsHolding());
    EXPECT_GT(limb->transform().position().y, 2.5f) << "not pulled back to the old pivot";
}

TEST_F(CharacterJointTest, DestroyingEitherBodyOrTheJointMidHoldLeavesTheWorldSound) {
    limb->isKinematic = false;
    Steps(5);
    ASSERT_TRUE(joint->IsHolding());
    Runtime::Destroy(post->gameObject());
    Steps(30);
    EXPECT_FALSE(joint->IsHolding());
    EXPECT_LT(limb->transform().position().y, -0.5f) << "falls free once the post is gone";

    GameObject& other = Runtime::CreateObject("other");
    other.AddComponent<Rigidbody>().isKinematic = true;
    joint->connectedBody = other.GetComponent<Rigidbody>();
    Steps(2);
    EXPECT_TRUE(joint->IsHolding());
    Runtime::Destroy(limb->gameObject());
    Steps(5);
    Runtime::Destroy(other);
    Steps(5);
}

}  // namespace
}  // namespace physics_test

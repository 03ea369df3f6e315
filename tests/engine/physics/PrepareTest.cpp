// Bodies made ahead under a switched-off holder (a wave built to wait) stay out of the world while
// they wait and, once they come, move exactly as the same bodies made on the spot.
#include "tests/engine/physics/PhysicsTestScene.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {
namespace {

struct PrepareCase {
    float placeScale;   // the scale of what the figure comes under
    bool changedWhileWaiting;  // a collider grows between the making ahead and the coming
};

class PrepareTest : public PhysicsScene, public ::testing::WithParamInterface<PrepareCase> {
protected:
    // A trunk (a box, and a sphere on a child) with a limb jointed to it, built under a holder that
    // is off; it falls on the floor once moved under `place`. Returns the trunk's and the limb's
    // positions, step by step.
    static std::vector<Vector3> Play(bool prepared, const PrepareCase& c) {
        Runtime::Reset();
        Floor();
        GameObject& holder = Runtime::CreateObject("waiting");
        holder.SetActive(false);
        GameObject& place = Runtime::CreateObject("place");
        place.transform().SetLocalScale(Vector3(c.placeScale));
        GameObject& trunk = Runtime::CreateObject("trunk", &holder.transform());
        trunk.transform().SetLocalPosition({0, 3, 0});
        trunk.transform().SetLocalRotation(glm::angleAxis(0.3f, Vector3(0, 0, 1)));
        Rigidbody& body = trunk.AddComponent<Rigidbody>();
        trunk.AddComponent<BoxCollider>().size = {1, 2, 1};
        GameObject& head = Runtime::CreateObject("head", &trunk.transform());
        head.transform().SetLocalPosition({0, 1.4f, 0});
        SphereCollider& skull = head.AddComponent<SphereCollider>();
        skull.radius = 0.4f;
        GameObject& limb = Runtime::CreateObject("limb", &trunk.transform());
        limb.transform().SetLocalPosition({1.2f, 0.5f, 0});
        Rigidbody& arm = limb.AddComponent<Rigidbody>();
        limb.AddComponent<BoxCollider>().size = {1.2f, 0.3f, 0.3f};
        CharacterJoint& joint = limb.AddComponent<CharacterJoint>();
        joint.connectedBody = &body;
        joint.anchor = {-0.6f, 0, 0};
        joint.axis = {1, 0, 0};
        if (prepared) Physics::Prepare(trunk);
        Steps(2);
        // Waiting, it is nothing to the world.
        EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), 6.5f));
        if (c.changedWhileWaiting) skull.radius = 0.6f;
        trunk.transform().SetParent(&place.transform(), false);
        std::vector<Vector3> path;
        for (int i = 0; i < 90; ++i) {
            Steps(1);
            path.push_back(body.transform().position());
            path.push_back(arm.transform().position());
        }
        EXPECT_TRUE(joint.IsHolding());
        return path;
    }
};

TEST_P(PrepareTest, AFigureMadeAheadMovesAsOneMadeOnTheSpot) {
    const std::vector<Vector3> ahead = Play(true, GetParam());
    const std::vector<Vector3> fresh = Play(false, GetParam());
    ASSERT_EQ(ahead.size(), fresh.size());
    EXPECT_LT(fresh.back().y, fresh.front().y - 0.5f) << "it fell";
    for (size_t i = 0; i < ahead.size(); ++i) ASSERT_EQ(ahead[i], fresh[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, PrepareTest, ::testing::Values(PrepareCase{1, false}, PrepareCase{2, false},
                                                               PrepareCase{1, true}));

}  // namespace
}  // namespace physics_test

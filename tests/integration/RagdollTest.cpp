// A killed archer of the real templates falls as one jointed body and stays lying where it fell.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/flow/LevelManager.h"
#include "tests/support/RealGame.h"

namespace {

struct Limb {
    engine::CharacterJoint* joint;
    engine::Vector3 anchorOffset;  // from the trunk's origin, in the trunk's frame, at the death
};

// The world point where the joint sits as the limb sees it and as its trunk sees it.
engine::Vector3 OnLimb(const engine::CharacterJoint& j) { return j.transform().TransformPoint(j.anchor); }

TEST(Ragdoll, AKilledArcherFallsAsOneJointedBodyAndStaysLying) {
    RealGame game(3);
    LevelManager* level = game.WaitForLevel();
    ASSERT_NE(level, nullptr);
    level->InitMans();
    game.Step(30);
    BastionMans* crew = level->Enemy()->GetMans();
    ASSERT_NE(crew, nullptr);
    ASSERT_FALSE(crew->arrowmans.empty());
    Arrowman& man = *crew->arrowmans.front();
    const engine::Vector3 stood = man.transform().position();

    std::vector<Limb> limbs;
    for (engine::CharacterJoint* j : man.gameObject().GetComponentsInChildren<engine::CharacterJoint>()) {
        ASSERT_TRUE(j->connectedBody);
        limbs.push_back({j, j->connectedBody->transform().InverseTransformPoint(OnLimb(*j))});
        EXPECT_FALSE(j->IsHolding()) << "an animated skeleton is held by nothing";
    }
    ASSERT_GE(limbs.size(), 4u) << "hips, neck and both shoulders";

    man.Death(engine::Vector2(10, -10));  // as an arrow that kills kills
    game.Step(2);
    for (const Limb& l : limbs) EXPECT_TRUE(l.joint->IsHolding()) << l.joint->gameObject().name;

    float worstGap = 0;
    for (int f = 0; f < 60 * 6; ++f) {
        game.Step();
        for (const Limb& l : limbs) {
            const engine::Vector3 onTrunk = l.joint->connectedBody->transform().TransformPoint(l.anchorOffset);
            worstGap = std::max(worstGap, glm::length(OnLimb(*l.joint) - onTrunk));
        }
    }
    EXPECT_LT(worstGap, 0.12f) << "a limb came away from the trunk";

    // Lying still, near where it stood rather than thrown across the field, and still drawn.
    for (engine::Rigidbody* bone : man.gameObject().GetComponentsInChildren<engine::Rigidbody>()) {
        const engine::Vector3 at = bone->transform().position();
        EXPECT_LT(glm::length(bone->velocity()), 0.3f) << bone->gameObject().name << " still moves";
        EXPECT_GT(at.y, -0.5f) << bone->gameObject().name << " fell through the world";
        EXPECT_LT(glm::length(engine::Vector2(at.x - stood.x, at.z - stood.z)), 8.0f) << bone->gameObject().name;
        EXPECT_TRUE(bone->gameObject().activeInHierarchy());
    }
    int drawn = 0;
    for (engine::MeshRenderer* r : man.gameObject().GetComponentsInChildren<engine::MeshRenderer>())
        drawn += r->enabled() ? 1 : 0;
    EXPECT_GE(drawn, 5);
}

}  // namespace

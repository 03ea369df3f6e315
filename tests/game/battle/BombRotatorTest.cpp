/*
 * Checks that an enabled rotator turns its object about a randomly drawn axis by the same angle on
 * every frame, and that disabling it leaves the rotation exactly as it was.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/battle/BombRotator.h"
#include "tests/support/BattleCFixture.h"

namespace {

class BombRotatorTest : public BattleCFixture {};

TEST_F(BombRotatorTest, SpinsAboutARandomAxisOnlyWhileEnabled) {
    engine::GameObject& o = engine::Runtime::CreateObject("Bomb");
    BombRotator& spin = o.AddComponent<BombRotator>();
    game->Step();  // Start draws the axis
    EXPECT_LE(glm::length(spin.axis), 1.0f);
    EXPECT_GT(glm::length(spin.axis), 0.0f);

    const engine::Quaternion before = o.transform().localRotation();
    game->Step();
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * o.transform().localRotation()));
    // An axis of length 0.6 gives 0.6 * 100 / 60 = 1 degree a frame, so the drawn length sets the
    // speed as well as the direction.
    EXPECT_NEAR(turned, glm::length(spin.axis) * 100.0f / 60.0f, 0.05f);  // one 1/60 s frame

    spin.SetEnabled(false);
    const engine::Quaternion held = o.transform().localRotation();
    game->Step(10);
    EXPECT_EQ(o.transform().localRotation(), held);
}

}  // namespace

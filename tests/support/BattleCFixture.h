#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Math.h"
#include "tests/support/TestGame.h"

class Arrowman;
class Bastion;
class BastionMans;
class Enemy_Bastion;
class LevelManager;
class Player_Bastion;
namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

// A loaded game scene (game manager, bomb adder, camera, a level with both bastions) in which
// bomb, scenery and reinforcement tests place their own archers and buildings.
class BattleCFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LevelManager& Level();
    Player_Bastion& Player();
    Enemy_Bastion& Enemy();
    BastionMans& EnemyCrew();
    BastionMans& PlayerCrew();

    // An archer of the bastion's crew at `position` (not yet collected: call the crew's Init).
    Arrowman& AddArcher(Bastion& bastion, const engine::Vector3& position, int health);
    // A solid box with a rigid body at `position`, under `parent`.
    engine::Rigidbody& AddBox(engine::Transform* parent, const engine::Vector3& position,
                              const engine::Vector3& size, bool kinematic);

    void StepSeconds(float seconds);

    // A world point of the test area: clear of the level's ground, towers and bastions.
    static engine::Vector3 At(float x, float y, float z) {
        return engine::Vector3(60, 10, 0) + engine::Vector3(x, y, z);
    }
    static engine::Vector3 At(const engine::Vector3& p) { return At(p.x, p.y, p.z); }

    std::unique_ptr<TestGame> game;
};

/*
 * Loads a seeded game scene and offers small builders for archers and physics boxes. The accessors
 * go through `GameManager::CurrentLevel` each time, so they are usable only after SetUp has loaded
 * the level. Archers and boxes become children of scene objects but are placed in world
 * coordinates, and the crew lists are left for the test to fill.
 */
#include "tests/support/BattleCFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void BattleCFixture::SetUp() {
    // Fresh comes before the seed and the level, which would otherwise be set on a runtime about
    // to be reset.
    game = TestGame::Fresh();  // resets the runtime
    engine::Random::InitState(1234);
    game->AddLevel("BattleC");
    game->LoadGameScene();
    ASSERT_TRUE(GameManager::CurrentLevel);
}

void BattleCFixture::TearDown() {
    game.reset();
}

LevelManager& BattleCFixture::Level() {
    return *GameManager::CurrentLevel;
}
// The cast holds only while the level's player side really is a Player_Bastion; Enemy() relies on
// its own type in the same way.
Player_Bastion& BattleCFixture::Player() {
    return *dynamic_cast<Player_Bastion*>(Level().Player());
}
Enemy_Bastion& BattleCFixture::Enemy() {
    return *dynamic_cast<Enemy_Bastion*>(Level().Enemy());
}
BastionMans& BattleCFixture::EnemyCrew() {
    return *Enemy().GetMans();
}
BastionMans& BattleCFixture::PlayerCrew() {
    return *Player().GetMans();
}

Arrowman& BattleCFixture::AddArcher(Bastion& bastion, const engine::Vector3& position, int health) {
    engine::GameObject& o = engine::Runtime::CreateObject("Archer", &bastion.transform());
    ArrowmanData& data = o.AddComponent<ArrowmanData>();
    data.health = health;
    data.arrowsCount = 1;
    Arrowman& man = o.AddComponent<Arrowman>();
    // Archer and data point at each other, and both links are set by hand because Init is not
    // called here.
    man.data = &data;
    data.man = &man;
    o.transform().SetPosition(position);
    return man;
}

engine::Rigidbody& BattleCFixture::AddBox(engine::Transform* parent, const engine::Vector3& position,
                                          const engine::Vector3& size, bool kinematic) {
    engine::GameObject& o = engine::Runtime::CreateObject("Box", parent);
    // The position is set after parenting and in world space, so the parent's own offset does not
    // shift the box.
    o.transform().SetPosition(position);
    o.AddComponent<engine::BoxCollider>().size = size;
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    body.isKinematic = kinematic;
    return body;
}

void BattleCFixture::StepSeconds(float seconds) {
    engine::Runtime::StepSeconds(seconds);
}

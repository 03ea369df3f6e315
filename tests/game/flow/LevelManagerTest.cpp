/*
 * Exercises turn switching, enemy-turn counting, the reward sum and the start-up of a level, on a
 * game the fixture builds anew for each test. A typical case loads a scene, hangs counting
 * listeners on the level's events, calls NextTurn or InitMans by hand and reads the counters. The
 * level is reached through the static GameManager::CurrentLevel, so LoadGameScene has to run
 * before Level().
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {


class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("L0", {{"rewardCoins", 100}, {"camera", {{"globalCameraOffcet", {1, 2, 3}}}}});
    }
    LevelManager& Level() { return *GameManager::CurrentLevel; }
    std::unique_ptr<TestGame> game;
};

TEST_F(LevelManagerTest, ThreeTurnsEndOnTheEnemy) {
    game->LoadGameScene(1);
    LevelManager& level = Level();
    int changes = 0, playerTurns = 0;
    level.OnChangeTurn.Add(engine::Listener<>([&] { ++changes; }));
    level.OnPlayerTurn.Add(engine::Listener<>([&] { ++playerTurns; }));
    // The level opens on the player's side, so the switches go enemy, player, enemy: three
    // changes, one player turn, two enemy turns.
    for (int i = 0; i < 3; ++i) level.NextTurn();
    EXPECT_EQ(level.turn, LevelManager::Turn::Enemy);
    EXPECT_TRUE(level.Enemy()->enabled());
    EXPECT_FALSE(level.Player()->enabled());
    EXPECT_EQ(playerTurns, 1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(level.enemyTurns, 2);
    EXPECT_FALSE(level.Enemy()->IsThrowed);  // its turn has begun
}

TEST_F(LevelManagerTest, EnemyTurnsCountOnlyDuringPlay) {
    game->Config().main.startByTap = true;
    game->LoadGameScene(1);
    LevelManager& level = Level();
    level.NextTurn();
    EXPECT_EQ(level.enemyTurns, 0);  // StartWait
    level.NextTurn();
    GameManager::OnLevelEnd(false);
    level.NextTurn();
    EXPECT_EQ(level.enemyTurns, 0);  // EndWait
}

TEST_F(LevelManagerTest, FindsTheEnemyWhenTheFieldIsEmpty) {
    game->LoadGameScene(1);
    LevelManager& level = Level();
    Bastion* e = level.enemy.get();
    // Clearing the field makes Enemy() look the bastion up again; the pointer saved above shows
    // that it finds the same object.
    level.enemy = nullptr;
    EXPECT_EQ(level.Enemy(), e);
    EXPECT_NE(dynamic_cast<Enemy_Bastion*>(e), nullptr);
}

TEST_F(LevelManagerTest, RewardBonusAfterTheGameWasCompleted) {
    GameDataObject::AfterEndGame after;
    after.rewardBonus = 50;
    game->Config().afterGameOptions = &after;
    game->Saves().SetPref(Prefs::GameCompleted, PrefValue(true));
    // The bonus options and the completed flag are in place before the load. The level's 100 coins
    // and the bonus of 50 give 150, and a multiply of 0.5 turns that into 75.
    game->LoadGameScene(1);
    EXPECT_FLOAT_EQ(Level().rewardCoins, 150);
    Level().multiply = 0.5f;
    EXPECT_EQ(Level().RewardCoins(), 75);
    // The options live on this test's stack, so the config must let go of them before they end.
    game->Config().afterGameOptions = nullptr;
}

TEST_F(LevelManagerTest, CreationHandsTheCameraOffsetAndStartInitialisesThePlayer) {
    game->LoadGameScene(0);
    CameraFollow* follow = engine::Runtime::FindObjectOfType<CameraFollow>();
    EXPECT_EQ(follow->globalOffcet, engine::Vector3(1, 2, 3));
    int changes = 0;
    Level().OnChangeTurn.Add(engine::Listener<>([&] { ++changes; }));
    EXPECT_TRUE(Level().Player()->IsThrowed);
    // After a load with 0 the level start has not run yet; this step runs it and begins the
    // player's turn.
    game->Step();
    EXPECT_FALSE(Level().Player()->IsThrowed);  // the player's turn began at the level start
    EXPECT_EQ(changes, 1);
    int found = 0;
    Level().Player()->GetMans()->OnFindMans.Add(engine::Listener<>([&] { ++found; }));
    Level().Enemy()->GetMans()->OnFindMans.Add(engine::Listener<>([&] { ++found; }));
    // Called by hand, InitMans announces the found men once per side and one more turn change,
    // hence 1 becomes 2.
    Level().InitMans();
    EXPECT_EQ(found, 2);
    EXPECT_EQ(changes, 2);
}

}  // namespace

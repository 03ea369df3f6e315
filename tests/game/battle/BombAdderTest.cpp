/*
 * Checks how player turns charge the bomb and when a full charge becomes a bomb in BombsCount.
 * Each counted turn adds 1/stepsCount to a charge that stops at 1, and a bomb is given on reaching
 * it if none is held. RemoveBullet takes the bomb and empties the charge. BombsCount and GameStage
 * are static, so they are shared beyond a single BombAdder.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/battle/BombAdder.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "tests/support/BattleCFixture.h"

namespace {

class BombAdderTest : public BattleCFixture {
protected:
    void SetUp() override {
        BattleCFixture::SetUp();
        ASSERT_TRUE(BombAdder::Instance);
        ASSERT_TRUE(CameraFollow::Instance);
        // Turns charge only in this camera mode, so without this line the charging tests would
        // stay at 0.
        CameraFollow::Instance->cameraMode = CameraMode::Player;  // the battle has begun
    }
    BombAdder& Adder() { return *BombAdder::Instance; }
    // One enemy turn and back: the player's turn start raises OnPlayerTurn.
    void PlayerTurn() {
        Level().NextTurn();
        Level().NextTurn();
    }
};

// One row of the table: after this many player turns at this stepsCount, the bombs held and the
// charge shown. The row with 3 steps and 6 turns expects one bomb, since further turns add nothing
// while a bomb is held.
struct ChargeCase {
    int stepsCount;
    int turns;
    int bombs;
    float charge;
};

class BombChargeTest : public BombAdderTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(BombChargeTest, FullChargeGivesOneBombAtTheCountedTurn) {
    const ChargeCase& c = GetParam();
    Adder().stepsCount = c.stepsCount;
    for (int i = 0; i < c.turns; ++i) PlayerTurn();
    EXPECT_EQ(BombAdder::BombsCount, c.bombs);
    // Compared with a tolerance because the charge is a sum of float fractions such as 1/3.
    EXPECT_NEAR(Adder().GetTime(), c.charge, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, BombChargeTest,
                         ::testing::Values(ChargeCase{3, 1, 0, 1.0f / 3}, ChargeCase{3, 2, 0, 2.0f / 3},
                                           ChargeCase{3, 3, 1, 1}, ChargeCase{3, 6, 1, 1},
                                           ChargeCase{1, 1, 1, 1},
                                           // 1/12 summed twelve times falls short of 1 in floats
                                           ChargeCase{12, 11, 0, 11.0f / 12}, ChargeCase{12, 12, 1, 1},
                                           ChargeCase{19, 19, 1, 1}));

TEST_F(BombAdderTest, TurnsOutsideTheBattleDoNotCharge) {
    // One counted turn would fill the charge, so a turn wrongly counted shows up at once.
    Adder().stepsCount = 1;
    CameraFollow::Instance->cameraMode = CameraMode::Merge;
    PlayerTurn();
    EXPECT_EQ(Adder().GetTime(), 0);
    CameraFollow::Instance->cameraMode = CameraMode::Player;
    // The camera mode is right again here, so only the stage holds the charge back; both
    // conditions must be met for a turn to count.
    GameManager::GameStage = GameStage::EndWait;
    PlayerTurn();
    EXPECT_EQ(Adder().GetTime(), 0);
    EXPECT_EQ(BombAdder::BombsCount, 0);
    GameManager::GameStage = GameStage::Game;
    PlayerTurn();
    EXPECT_EQ(BombAdder::BombsCount, 1);
}

TEST_F(BombAdderTest, UsingTheBombEmptiesTheChargeAndTheNextFullChargeGivesAnother) {
    Adder().stepsCount = 2;
    PlayerTurn();
    PlayerTurn();
    ASSERT_EQ(BombAdder::BombsCount, 1);
    // Charge and bomb have to go together: with the charge left at 1, the next turn could give a
    // bomb straight away instead of after two turns.
    Adder().RemoveBullet();
    EXPECT_EQ(BombAdder::BombsCount, 0);
    EXPECT_EQ(Adder().GetTime(), 0);
    PlayerTurn();
    EXPECT_EQ(BombAdder::BombsCount, 0);
    PlayerTurn();
    EXPECT_EQ(BombAdder::BombsCount, 1);
}

TEST_F(BombAdderTest, AddShotNeedsAFullChargeAndNoBombHeld) {
    Adder().time = 0.5f;
    Adder().AddShot();
    EXPECT_EQ(BombAdder::BombsCount, 0);
    Adder().time = 1;
    Adder().AddShot();
    // The charge is still 1 on this second call, so only the bomb already held prevents another.
    Adder().AddShot();
    EXPECT_EQ(BombAdder::BombsCount, 1);
}

TEST_F(BombAdderTest, TutorialBulletsStackAndRemovalNeverGoesNegative) {
    // Unlike AddShot, this needs no charge and ignores a bomb already held: it fills the charge to
    // 1 and adds a bomb on each call.
    Adder().AddBullet();
    Adder().AddBullet();
    EXPECT_EQ(BombAdder::BombsCount, 2);
    EXPECT_EQ(Adder().GetTime(), 1);
    Adder().RemoveBullet();
    Adder().RemoveBullet();
    // One removal more than there are bombs; the count must stay at 0.
    Adder().RemoveBullet();
    EXPECT_EQ(BombAdder::BombsCount, 0);
}

TEST_F(BombAdderTest, InitClearsBombsAndListensOnce) {
    Adder().stepsCount = 2;
    BombAdder::BombsCount = 3;
    Adder().Init();
    // A second subscription to the turn event would add 1/2 twice, giving a full charge and a bomb
    // after one turn.
    Adder().Init();
    EXPECT_EQ(BombAdder::BombsCount, 0);
    PlayerTurn();
    EXPECT_NEAR(Adder().GetTime(), 0.5f, 1e-6f);  // counted once despite two Init calls
}

TEST_F(BombAdderTest, ZeroStepsCountIsLoggedAndChargesInOneTurn) {
    Adder().stepsCount = 0;
    // Created before the turn, since the warning is logged while the turn is being counted.
    engine::LogCapture log;
    PlayerTurn();
    EXPECT_EQ(BombAdder::BombsCount, 1);
    EXPECT_EQ(Adder().GetTime(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "BombAdder: stepsCount 0 is not positive; using 1"));
}

}  // namespace

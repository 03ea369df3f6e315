/*
 * Sends waves of archers to the enemy bastion on set enemy turns and checks who joins the crew,
 * when and with what health. CheckReinforce compares each wave's turn with the level's enemyTurns,
 * brings in those that match and marks them ended. A wave can be built at that moment, or ahead of
 * time by StockPool, in which case it sleeps outside the bastion until its turn. Most tests set
 * enemyTurns by hand and call the check directly; one wires it to the level's turn event instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Reinforce.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "tests/support/BattleCFixture.h"

namespace {

// Waves of two archers of health 5; the enemy bastion halves health.
class ReinforceTest : public BattleCFixture {
protected:
    void SetUp() override {
        BattleCFixture::SetUp();
        // The builder runs for every wave made from the template, so two waves of the same turn
        // get separate archers.
        wave = &engine::Templates::Register(
            {"Wave", {}, [](const engine::Template&) -> engine::GameObject& {
                 engine::GameObject& root = engine::Runtime::CreateObject("Wave");
                 ReinforceData& data = root.AddComponent<ReinforceData>();
                 data.demoAnimator = &root.AddComponent<engine::Animator>();
                 for (int i = 0; i < 2; ++i) {
                     engine::GameObject& o = engine::Runtime::CreateObject("Rider", &root.transform());
                     o.AddComponent<ArrowmanData>().health = 5;
                     Arrowman& man = o.AddComponent<Arrowman>();
                     // A rider must not initialise itself: that waits until the wave has joined
                     // the bastion, whose divider is applied to its health.
                     man.autoInit = false;
                     data.arrowmans.emplace_back(&man);
                 }
                 return root;
             }});
        persons = &engine::Runtime::CreateObject("Persons", &Enemy().transform());
        Enemy().persons = &persons->transform();
        Enemy().heathDevider = 2;
        // One archer is there from the start, so a wave's riders sit in the crew from index 1 and
        // a single wave brings the size to 3.
        AddArcher(Enemy(), At(10, 0, 0), 4);
        EnemyCrew().Init();

        // Made under the level, not the bastion, so that the move in Start can be seen.
        engine::GameObject& o = engine::Runtime::CreateObject("Reinforce", &Level().transform());
        reinforce = &o.AddComponent<Reinforce>();
    }
    void AddWave(int turn, float speed = 1) {
        reinforce->reinforces.push_back(ReinforceOption{wave, turn, speed, false});
    }
    // Finds active waves only, so one that was built ahead and still sleeps doesn't count as
    // having come.
    std::vector<ReinforceData*> Waves() const {
        return reinforce->gameObject().GetComponentsInChildren<ReinforceData>();
    }

    const engine::Template* wave = nullptr;
    engine::GameObject* persons = nullptr;
    Reinforce* reinforce = nullptr;
};

TEST_F(ReinforceTest, StartMovesItUnderTheEnemysPeople) {
    game->Step();
    EXPECT_EQ(reinforce->transform().parent(), &persons->transform());
}

TEST_F(ReinforceTest, WaveJoinsTheCrewInitialisedWithDividedHealth) {
    AddWave(2, 1.5f);
    game->Step();
    // One turn early: the wave is set for 2, so nothing may appear yet.
    Level().enemyTurns = 1;
    reinforce->CheckReinforce();
    EXPECT_TRUE(Waves().empty());

    Level().enemyTurns = 2;
    reinforce->CheckReinforce();
    ASSERT_EQ(Waves().size(), 1u);
    ReinforceData& data = *Waves()[0];
    EXPECT_FLOAT_EQ(data.demoAnimator->speed, 1.5f);
    ASSERT_EQ(EnemyCrew().arrowmans.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        Arrowman& man = *data.arrowmans[static_cast<size_t>(i)];
        EXPECT_EQ(EnemyCrew().arrowmans[static_cast<size_t>(i) + 1].get(), &man);
        EXPECT_TRUE(man.inited);
        EXPECT_EQ(man.GetMans(), &EnemyCrew());
        EXPECT_EQ(man.GetData()->health, 2);  // 5 / 2 = 2.5, halves to even
    }
    EXPECT_TRUE(reinforce->reinforces[0].isEnded);
}

TEST_F(ReinforceTest, AWaveBuiltWithTheLevelSleepsUntilItsTurnAndComesAsANewOneWould) {
    AddWave(1, 1.5f);
    game->Step();
    Level().StockPool();  // the level's load: the wave is built ahead, off
    std::vector<Arrowman*> waiting;
    reinforce->WaitingArchers(waiting);
    ASSERT_EQ(waiting.size(), 2u);
    for (Arrowman* man : waiting) {
        EXPECT_FALSE(man->gameObject().activeInHierarchy());
        EXPECT_FALSE(man->GetData()) << "asleep: its Awake has not run";
        // Passing true searches through inactive objects too, so a miss here means the archer
        // really has no bastion above it.
        EXPECT_FALSE(man->GetComponentInParent<Enemy_Bastion>(true)) << "not the bastion's until it comes";
    }
    // Gathering the crew again must not pick up the sleepers, so its size stays at 1.
    EnemyCrew().Init();
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
    EXPECT_TRUE(Waves().empty());

    // Counted before the turn, so an equal number afterwards shows that the sleeping wave was
    // woken and no second one built.
    const size_t objects = engine::Runtime::ObjectCount();
    Level().enemyTurns = 1;
    reinforce->CheckReinforce();
    EXPECT_EQ(engine::Runtime::ObjectCount(), objects) << "the turn builds nothing";
    ASSERT_EQ(Waves().size(), 1u);
    ReinforceData& data = *Waves()[0];
    EXPECT_FLOAT_EQ(data.demoAnimator->speed, 1.5f);
    ASSERT_EQ(EnemyCrew().arrowmans.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        Arrowman& man = *data.arrowmans[i];
        // The same objects that were waiting, in the same order, now fight in the crew.
        EXPECT_EQ(&man, waiting[i]);
        EXPECT_TRUE(man.gameObject().activeInHierarchy());
        EXPECT_EQ(EnemyCrew().arrowmans[i + 1].get(), &man);
        EXPECT_TRUE(man.inited);
        EXPECT_EQ(man.GetMans(), &EnemyCrew());
        ASSERT_TRUE(man.GetData());
        EXPECT_EQ(man.GetData()->health, 2);
    }
    // The list is used again, so it is emptied first and anything in it afterwards would be an
    // archer still waiting.
    waiting.clear();
    reinforce->WaitingArchers(waiting);
    EXPECT_TRUE(waiting.empty());
}

TEST_F(ReinforceTest, WavesOfTheSameTurnBothComeAndOnlyOnce) {
    AddWave(1);
    AddWave(1);
    AddWave(3);
    game->Step();
    Level().enemyTurns = 1;
    reinforce->CheckReinforce();
    reinforce->CheckReinforce();
    EXPECT_EQ(Waves().size(), 2u);
    // Two waves of two join the one archer already there: 1 + 2 * 2 = 5. The second check adds
    // nothing, and the wave for turn 3 stays out.
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 5u);
}

TEST_F(ReinforceTest, LockedBastionGetsNoWaveAndAMissedTurnNeverComes) {
    AddWave(1);
    AddWave(2);
    game->Step();
    Enemy().Locker(true);
    Level().enemyTurns = 1;
    reinforce->CheckReinforce();
    EXPECT_TRUE(Waves().empty());
    Enemy().Locker(false);
    Level().enemyTurns = 2;
    reinforce->CheckReinforce();
    EXPECT_EQ(Waves().size(), 1u);
    // The turn has to match exactly. Wave 1 was due while the bastion was locked, so at turn 2 it
    // is passed over and never marked as ended.
    EXPECT_FALSE(reinforce->reinforces[0].isEnded);
    EXPECT_TRUE(reinforce->reinforces[1].isEnded);
}

TEST_F(ReinforceTest, WiredToTurnChangesTheWaveComesAtItsEnemyTurn) {
    AddWave(2);
    game->Step();
    // The level has to raise enemyTurns before it runs this event, or the check would compare
    // against the previous turn.
    Level().OnChangeTurn.Add(engine::Bind(reinforce, &Reinforce::CheckReinforce));
    Level().NextTurn();  // enemy turn 1
    Level().NextTurn();
    EXPECT_TRUE(Waves().empty());
    Level().NextTurn();  // enemy turn 2
    EXPECT_EQ(Level().enemyTurns, 2);
    EXPECT_EQ(Waves().size(), 1u);
    // The player's turn that follows still has enemyTurns at 2, so the check matches the wave
    // again and only its ended mark keeps it from coming twice.
    Level().NextTurn();
    Level().NextTurn();
    EXPECT_EQ(Waves().size(), 1u);
}

TEST_F(ReinforceTest, WaveWithoutTemplateIsLoggedAndSkipped) {
    // Turn 0 matches the counter's starting value, so the check reaches this wave without a turn
    // passing.
    reinforce->reinforces.push_back(ReinforceOption{nullptr, 0, 1, false});
    game->Step();
    engine::LogCapture log;
    reinforce->CheckReinforce();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Reinforce: a wave for enemy turn 0 has no template"));
    // Marked as ended although nothing came, so later checks skip it.
    EXPECT_TRUE(reinforce->reinforces[0].isEnded);
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
}

}  // namespace

/*
 * Checks the enemy bastion's turn from plan to shot, the win when its last archer falls, and the
 * bonus it gets once the game has been completed. Init draws nextForce as a hit or a miss; during
 * the turn currentForce glides towards it, and the bastion fires when the aim has settled and at
 * least a second has gone by. Most tests start the turn through the level and then set
 * currentForce by hand, which fixes how far the aim has to travel. The bonus tests use a fixture
 * of their own, with one archer whose data and arrow display show what was changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/DisplayArrows.h"
#include "game/battle/EnemyEndBonus.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/ManAnimation.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/BattleFixture.h"

namespace {

// Where a planned force would land. Other means it fell in none of the known ranges, which fails
// the plan test.
enum class Plan { Hit, Short, Long, Other };

class EnemyTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The two miss ranges are kept apart from the hit range in x, so x alone tells the plans
        // apart. In y they overlap, since a miss spans 2 to 4 and a hit 3 to 9.
        Miss& m = Enemy().missings;
        m.MinMissingMinRange = {-10, 2};
        m.MinMissingMaxRange = {-8, 4};
        m.MaxMissingMinRange = {-60, 2};
        m.MaxMissingMaxRange = {-50, 4};
        AddArcher(Enemy(), 0, 0);
        AddArcher(Player(), 0, 0);
        // The crews are looked up after both archers exist, so that each side has someone to aim,
        // shoot or die.
        FindCrews();
    }
    Plan PlanOf(engine::Vector2 f) const {
        if (f.x >= -35 && f.x <= -25 && f.y >= 3 && f.y <= 9) return Plan::Hit;
        if (f.x >= -10 && f.x <= -8 && f.y >= 2 && f.y <= 4) return Plan::Short;
        if (f.x >= -60 && f.x <= -50 && f.y >= 2 && f.y <= 4) return Plan::Long;
        return Plan::Other;
    }
    bool Fired() { return Enemy().IsThrowed; }
    // The enemy's turn, as the level hands it over.
    void EnemyTurn() { Level().NextTurn(); }
};

struct PlanCase {
    int missingCount;
    // Works as the chance of a miss in percent: 0 hits whenever no miss is forced, and 100 misses
    // every turn.
    int hitChange;
    std::vector<bool> misses;  // per turn
    int missingCountAfter;
};

class EnemyPlanTest : public EnemyTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(EnemyPlanTest, ForcedMissesComeFirstThenTheChanceRolls) {
    const PlanCase& c = GetParam();
    Enemy().options.missingCount = c.missingCount;
    Enemy().options.hitChange = c.hitChange;
    bool sawShort = false, sawLong = false;
    for (size_t turn = 0; turn < c.misses.size(); ++turn) {
        Enemy().Init();
        const Plan plan = PlanOf(Enemy().nextForce);
        ASSERT_NE(plan, Plan::Other) << turn;
        EXPECT_EQ(plan != Plan::Hit, c.misses[turn]) << turn;
        sawShort = sawShort || plan == Plan::Short;
        sawLong = sawLong || plan == Plan::Long;
    }
    EXPECT_EQ(Enemy().options.missingCount, c.missingCountAfter);
    // Only rows that are bound to miss ask for both kinds; a row of hits would set neither flag.
    if (c.hitChange == 100) {
        EXPECT_TRUE(sawShort);
        EXPECT_TRUE(sawLong);
    }
}

// Each miss takes one off the counter, whether it was forced or rolled, and a hit leaves it alone.
// So 2 with chance 0 gives two misses and stops at 0, twelve rolled misses take 0 to -12, and 1
// with chance 100 ends at 1 - 3 = -2.
INSTANTIATE_TEST_SUITE_P(Table, EnemyPlanTest,
                         ::testing::Values(PlanCase{2, 0, {true, true, false, false}, 0},
                                           PlanCase{0, 0, {false, false, false, false, false}, 0},
                                           PlanCase{0, 100, std::vector<bool>(12, true),
                                                    -12},  // never below zero enough to matter
                                           PlanCase{1, 100, {true, true, true}, -2}));

TEST_F(EnemyTest, NeverFiresSoonerThanASecondEvenWhenAlreadyOnTarget) {
    int aims = 0, shots = 0;
    EnemyCrew().OnStartAim.Add(engine::Listener<>([&] { ++aims; }));
    EnemyCrew().OnShoot.Add(engine::Listener<>([&] { ++shots; }));
    EnemyTurn();
    // With no distance left to glide, the one-second minimum is all that holds the shot back:
    // nothing at 0.95 s, fired by 1.05 s.
    Enemy().currentForce = Enemy().nextForce;
    engine::Runtime::StepSeconds(0.95f);
    EXPECT_FALSE(Fired());
    EXPECT_EQ(aims, 1);
    EXPECT_TRUE(Enemy().AimStarts);
    engine::Runtime::StepSeconds(0.1f);
    EXPECT_TRUE(Fired());
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(Enemy().AimStarts);
    EXPECT_FLOAT_EQ(Enemy().time, 0);
    EXPECT_TRUE(EnemyCrew().arrow);
    engine::Runtime::StepSeconds(1);
    EXPECT_EQ(shots, 1);  // once per turn
}

TEST_F(EnemyTest, TheAimGlidesFromTheLastForceAndFiresOnceSettled) {
    Enemy().options.hitChange = 0;
    EnemyTurn();
    // Set after the turn has begun, with a hit as the target, so the aim has a distance of roughly
    // 25 to 36 to cover. The second is over at 1.2 s, yet a gap above 0.1 still keeps the bastion
    // from firing.
    Enemy().currentForce = engine::Vector2(0, 0);
    engine::Runtime::StepSeconds(1.2f);
    EXPECT_FALSE(Fired());
    const engine::Vector2 partway = Enemy().currentForce;
    EXPECT_GT(glm::distance(partway, Enemy().nextForce), 0.1f);
    EXPECT_LT(glm::distance(partway, Enemy().nextForce), 1.0f);
    engine::Runtime::StepSeconds(0.6f);
    EXPECT_TRUE(Fired());
    EXPECT_LT(glm::distance(Enemy().currentForce, Enemy().nextForce), 0.1f);
}

TEST_F(EnemyTest, ALockedBastionHoldsItsAimAndResumesWhenUnlocked) {
    EnemyTurn();
    Enemy().currentForce = engine::Vector2(0, 0);
    engine::Runtime::StepSeconds(0.3f);
    Enemy().Locker(true);
    const engine::Vector2 held = Enemy().currentForce;
    const float heldTime = Enemy().time;
    // Three seconds would be ample for a shot, so an unchanged force and clock show that the lock
    // stops both the glide and the timer.
    engine::Runtime::StepSeconds(3);
    EXPECT_EQ(Enemy().currentForce, held);
    EXPECT_FLOAT_EQ(Enemy().time, heldTime);
    EXPECT_FALSE(Fired());
    Enemy().Locker(false);
    engine::Runtime::StepSeconds(3);
    EXPECT_TRUE(Fired());
}

TEST_F(EnemyTest, TheLastEnemyDeathWinsAndTheTurnStartRepeatsItHarmlessly) {
    Arrowman& winner = *PlayerCrew().arrowmans.front();
    engine::Animator& animator = winner.gameObject().AddComponent<engine::Animator>();
    // The fixture's archer gets an animator here because the dance is read from its layer 5.
    winner.gameObject().AddComponent<ManAnimation>().animator = &animator;
    // Capturing has to begin before the death, which is what writes the line counted below.
    engine::LogCapture log;
    Arrowman& last = *EnemyCrew().arrowmans.front();
    last.Death();
    EXPECT_TRUE(ui->winStarted);
    engine::Runtime::StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(5), 1);  // the winners dance
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Win Event exec"), 1);
    // Init with no archers left reaches the win check again; the count staying at 1 shows that the
    // event isn't run twice.
    Enemy().Init();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Win Event exec"), 1);
}

TEST_F(EnemyTest, AnEnemyWithArchersLeftDoesNotWin) {
    Enemy().Init();
    EXPECT_FALSE(ui->winStarted);
}

// The bonus arrives in two parts: the miss options and the skin change inside BonusAdd, while
// health and arrows wait until the crew is found.
class EnemyBonusTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        after.arrowBonus = 1;
        after.heathBonus = 2.5f;  // 3 + 2.5 = 5.5 -> 6
        after.missPercent = 10;
        after.missCount = 2;
        after.skin = engine::Color{0, 1, 0, 1};
        game->Config().afterGameOptions = &after;
        man = &AddArcher(Enemy(), 0, 0, {.health = 3, .arrows = 2});
        engine::GameObject& shown = engine::Runtime::CreateObject("ShownArrows", &man->transform());
        shownRenderer = &shown.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder);
        shown.AddComponent<DisplayArrows>();
        bonus = &Enemy().gameObject().AddComponent<EnemyEndBonus>();
    }
    void TearDown() override {
        // The config holds a bare pointer to a member of this fixture, so it is cleared before the
        // base tears the game down.
        game->Config().afterGameOptions = nullptr;
        BattleFixture::TearDown();
    }
    GameDataObject::AfterEndGame after;
    Arrowman* man = nullptr;
    engine::MeshRenderer* shownRenderer = nullptr;
    EnemyEndBonus* bonus = nullptr;
};

TEST_F(EnemyBonusTest, AfterTheGameWasCompletedEnemiesGrowStrongerButMissMore) {
    game->Saves().SetPref(Prefs::GameCompleted, PrefValue(true));
    bonus->BonusAdd();
    // The enemy starts from 50 and 0, as the next test shows, so the bonus gives 50 + 10 = 60 and
    // 0 + 2 = 2.
    EXPECT_EQ(Enemy().options.hitChange, 60);
    EXPECT_EQ(Enemy().options.missingCount, 2);
    EXPECT_EQ(shownRenderer->material()->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(man->GetData()->health, 3);  // only once the crew is found
    FindCrews();
    EXPECT_EQ(man->GetData()->health, 6);
    EXPECT_EQ(man->GetData()->arrowsCount, 3);
}

TEST_F(EnemyBonusTest, BeforeThatNothingChanges) {
    bonus->BonusAdd();
    // The crew is looked up here too, or the archer's part of the bonus would have had no chance
    // to show.
    FindCrews();
    EXPECT_EQ(Enemy().options.hitChange, 50);
    EXPECT_EQ(Enemy().options.missingCount, 0);
    EXPECT_EQ(man->GetData()->health, 3);
    EXPECT_EQ(man->GetData()->arrowsCount, 2);
    EXPECT_EQ(shownRenderer->material()->color, engine::Color::White());
}

}  // namespace

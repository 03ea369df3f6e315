/*
 * Builds small crews of archers, fires volleys with AllThrowArrowsStart and inspects the recorded
 * throws. FindCrews has to run after the archers are added, since it fills each crew's list and
 * prepares their data. Every archer's burst throws its first arrow inside the call and the rest as
 * time is stepped. The tests pin down arrow counts, the choice between aimed, repeated and free
 * shots, the holders arrows hang from, the camera's target and the moment the turn passes. Random
 * choices are forced through the crew's chance fields, or sampled under a fixed seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SelectedBullet.h"
#include "game/battle/Trajectory.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/BattleFixture.h"

namespace {

// The launch force handed to volleys. Accuracy depends on the player's pull, which AimPlayer sets
// separately, so one force serves every pull tested.
const engine::Vector2 kForce(10, 10);

class CrewTest : public BattleFixture {};

TEST_F(CrewTest, FindsActiveArchersInOrderWithDividedHealth) {
    // Health is divided and rounded with ties going to the even number: 5 / 2 = 2.5 becomes 2,
    // while 7 / 2 = 3.5 becomes 4. For the third archer 1 / 2 would round to 0 and is raised to 1,
    // so that nobody starts dead.
    Player().heathDevider = 2;
    Arrowman& a = AddArcher(Player(), -1, 0, {.health = 5});  // 2.5 -> 2
    Arrowman& b = AddArcher(Player(), 0, 1, {.health = 7});   // 3.5 -> 4
    // An inactive archer is skipped and leaves no gap, so the next one takes index 2.
    AddArcher(Player(), 1, 2).gameObject().SetActive(false);
    Arrowman& c = AddArcher(Player(), 2, 3, {.health = 1});  // 0.5 -> at least 1
    int found = 0;
    PlayerCrew().OnFindMans.Add(engine::Listener<>([&] { ++found; }));

    FindCrews();

    ASSERT_EQ(PlayerCrew().arrowmans.size(), 3u);
    EXPECT_EQ(PlayerCrew().arrowmans[0].get(), &a);
    EXPECT_EQ(PlayerCrew().arrowmans[1].get(), &b);
    EXPECT_EQ(PlayerCrew().arrowmans[2].get(), &c);
    EXPECT_EQ(a.GetData()->health, 2);
    EXPECT_EQ(b.GetData()->health, 4);
    EXPECT_EQ(c.GetData()->health, 1);
    EXPECT_EQ(found, 1);
}

TEST_F(CrewTest, EnemyArchersAreInitialisedEvenWithoutAutoInit) {
    Arrowman& mine = AddArcher(Player(), 0, 0);
    Arrowman& theirs = AddArcher(Enemy(), 0, 0);
    // With autoInit off on both sides, only the enemy's crew still initialises its archer; the
    // player's has to be initialised by someone else.
    mine.autoInit = false;
    theirs.autoInit = false;
    FindCrews();
    EXPECT_FALSE(mine.inited);
    EXPECT_TRUE(theirs.inited);
    EXPECT_EQ(theirs.GetMans(), &EnemyCrew());
}

// One row per rounding case. The count is arrows / devider rounded up, with a minimum of 1: 5 / 2
// = 2.5 gives 3, 1 / 4 gives 1, and an archer with 0 arrows still throws one. A devider of 0
// leaves the count undivided, as in the last row.
struct CountCase {
    int arrows;
    float devider;
    int expected;
};

class CrewArrowCountTest : public BattleFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CrewArrowCountTest, ThrowsArrowsDividedRoundedUpAndAtLeastOne) {
    const CountCase& c = GetParam();
    Player().arrowDevider = c.devider;
    AddArcher(Player(), 0, 0, {.arrows = c.arrows});
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    // Recording has to begin before the volley, because the first arrows leave inside the
    // AllThrowArrowsStart call.
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    engine::Runtime::StepSeconds(2);
    EXPECT_EQ(static_cast<int>(throws->size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CrewArrowCountTest,
                         ::testing::Values(CountCase{0, 1, 1}, CountCase{4, 1, 4}, CountCase{3, 2, 2},
                                           CountCase{5, 2, 3}, CountCase{1, 4, 1}, CountCase{2, 0, 2}));

TEST_F(CrewTest, AimedShotsClaimDistinctTargets) {
    for (float x : {-1.0f, 0.0f, 1.0f}) AddArcher(Player(), x, 0);
    for (float z : {-2.0f, 0.0f, 2.0f}) AddArcher(Enemy(), 0, z);
    FindCrews();
    PlayerCrew().overrideRandomArrow = 1;  // no wild shots
    PlayerCrew().arrowRandomOffcet = 1;    // no repeat shots
    AimPlayer(true);
    auto throws = RecordThrows(PlayerCrew());

    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());

    ASSERT_EQ(throws->size(), 3u);  // each burst throws its first arrow inside the call
    std::vector<float> depths;
    for (size_t i = 0; i < throws->size(); ++i) depths.push_back((*throws)[i].targetZ);
    // Which archer claims which target is random, so the depths are sorted first. Three different
    // values then prove that no target was claimed twice.
    std::sort(depths.begin(), depths.end());
    EXPECT_EQ(depths, (std::vector<float>{-2, 0, 2}));
}

// The pull is a screen drag in which positive y is a downward one, and sloppy says whether the
// shots should scatter instead of being aimed.
struct PullCase {
    engine::Vector2 pull;
    bool sloppy;
};

class CrewPullTest : public BattleFixture, public ::testing::WithParamInterface<PullCase> {};

TEST_P(CrewPullTest, ShortOrFlatPullsScatterTheDepth) {
    AddArcher(Player(), 0, 0, {.arrows = 3});
    AddArcher(Enemy(), 0, 3);
    FindCrews();
    PlayerCrew().overrideRandomArrow = 1;
    PlayerCrew().arrowRandomOffcet = 1;
    PlayerCrew().missingRandomChange = 2;  // free shots get no spread
    // Scattered shots stay within 0.5 of the archer's depth of 0, while the only target stands at
    // 3, so the two outcomes cannot be confused.
    PlayerCrew().maxSide = 0.5f;
    AimPlayer(GetParam().pull);
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    engine::Runtime::StepSeconds(0.5f);

    ASSERT_EQ(throws->size(), 3u);
    if (GetParam().sloppy) {
        for (size_t i = 0; i < 3; ++i) EXPECT_LE(std::abs((*throws)[i].targetZ), 0.5f) << i;
    } else {
        // Only the first shot is checked, because it uses up the one target and the other two
        // become free shots.
        EXPECT_FLOAT_EQ((*throws)[0].targetZ, 3);  // aimed at the one target
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CrewPullTest,
                         ::testing::Values(PullCase{{0, 600}, false},      // full and steep
                                           PullCase{{0, 20}, true},        // too short
                                           PullCase{{600, 0}, true},       // full but flat
                                           PullCase{{600, -200}, true}));  // pushed upwards

// The bounds give the accepted number of free shots out of 100 trials.
struct DrawCase {
    bool enemySide;
    int targets;
    int minFree;
    int maxFree;
};

class CrewDrawTest : public BattleFixture, public ::testing::WithParamInterface<DrawCase> {};

// Only the enemy's index draw can give -1, which turns an aimed shot into a free one.
TEST_P(CrewDrawTest, OnlyTheEnemyDrawsAFreeShotFromTheIndex) {
    const DrawCase& c = GetParam();
    // The casts give both branches of the conditional the common type Bastion, so either side can
    // be bound as the shooter.
    Bastion& shooter = c.enemySide ? static_cast<Bastion&>(Enemy()) : Player();
    Bastion& other = c.enemySide ? static_cast<Bastion&>(Player()) : Enemy();
    AddArcher(shooter, 0, 0);
    for (int t = 0; t < c.targets; ++t) AddArcher(other, static_cast<float>(t), 3.0f + static_cast<float>(t));
    FindCrews();
    BastionMans& crew = *shooter.GetMans();
    crew.overrideRandomArrow = 1;
    crew.missingRandomChange = 2;  // a free shot lands within one unit of the thrower's depth
    AimPlayer(true);
    // A fixed seed makes the counted draws the same from run to run.
    engine::Random::InitState(77);

    int free = 0;
    // Each call is a new volley with its targets unclaimed again, and no time passes between
    // trials, so crew.arrow is the arrow thrown by that call. Targets stand at depth 3 or more and
    // free shots land within 1 of depth 0, which makes 2.5 a clear divider.
    for (int trial = 0; trial < 100; ++trial) {
        crew.AllThrowArrowsStart(kForce, *other.GetMans());
        ASSERT_TRUE(crew.arrow);
        if (crew.arrow->targetZ < 2.5f) ++free;
    }
    // The enemy draws among its targets plus one extra outcome, -1. One target gives 1 in 2, or 50
    // expected free shots with a standard deviation of 5; three give 1 in 4, or 25 with about 4.3.
    // The bounds allow three deviations either way. The player must never draw one.
    EXPECT_GE(free, c.minFree);
    EXPECT_LE(free, c.maxFree);
}

INSTANTIATE_TEST_SUITE_P(Table, CrewDrawTest,
                         ::testing::Values(DrawCase{false, 1, 0, 0}, DrawCase{false, 3, 0, 0},
                                           DrawCase{true, 1, 35, 65},    // 1 in 2
                                           DrawCase{true, 3, 12, 38}));  // 1 in 4

TEST_F(CrewTest, WithTargetsUsedUpFreeShotsLandNearAnEarlierTarget) {
    AddArcher(Player(), 0, 0, {.arrows = 3});
    AddArcher(Enemy(), 0, 3);
    FindCrews();
    PlayerCrew().overrideRandomArrow = 1;
    PlayerCrew().missingRandomChange = 0;  // free shots aim near some archer
    AimPlayer(true);
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    engine::Runtime::StepSeconds(0.5f);

    ASSERT_EQ(throws->size(), 3u);
    EXPECT_FLOAT_EQ((*throws)[0].targetZ, 3);
    // The first arrow took the only target, so the remaining two are free shots. They land within
    // half a unit of that archer's depth of 3.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GE((*throws)[i].targetZ, 2.5f) << i;
        EXPECT_LE((*throws)[i].targetZ, 3.5f) << i;
    }
}

TEST_F(CrewTest, WithNoTargetsAtAllFreeShotsLandNearTheOwnCrew) {
    AddArcher(Player(), 0, -2, {.arrows = 2});
    FindCrews();
    PlayerCrew().overrideRandomArrow = 1;
    PlayerCrew().missingRandomChange = 0;
    AimPlayer(true);
    auto throws = RecordThrows(PlayerCrew());
    // The enemy crew is empty, so there is no target to claim and no enemy archer to aim near. The
    // free shots fall back on the thrower's own crew at depth -2, again within half a unit.
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    engine::Runtime::StepSeconds(0.5f);

    ASSERT_EQ(throws->size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE((*throws)[i].targetZ, -2.5f) << i;
        EXPECT_LE((*throws)[i].targetZ, -1.5f) << i;
    }
}

TEST_F(CrewTest, RepeatShotsReturnToEarlierTargetsWhileManyRemain) {
    AddArcher(Player(), 0, 0, {.arrows = 6});
    // Depths run from -3.5 to 3.5 in whole steps, so each target has its own depth and a throw can
    // be matched to it by exact comparison.
    for (int t = 0; t < 8; ++t) AddArcher(Enemy(), 0, static_cast<float>(t) - 3.5f);
    FindCrews();
    PlayerCrew().overrideRandomArrow = 1;
    PlayerCrew().arrowRandomOffcet = 0;  // a repeat whenever two targets were shot at
    AimPlayer(true);
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    engine::Runtime::StepSeconds(1);

    ASSERT_EQ(throws->size(), 6u);
    const float first = (*throws)[0].targetZ;
    const float second = (*throws)[1].targetZ;
    EXPECT_NE(first, second);
    // The first two shots must claim different targets, since a repeat needs two earlier ones to
    // choose from. From the third on, every shot returns to one of them although six targets are
    // still untouched.
    for (size_t i = 2; i < 6; ++i) {
        const float z = (*throws)[i].targetZ;
        EXPECT_TRUE(z == first || z == second) << i << ": " << z;
    }
}

TEST_F(CrewTest, BombVolleyCountsOneBombUseAndThrowsBombsCount) {
    for (float x : {-1.0f, 0.0f, 1.0f}) AddArcher(Player(), x, 0, {.arrows = 5, .bombs = 2});
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    // Bullet 1 is the bomb, so each archer's burst takes its length from bombs instead of arrows:
    // 3 * 2 = 6 throws, not 3 * 5 = 15.
    PlayerSelector().SetBullet(1);
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    engine::Runtime::StepSeconds(1);

    // The saved counter goes up once for the volley, not once per archer or per bomb.
    EXPECT_EQ(game->Saves().GetPref(Prefs::BombUseCount).AsInt(), 1);
    ASSERT_EQ(throws->size(), 6u);
    for (size_t i = 0; i < throws->size(); ++i) {
        EXPECT_EQ(throws->ids[i], 1);
        EXPECT_EQ((*throws)[i].gameObject().name, "BattleBomb");
    }
}

TEST_F(CrewTest, EachThrowIsHeldSteeredAndAnnounced) {
    AddArcher(Player(), 0, 0);
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    PlayerCrew().arrowSpeedSide = 7;
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());

    ASSERT_EQ(throws->size(), 1u);
    Arrow& a = (*throws)[0];
    EXPECT_EQ(throws->ids[0], 0);
    EXPECT_FLOAT_EQ(a.sideSpeed, 7);
    ASSERT_NE(a.transform().parent(), nullptr);
    EXPECT_EQ(a.transform().parent()->gameObject().name, "ShootHolder");
    EXPECT_EQ(PlayerCrew().arrow.get(), &a);
    EXPECT_EQ(a.gameObject().layer, playerArrowsLayer);
    ASSERT_EQ(PlayerCrew().throwedArrows.size(), 1u);

    // Once the arrow has stuck, its empty holder goes back to the pool, off.
    engine::GameObject& holder = a.transform().parent()->gameObject();
    // Calling the trigger by hand makes the arrow stick in the enemy archer without simulating its
    // flight.
    a.OnTriggerEnter(*EnemyCrew().arrowmans.front()->GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(a.transform().parent()->gameObject().name, "HitHolder");
    EXPECT_NE(a.transform().parent(), &holder.transform());
    EXPECT_FALSE(holder.activeSelf());
    EXPECT_EQ(holder.transform().parent(), &Pool().transform());
}

TEST_F(CrewTest, AimShootMovesTheHolderToTheTrajectory) {
    engine::GameObject& t = engine::Runtime::CreateObject("Trajectory", &Player().transform());
    t.transform().SetPosition(engine::Vector3(-4, 3, 0));
    Player().trajectory = &t.AddComponent<Trajectory>();
    AddArcher(Player(), 0, 0);
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    PlayerCrew().isAimShoot = true;
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    // The holder is fetched before time is stepped, so the check below follows the same object
    // even if the arrow later changes its parent.
    engine::Transform* holder = (*throws)[0].transform().parent();
    ASSERT_NE(holder, nullptr);
    engine::Runtime::StepSeconds(0.2f);
    // The archer stands at x 0, so -4 shows that the holder has moved to the trajectory's
    // position.
    EXPECT_FLOAT_EQ(holder->position().x, -4);
}

TEST_F(CrewTest, TheVolleyEndsOnceWhenItsLastArrowEndsAndLateArrowsDoNotCount) {
    AddArcher(Player(), 0, 0, {.arrows = 1});
    AddArcher(Player(), 1, 0, {.arrows = 3});
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    int changes = 0;
    Level().OnChangeTurn.Add(engine::Listener<>([&] { ++changes; }));
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    // Both archers have thrown once inside the call. The second still owes two arrows, which the
    // end of the turn will not wait for.
    ASSERT_EQ(PlayerCrew().throwedArrows.size(), 2u);

    (*throws)[0].DisableArrow();
    EXPECT_EQ(changes, 0);
    (*throws)[1].DisableArrow();
    // No thrown arrow is left in play, so the turn passes now, although only two of the four
    // arrows have been thrown.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Level().turn, LevelManager::Turn::Enemy);
    EXPECT_TRUE(PlayerCrew().isNextTurn);

    // The slower burst goes on throwing; its arrows no longer count.
    engine::Runtime::StepSeconds(0.4f);
    ASSERT_EQ(throws->size(), 4u);
    (*throws)[2].DisableArrow();
    EXPECT_EQ(changes, 1);

    // Not even once the crew's next turn has begun.
    Level().NextTurn();
    ASSERT_EQ(changes, 2);
    // The flag marks that the crew has already ended its turn, and it is cleared when that crew's
    // next turn begins. A late arrow from the old volley must still be ignored then, or it would
    // end the new turn straight away.
    EXPECT_FALSE(PlayerCrew().isNextTurn);
    (*throws)[3].DisableArrow();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Level().turn, LevelManager::Turn::Player);
}

TEST_F(CrewTest, ABurstWhoseArcherVanishesEnds) {
    Arrowman& man = AddArcher(Player(), 0, 0, {.arrows = 4});
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    auto throws = RecordThrows(PlayerCrew());
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    // Destroying the archer in mid-burst must stop the remaining three throws; only the one made
    // inside the call is recorded.
    engine::Runtime::Destroy(man.gameObject());
    engine::Runtime::StepSeconds(1);
    EXPECT_EQ(throws->size(), 1u);
}

TEST_F(CrewTest, PlayerVolleyCameraFollowsTheMiddleArrowOfTheFirstWave) {
    for (float x : {-1.0f, 0.0f, 1.0f}) AddArcher(Player(), x, 0);
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    PlayerCrew().useCamera = true;
    PlayerCrew().AllThrowArrowsStart(kForce, EnemyCrew());
    CameraFollow& camera = *CameraFollow::Instance;
    EXPECT_EQ(camera.GetMode(), CameraMode::Arrow);
    ASSERT_EQ(PlayerCrew().throwedArrows.size(), 3u);
    // No time has been stepped, so the list holds just the first wave, one arrow per archer. The
    // middle of three is index 1.
    EXPECT_EQ(camera.target.get(), &PlayerCrew().throwedArrows[1]->transform());
}

TEST_F(CrewTest, EnemyVolleyCameraFollowsTheFrontArchersFirstArrow) {
    AddArcher(Player(), 0, 0);
    AddArcher(Enemy(), 2, 0, {.arrows = 2});
    // The front archer has the lower x and is added second on purpose: its first arrow is recorded
    // at index 1, so a camera that simply took the first throw would fail.
    Arrowman& front = AddArcher(Enemy(), -1, 0, {.arrows = 2});
    FindCrews();
    EnemyCrew().useCamera = true;
    CameraFollow& camera = *CameraFollow::Instance;
    camera.target = &Player().transform();  // cleared by the volley
    auto throws = RecordThrows(EnemyCrew());
    EnemyCrew().AllThrowArrowsStart(engine::Vector2(-10, 10), PlayerCrew());

    EXPECT_EQ(camera.GetMode(), CameraMode::EnemyArrow);
    ASSERT_EQ(throws->size(), 2u);
    Arrow& fromFront = (*throws)[1];
    EXPECT_TRUE(fromFront.CompareSender(&front));
    EXPECT_EQ(camera.target.get(), &fromFront.transform());
}

TEST_F(CrewTest, RemoveManRaisesDeathAndLeavesTheCrew) {
    Arrowman& a = AddArcher(Enemy(), 0, 0);
    Arrowman& b = AddArcher(Enemy(), 1, 0);
    FindCrews();
    int deaths = 0;
    EnemyCrew().OnManDeath.Add(engine::Listener<>([&] { ++deaths; }));
    // Removal raises OnManDeath once and closes the gap in the list, so the other archer moves to
    // index 0.
    EnemyCrew().RemoveMan(a);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(EnemyCrew().arrowmans.size(), 1u);
    EXPECT_EQ(EnemyCrew().arrowmans[0].get(), &b);
}

TEST_F(CrewTest, RandomSettingsRoundTrip) {
    PlayerCrew().SetRandom(0.3f, 0.6f);
    EXPECT_EQ(PlayerCrew().GetOverrideOffcet(), (std::vector<float>{0.3f, 0.6f}));
}

}  // namespace

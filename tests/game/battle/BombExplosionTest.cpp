/*
 * Checks whom a bomb blast hurts, by how much, and what it does to buildings and loose bodies.
 * Damage falls in a straight line from maxDamage at the centre to nothing at damageRadius and is
 * then rounded. A blast with no arrow acts on the enemy crew and its buildings; with one, the
 * arrow's sender decides, and the opposing crew is hit. Archers are added before their crew's
 * Init, which a blast needs in order to find them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombExplosion.h"
#include "game/battle/Destroyable.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "tests/support/BattleCFixture.h"

namespace {

class BombExplosionTest : public BattleCFixture {
protected:
    // Leaves the blast's arrow unset, so it acts against the enemy crew. Reach on buildings and
    // push keep their defaults.
    BombExplosion& MakeBlast(const engine::Vector3& at, float damageRadius, float maxDamage) {
        engine::GameObject& o = engine::Runtime::CreateObject("Blast");
        o.transform().SetPosition(at);
        BombExplosion& blast = o.AddComponent<BombExplosion>();
        blast.damageRadius = damageRadius;
        blast.maxDamage = maxDamage;
        return blast;
    }
};

struct FalloffCase {
    float distance;
    int healthAfter;  // from 100, radius 2, maxDamage 10
};

class BombFalloffTest : public BombExplosionTest, public ::testing::WithParamInterface<FalloffCase> {};

// A damage of 7.5 becomes 8 but 2.5 becomes 2, so ordinary rounding of halves upwards would fail
// the row at distance 1.5.
TEST_P(BombFalloffTest, DamageFallsLinearlyAndRoundsHalfToEven) {
    const FalloffCase& c = GetParam();
    Arrowman& man = AddArcher(Enemy(), At(c.distance, 0, 0), 100);
    EnemyCrew().Init();
    MakeBlast(At(0, 0, 0), 2, 10).Explosion();
    EXPECT_EQ(man.GetData()->health, c.healthAfter);
    EXPECT_FALSE(man.GetData()->isDead);
}

INSTANTIATE_TEST_SUITE_P(Table, BombFalloffTest,
                         ::testing::Values(FalloffCase{0, 90},       // centre: maxDamage
                                           FalloffCase{0.5f, 92},    // 7.5 -> 8
                                           FalloffCase{1, 95},       // half the radius: 5
                                           FalloffCase{1.5f, 98},    // 2.5 -> 2
                                           FalloffCase{1.95f, 100},  // 0.25 -> 0
                                           FalloffCase{2, 100},      // at the radius: nothing
                                           FalloffCase{5, 100}));

TEST_F(BombExplosionTest, BlastRoundingToZeroStillCostsAnArmourHitButOneOutsideDoesNot) {
    // At 1.95 the damage is 10 x 0.05 / 2 = 0.25, which rounds to 0, yet the hit is still
    // delivered. The man at 2.5 is beyond the radius and gets no hit at all.
    Arrowman& near = AddArcher(Enemy(), At(1.95f, 0, 0), 10);
    Arrowman& far = AddArcher(Enemy(), At(0, 0, 2.5f), 10);
    for (Arrowman* m : {&near, &far}) m->GetData()->wear.push_back(Wear{});
    EnemyCrew().Init();
    MakeBlast(At(0, 0, 0), 2, 10).Explosion();
    ASSERT_EQ(near.GetData()->wear.size(), 1u);
    // A fresh Wear has 2 health and loses 1 per hit whatever the damage, so even a hit of 0 wears
    // it down.
    EXPECT_EQ(near.GetData()->wear[0].health, 1);  // TakeDamage(0) ran
    EXPECT_EQ(far.GetData()->wear[0].health, 2);
    EXPECT_EQ(near.GetData()->health, 10);
}

TEST_F(BombExplosionTest, EveryArcherOfTheCrewIsVisitedEvenWhenTheBlastKillsSome) {
    std::vector<Arrowman*> men;
    // At distances 0, 0.1 and 0.2 the damage is 10, 10 and 9, enough to kill each of these men
    // with 5 health.
    for (int i = 0; i < 3; ++i) men.push_back(&AddArcher(Enemy(), At(0.1f * i, 0, 0), 5));
    // Added last, after the men who die. Deaths take men out of arrowmans while the blast is
    // working through the crew, so a loop over the shrinking list could pass this one by.
    Arrowman& survivor = AddArcher(Enemy(), At(0, 0, 0.2f), 50);
    EnemyCrew().Init();
    ASSERT_EQ(EnemyCrew().arrowmans.size(), 4u);
    MakeBlast(At(0, 0, 0), 3, 10).Explosion();
    for (Arrowman* m : men) {
        EXPECT_TRUE(m->GetData()->isDead);
        EXPECT_TRUE(m->death);  // Death followed the killing damage
    }
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
    EXPECT_EQ(survivor.GetData()->health, 50 - 9);  // 10 x (3 - 0.2) / 3 = 9.33
}

TEST_F(BombExplosionTest, GodModeArcherIsUntouched) {
    Arrowman& man = AddArcher(Enemy(), At(0, 0, 0), 5);
    man.GetData()->godMode = true;
    man.GetData()->wear.push_back(Wear{});
    EnemyCrew().Init();
    MakeBlast(At(0, 0, 0), 2, 10).Explosion();
    EXPECT_EQ(man.GetData()->health, 5);
    // The armour is intact too, so god mode stops the hit before it reaches the wear, not just the
    // loss of health.
    EXPECT_EQ(man.GetData()->wear[0].health, 2);
    EXPECT_FALSE(man.death);
}

TEST_F(BombExplosionTest, NoRadiusMeansNoDamage) {
    Arrowman& man = AddArcher(Enemy(), At(0, 0, 0), 5);
    EnemyCrew().Init();
    // The man stands exactly at the centre, where a radius of 0 would make the falloff 0 / 0; the
    // blast has to leave before that division.
    MakeBlast(At(0, 0, 0), 0, 10).Explosion();
    EXPECT_EQ(man.GetData()->health, 5);
}

TEST_F(BombExplosionTest, BombHurtsTheCrewOpposingItsThrower) {
    Arrowman& thrower = AddArcher(Enemy(), At(20, 0, 0), 5);
    Arrowman& enemyNear = AddArcher(Enemy(), At(0.5f, 0, 0), 50);
    Arrowman& playerNear = AddArcher(Player(), At(0, 0, 0.5f), 50);
    EnemyCrew().Init();
    PlayerCrew().Init();

    engine::GameObject& bomb = engine::Runtime::CreateObject("Bomb");
    bomb.transform().SetPosition(At(0, 0, 0));
    Arrow& arrow = bomb.AddComponent<Arrow>();
    // The sender is what turns the blast round: an enemy thrower makes the player crew its target.
    arrow.sender = &thrower;
    BombExplosion& blast = bomb.AddComponent<BombExplosion>();
    // Radius and damage are left at their defaults, which have to give 5 at distance 0.5 for the
    // check below; changing those defaults changes this result.
    blast.arrow = &arrow;
    blast.Explosion();

    EXPECT_EQ(playerNear.GetData()->health, 50 - 5);
    // Stands as far from the bomb as the player's archer, so being spared is a matter of side, not
    // of distance.
    EXPECT_EQ(enemyNear.GetData()->health, 50);
}

// A small building of two rows of boxes, each box its own kinematic part; the top row is the
// outer layer.
class BuildingTest : public BombExplosionTest {
protected:
    void SetUp() override {
        BombExplosionTest::SetUp();
        // Placed under the enemy crew, whose buildings a blast against that crew goes through.
        engine::GameObject& root = engine::Runtime::CreateObject("Tower", &Enemy().transform());
        building = &root.AddComponent<Destroyable>();
        for (int l = 0; l < 2; ++l) {
            engine::GameObject& holder = engine::Runtime::CreateObject("Layer", &root.transform());
            DestroyableLayers layer;
            for (int i = 0; i < 2; ++i)
                layer.rigidbodies.emplace_back(
                    &AddBox(&holder.transform(), At(i * 1.0f, (1 - l) * 1.0f, 0), engine::Vector3(1), true));
            building->layers.push_back(layer);
        }
        // One step lets the new boxes settle into the physics before a blast looks for them.
        game->Step();
    }
    Destroyable* building = nullptr;
};

TEST_F(BuildingTest, EnemyCrewBlastKnocksOffOneLayerOfABuildingInReach) {
    MakeBlast(At(0.5f, 2.5f, 0), 1, 10).Explosion();
    // The index of the outermost layer still standing; one blast moves it on by one, however many
    // boxes it reaches.
    EXPECT_EQ(building->layer, 1);
    for (const auto& part : building->layers[0].rigidbodies) {
        EXPECT_FALSE(part->isKinematic);
        // Knocked parts are freed from the building as well as made dynamic, so they no longer
        // move with it.
        EXPECT_EQ(part->transform().parent(), nullptr);
    }
    for (const auto& part : building->layers[1].rigidbodies) EXPECT_TRUE(part->isKinematic);
}

TEST_F(BuildingTest, EnemyBombSweepsNoBuildings) {
    Arrowman& thrower = AddArcher(Enemy(), At(30, 0, 0), 5);
    EnemyCrew().Init();
    engine::GameObject& bomb = engine::Runtime::CreateObject("Bomb");
    // The same point where the previous test knocks a layer off, so only the sender can make the
    // difference.
    bomb.transform().SetPosition(At(0.5f, 2.5f, 0));
    Arrow& arrow = bomb.AddComponent<Arrow>();
    arrow.sender = &thrower;
    BombExplosion& blast = bomb.AddComponent<BombExplosion>();
    blast.arrow = &arrow;
    blast.Explosion();
    EXPECT_EQ(building->layer, 0);
    EXPECT_TRUE(building->layers[0].rigidbodies[0]->isKinematic);
}

TEST_F(BuildingTest, LooseDebrisInReachIsBlownAway) {
    engine::Rigidbody& debris = AddBox(nullptr, At(5, 0, 0), engine::Vector3(0.5f), false);
    // Without gravity, speed can only come from the blast.
    debris.useGravity = false;
    game->Step();
    MakeBlast(At(5, 1, 0), 2, 10).Explosion();
    // The push is read back from the body's velocity after a physics step.
    engine::Runtime::Step(0.02f);
    EXPECT_GT(glm::length(debris.velocity()), 1.0f);
    EXPECT_EQ(building->layer, 0);  // out of reach
}

TEST_F(BuildingTest, ArcherStandingOnAKnockedLayerFallsToItsDeath) {
    Arrowman& man = AddArcher(Enemy(), At(0, 1.5f, 0), 100);
    EnemyCrew().Init();  // finds its floor: a box of the top row
    // Confirms that the man's floor belongs to the layer about to go; otherwise his death would
    // prove nothing.
    ASSERT_EQ(man.floor.get(), building->layers[0].rigidbodies[0].get());
    // With maxDamage 0 the blast cannot kill him itself. It goes off above the other box of the
    // row, yet his own box goes too because a layer comes off whole.
    MakeBlast(At(1, 1.5f, 0), 1, 0).Explosion();
    // The man dies in the step after the blast, once his floor has been knocked loose.
    game->Step();
    EXPECT_TRUE(man.death);
}

}  // namespace

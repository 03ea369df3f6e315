/*
 * Exercises archers in a small battle scene: how hits cost health and armour, how a death spreads
 * from the data to the skeleton and the crew, and how throws, animation and held weapons follow
 * the crew's state. Most cases place archers with AddArcher, link them to their crews with
 * FindCrews, act on one archer and then step the runtime to let physics and fades run. Cases that
 * only need health arithmetic build a lone data component and reset the runtime themselves. A
 * second archer is often added to a side so that one death does not empty its crew.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/ManWeapon.h"
#include "game/battle/MassiveObject.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/UIManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/BattleFixture.h"

namespace {

class ArcherTest : public BattleFixture {};

// One hit on an archer wearing a single piece of armour. The first three fields are the input, the
// rest what must be left after the hit; wearHealthAfter is read only when a piece remains.
struct DamageCase {
    int health;
    int damage;
    bool godMode;
    bool killed;
    int healthAfter;
    int wearAfter;  // of one piece of 2
    int wearHealthAfter;
};

class ArcherDamageTest : public BattleFixture, public ::testing::WithParamInterface<DamageCase> {};

// Health and armour are charged separately: a hit that leaves the archer alive takes one point off
// the armour whatever its damage, while a killing hit leaves the armour alone.
TEST_P(ArcherDamageTest, DamageKillsAtZeroAndNonLethalHitsCostArmour) {
    const DamageCase& c = GetParam();
    Arrowman& man = AddArcher(Enemy(), 0, 0, {.health = c.health, .godMode = c.godMode, .wearPieces = 1});
    ArrowmanData& data = *man.GetData();
    // The return value says whether this very hit killed, so it must agree with isDead here.
    EXPECT_EQ(data.TakeDamage(c.damage), c.killed);
    EXPECT_EQ(data.health, c.healthAfter);
    EXPECT_EQ(data.isDead, c.killed);
    // Asserted rather than expected, because the next lines index the first piece.
    ASSERT_EQ(static_cast<int>(data.wear.size()), c.wearAfter);
    if (c.wearAfter > 0) {
        EXPECT_EQ(data.wear[0].health, c.wearHealthAfter);
    }
}

// Row one: 3 - 1 leaves health 2 and the piece drops from 2 to 1. Row four: 3 - 9 leaves -6, so
// health is not clamped at zero, and the piece stays at 2 because the hit was lethal.
INSTANTIATE_TEST_SUITE_P(Table, ArcherDamageTest,
                         ::testing::Values(DamageCase{3, 1, false, false, 2, 1, 1},
                                           DamageCase{3, 0, false, false, 3, 1, 1},  // still an armour hit
                                           DamageCase{3, 3, false, true, 0, 1, 2},   // equal to health kills
                                           DamageCase{3, 9, false, true, -6, 1, 2},
                                           DamageCase{3, 9, true, false, 3, 1, 2}));  // god mode: nothing

// Pieces are worn down one after another, not together: hits one and two use up the first piece,
// hits three and four the second. Each hit also costs a point of health, so 10 ends at 6.
TEST_F(ArcherTest, TwoArmourPiecesComeOffAfterFourHits) {
    Arrowman& man = AddArcher(Enemy(), 0, 0, {.health = 10, .wearPieces = 2});
    ArrowmanData& data = *man.GetData();
    // Taken before the hits, because the entry leaves the wear list when the piece comes off while
    // its mesh object lives on in the world.
    engine::GameObject* outer = data.wear[0].mesh.get();
    int offs = 0;
    // Both pieces report to the same counter, so it shows how many have come off so far.
    for (Wear& w : data.wear) w.OnDestroy.Add(engine::Listener<>([&] { ++offs; }));

    data.TakeDamage(1);
    data.TakeDamage(1);
    EXPECT_EQ(data.wear.size(), 1u);
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(outer->transform().parent(), nullptr);  // thrown off into the world
    ASSERT_NE(outer->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_GT(glm::length(outer->GetComponent<engine::Rigidbody>()->velocity()), 0.0f);

    // The second piece has been untouched until now, so it again takes two full hits.
    data.TakeDamage(1);
    data.TakeDamage(1);
    EXPECT_TRUE(data.wear.empty());
    EXPECT_EQ(offs, 2);
    EXPECT_EQ(data.health, 6);
    EXPECT_FALSE(data.isDead);
}

// The game's archers keep each piece's body from the start; a piece coming off on it must fly as
// one given a body on the spot, and leave the archer as that one does.
TEST_F(ArcherTest, ArmourOnItsKeptBodyFallsAsArmourGivenABodyOnTheSpot) {
    Arrowman& spot = AddArcher(Enemy(), 0, 0, {.health = 10, .wearPieces = 1});
    // Same health and armour as the first archer, but standing 4 deeper, and its piece already has
    // a body before any hit.
    Arrowman& kept = AddArcher(Enemy(), 0, 4, {.health = 10, .wearPieces = 1, .keptWearBodies = true});
    FindCrews();
    engine::Rigidbody* keptBody = kept.GetData()->wear[0].body.get();
    // The armour's body must stay out of the bones list. Death and EnableRagdoll release the
    // bodies in that list, so a piece counted there would drop with the skeleton instead of when
    // it is worn through.
    for (const engine::Handle<engine::Rigidbody>& bone : kept.bones) EXPECT_NE(bone.get(), keptBody);

    // The meshes are looked up now because the wear lists are empty once the pieces have come off.
    engine::GameObject* pieces[2] = {spot.GetData()->wear[0].mesh.get(), kept.GetData()->wear[0].mesh.get()};
    engine::Vector3 start[2];
    for (int i = 0; i < 2; ++i) {
        // High over the archer, so nothing but the push and gravity moves it for a while.
        pieces[i]->transform().SetLocalPosition(engine::Vector3(0, 8, 0));
        pieces[i]->transform().SetLocalScale(engine::Vector3(0.5f, 0.3f, 0.4f));
        pieces[i]->AddComponent<engine::BoxCollider>();
        // Recorded after the piece has been moved up, so later distances measure only its flight.
        start[i] = pieces[i]->transform().position();
        engine::Random::InitState(7);  // the same push and spin for both
        Arrowman& man = i == 0 ? spot : kept;
        // A piece has two points, so the second of these hits is the one that throws it off.
        man.GetData()->TakeDamage(1);
        man.GetData()->TakeDamage(1);
        ASSERT_TRUE(man.GetData()->wear.empty());
        EXPECT_FALSE(pieces[i]->transform().IsChildOf(man.transform()));  // off the archer, out of its grey fade
    }
    EXPECT_EQ(pieces[1]->transform().position(), start[1]);  // no jump when it changes hands
    // The kept piece hangs under its body's transform and the other one is free, so their local
    // scales may differ; the size seen in the world must not.
    EXPECT_EQ(pieces[1]->transform().lossyScale(), pieces[0]->transform().lossyScale());
    // Here the mesh becomes a child of the body's transform, whereas in the other case the mesh
    // object itself receives the body. That is why the two bodies are fetched differently below.
    ASSERT_EQ(pieces[1]->transform().parent(), &keptBody->transform());
    EXPECT_TRUE(keptBody->enabled());

    engine::Rigidbody* bodies[2] = {pieces[0]->GetComponent<engine::Rigidbody>(), keptBody};
    ASSERT_NE(bodies[0], nullptr);
    // Exact equality is fair because the same seed was set before each pair of hits.
    EXPECT_EQ(bodies[1]->velocity(), bodies[0]->velocity());
    EXPECT_EQ(bodies[1]->angularVelocity(), bodies[0]->angularVelocity());
    // Twenty steps let any difference in mass, damping or centre of rotation grow into a visible
    // gap between the two flights.
    for (int f = 0; f < 20; ++f) engine::Runtime::Step();
    const engine::Vector3 moved[2] = {pieces[0]->transform().position() - start[0],
                                      pieces[1]->transform().position() - start[1]};
    EXPECT_GT(glm::length(moved[0]), 1.0f);
    EXPECT_NEAR(glm::length(moved[1] - moved[0]), 0.0f, 1e-3f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(pieces[1]->transform().rotation(), pieces[0]->transform().rotation())), 1.0f, 1e-4f);
}

// The kill counter does not ask whose archer fell: one death on each side makes 2. It is read
// after the third hit, which also shows that hitting a dead archer adds neither a kill nor a
// second death event.
TEST_F(ArcherTest, KillingDamageCountsTheKillOnEitherSideAndRaisesDeathOnce) {
    Arrowman& mine = AddArcher(Player(), 0, 0);
    Arrowman& theirs = AddArcher(Enemy(), 0, 0);
    int deaths = 0;
    theirs.GetData()->OnDeath.Add(engine::Listener<>([&] { ++deaths; }));
    EXPECT_TRUE(mine.GetData()->TakeDamage(5));
    EXPECT_TRUE(theirs.GetData()->TakeDamage(5));
    EXPECT_FALSE(theirs.GetData()->TakeDamage(5));  // already dead
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(game->Saves().GetPref(Prefs::EnemyKilled).AsInt(), 2);
}

// The throwing listener is registered first, so the second one runs only if the event carries on
// past the exception. The rest of the death, marking the data and leaving the crew, must go
// through as well.
TEST_F(ArcherTest, AFailingDeathListenerDoesNotStopTheDeath) {
    Arrowman& man = AddArcher(Enemy(), 0, 0);
    AddArcher(Enemy(), 1, 0);
    FindCrews();
    int after = 0;
    man.GetData()->OnDeath.Add(engine::Listener<>([] { throw std::runtime_error("listener broke"); }));
    man.GetData()->OnDeath.Add(engine::Listener<>([&] { ++after; }));
    man.Death(engine::Vector2(1, 1));
    EXPECT_TRUE(man.death);
    EXPECT_TRUE(man.GetData()->isDead);
    // Two enemies were placed, so one left means the dead archer was taken off the list despite
    // the exception.
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
}

// Death is called three times, with and without a force, and only the first call may have an
// effect. That call switches the animator off, shows the particle effect and hands the bones to
// physics.
TEST_F(ArcherTest, DeathTopplesTheSkeletonAndLeavesTheCrewOnce) {
    Arrowman& man = AddArcher(Enemy(), 0, 0);
    AddArcher(Enemy(), 1, 0);
    engine::Animator& animator = man.gameObject().AddComponent<engine::Animator>();
    man.animator = &animator;
    engine::GameObject& effect = engine::Runtime::CreateObject("Effect", &man.transform());
    // Starts hidden so that the later check proves the death switched it on.
    effect.SetActive(false);
    man.particles = &effect;
    FindCrews();
    int removed = 0;
    EnemyCrew().OnManDeath.Add(engine::Listener<>([&] { ++removed; }));

    man.Death(engine::Vector2(10, -10));
    man.Death(engine::Vector2(10, -10));
    man.Death();

    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(animator.enabled());
    EXPECT_TRUE(effect.activeSelf());
    // Guards the loop below, which would pass without checking anything if no bones had been
    // found.
    ASSERT_EQ(man.bones.size(), 2u);
    for (const auto& bone : man.bones) {
        EXPECT_FALSE(bone->isKinematic);
        // The bones end up on the archer's own layer, so collision filtering treats the fallen
        // skeleton like the archer.
        EXPECT_EQ(bone->gameObject().layer, man.gameObject().layer);
        EXPECT_GT(bone->velocity().x, 0);  // pushed along the death force
        EXPECT_LT(bone->velocity().y, 0);
    }
    EXPECT_FALSE(ui->winStarted);  // one enemy left
}

// Two flags are involved: isDead belongs to the data and stays false under god mode, with health
// still at 3, while death belongs to the archer and is set anyway. The archer leaves the crew too,
// although its data counts as alive.
TEST_F(ArcherTest, GodModeSurvivesDeathButStillFalls) {
    Arrowman& man = AddArcher(Enemy(), 0, 0, {.godMode = true});
    AddArcher(Enemy(), 1, 0);
    FindCrews();
    man.Death();
    EXPECT_FALSE(man.GetData()->isDead);
    EXPECT_EQ(man.GetData()->health, 3);
    EXPECT_TRUE(man.death);
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
}

// Sampled at 0.1 s, the colour must be neither the starting red nor the final grey, which proves a
// gradual fade and not a switch. The armour has its own renderers and has to arrive at the same
// grey.
TEST_F(ArcherTest, TheGreyFadeReachesGrey) {
    Arrowman& man = AddArcher(Enemy(), 0, 0, {.wearPieces = 1});
    man.ChangeColor();
    engine::Runtime::StepSeconds(0.1f);
    const engine::Color partway = man.renderer->material()->color;
    EXPECT_NE(partway, (engine::Color{1, 0, 0, 1}));
    EXPECT_NE(partway, engine::Color::Grey());
    engine::Runtime::StepSeconds(10);
    EXPECT_EQ(man.renderer->material()->color, engine::Color::Grey());
    for (engine::MeshRenderer* r : man.GetData()->GetWear())
        EXPECT_EQ(r->material()->color, engine::Color::Grey());
}

struct HealthCase {
    int health;
    float devider;
    int expected;
};

// Needs no battle scene, only one data component, so it does without the fixture and resets the
// runtime before and after itself.
class ArcherHealthTest : public ::testing::TestWithParam<HealthCase> {};

TEST_P(ArcherHealthTest, DividedHealthRoundsHalvesToEvenAndStaysAtLeastOne) {
    engine::Runtime::Reset();
    ArrowmanData& data = engine::Runtime::CreateObject("Archer").AddComponent<ArrowmanData>();
    data.health = GetParam().health;
    data.DevideHeath(GetParam().devider);
    EXPECT_EQ(data.health, GetParam().expected);
    engine::Runtime::Reset();
}

// 4 / 3 is 1.33 and gives 1; 1 / 3 rounds to 0 and is lifted to 1. 5 / 2 is 2.5 and goes down to
// 2, while 7 / 2 is 3.5 and goes up to 4. A divider of 0 leaves the 6 as it was.
INSTANTIATE_TEST_SUITE_P(Table, ArcherHealthTest,
                         ::testing::Values(HealthCase{4, 3, 1}, HealthCase{1, 3, 1}, HealthCase{5, 2, 2},
                                           HealthCase{7, 2, 4}, HealthCase{9, 1, 9}, HealthCase{6, 0, 6}));

// The first argument goes to the arrows and the second to the health. The second call builds on
// the already rounded values 4 and 2, so fractions are not carried over from one bonus to the
// next.
TEST(ArcherDataTest, BonusesRoundHalvesToEven) {
    engine::Runtime::Reset();
    ArrowmanData& data = engine::Runtime::CreateObject("Archer").AddComponent<ArrowmanData>();
    data.health = 2;
    data.arrowsCount = 3;
    data.AddToAll(0.5f, 0.5f);  // 3.5 -> 4, 2.5 -> 2
    EXPECT_EQ(data.arrowsCount, 4);
    EXPECT_EQ(data.health, 2);
    data.AddToAll(1.5f, -0.5f);  // 5.5 -> 6, 1.5 -> 2
    EXPECT_EQ(data.arrowsCount, 6);
    EXPECT_EQ(data.health, 2);
    engine::Runtime::Reset();
}

// The archer holds a separate count for each kind of bullet and answers with the one its crew has
// selected: 4 for bullet 0, 2 once bullet 1 is chosen.
TEST_F(ArcherTest, ArrowCountFollowsTheCrewsSelection) {
    Arrowman& man = AddArcher(Player(), 0, 0, {.arrows = 4, .bombs = 2});
    FindCrews();
    EXPECT_EQ(man.GetData()->GetArrows(), 4);
    PlayerSelector().SetBullet(1);
    EXPECT_EQ(man.GetData()->GetArrows(), 2);
    EXPECT_EQ(man.GetBullets(), 1);
}

TEST_F(ArcherTest, PowerAddsTheAfterGameBonusOnRequest) {
    Arrowman& man = AddArcher(Player(), 0, 0);
    man.GetData()->power = 7;
    // A local object that the config only points to, so the pointer has to be cleared again before
    // this test returns.
    GameDataObject::AfterEndGame after;
    after.powerBonus = 5;
    game->Config().afterGameOptions = &after;
    // The stored power stays 7; the bonus is added to the answer only when asked for, 7 + 5 = 12.
    EXPECT_EQ(man.GetData()->GetPower(false), 7);
    EXPECT_EQ(man.GetData()->GetPower(true), 12);
    game->Config().afterGameOptions = nullptr;
}

// With autoInit off, AutoInit must do nothing, which leaves the work to an explicit Init. The
// second Init is ignored, so listeners run once. The crew and selector are found by Init itself,
// as FindCrews is not called here.
TEST_F(ArcherTest, InitialisesOnceAndFindsItsParts) {
    Arrowman& man = AddArcher(Player(), 0, 0);
    int inits = 0;
    man.OnInit.Add(engine::Listener<>([&] { ++inits; }));
    man.autoInit = false;
    man.AutoInit();
    EXPECT_FALSE(man.inited);
    man.Init();
    man.Init();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(man.GetMans(), &PlayerCrew());
    EXPECT_EQ(man.bullets.get(), &PlayerSelector());
    EXPECT_EQ(man.bones.size(), 2u);
    ASSERT_TRUE(man.ragdoll);
    EXPECT_EQ(man.ragdoll->gameObject().name, "Rig");
    // The skeleton root's starting position is remembered here; EnableRagdoll(false) later brings
    // the root back to it.
    EXPECT_FLOAT_EQ(man.startRigPos.y, 0.9f);
}

TEST_F(ArcherTest, ThrowTakesAPooledArrowAndLaunchesItFromAboveTheArcher) {
    Arrowman& man = AddArcher(Player(), 1, 0);
    Arrowman& target = AddArcher(Enemy(), 0, 2.5f);
    FindCrews();
    // Peeked at before the throw, since handing an arrow out removes it from the front of the
    // stock.
    Arrow* pooled = Pool().pool[0][0].front().get();
    Arrow* arrow = man.ThrowArrow(engine::Vector2(5, 8), &target.transform(), false, 0);
    ASSERT_EQ(arrow, pooled);
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    EXPECT_EQ(arrow->transform().parent(), nullptr);
    EXPECT_EQ(arrow->gameObject().layer, playerArrowsLayer);
    // The depth to steer for is copied from the target's position, which is how the arrow reaches
    // an archer in another row.
    EXPECT_FLOAT_EQ(arrow->targetZ, 2.5f);
    EXPECT_TRUE(arrow->CompareSender(&man));
    const engine::Vector3 p = arrow->transform().position();
    EXPECT_FLOAT_EQ(p.x, -9);
    EXPECT_FLOAT_EQ(p.y, 2);
    const engine::Vector3 v = arrow->rb->velocity();  // unit mass: the impulse is the velocity
    // The sideways speed comes out 0.2 above the 5 asked for, while the upward 8 is passed on
    // unchanged.
    EXPECT_NEAR(v.x, 5.2f, 1e-4f);
    EXPECT_NEAR(v.y, 8, 1e-4f);
}

TEST_F(ArcherTest, EnemyThrowsUseTheEnemyMaterial) {
    auto mat = engine::Material::Create("EnemyArrow", engine::Color{0, 0, 0, 1});
    // The stock is nested by bullet and then by weapon type. Each arrow in it gets the material,
    // so it does not matter which one the throw hands out.
    for (auto& [id, byType] : Pool().pool)
        for (auto& [type, list] : byType)
            for (auto& a : list) a->enemyMat = mat;
    Arrowman& man = AddArcher(Enemy(), 0, 0);
    FindCrews();
    // No target is given, which a throw allows, and the flag marks it as an enemy throw.
    Arrow* arrow = man.ThrowArrow(engine::Vector2(-5, 8), nullptr, true, 0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->renderer->sharedMaterial(), mat);
}

// Each archer keeps a handle to the body it stands on. While that body is kinematic the archer
// lives; as soon as physics takes it over, the next step kills whoever stands on it. Both enemies
// share the slab, so their crew is emptied and the win begins.
TEST_F(ArcherTest, AnArcherWhoseFloorIsKnockedLooseDies) {
    Arrowman& man = AddArcher(Enemy(), 0, 0);
    Arrowman& neighbour = AddArcher(Enemy(), 1, 0);
    Arrowman& mine = AddArcher(Player(), 0, 0);
    FindCrews();
    ASSERT_TRUE(man.floor);
    EXPECT_EQ(man.floor->transform().parent(), &Enemy().transform());
    // A few frames on a firm floor first, to show that merely standing there does not kill.
    engine::Runtime::StepFrames(3);
    EXPECT_FALSE(man.death);
    man.floor->isKinematic = false;
    engine::Runtime::Step();
    EXPECT_TRUE(man.death);
    EXPECT_TRUE(neighbour.death);  // the same slab
    EXPECT_FALSE(mine.death);
    EXPECT_TRUE(ui->winStarted);
}

TEST_F(ArcherTest, FallingHeavyPartsKillOnlyEnemyArchers) {
    Arrowman& theirs = AddArcher(Enemy(), 0, 0);
    // Stands 3 units aside, away from the falling part, and keeps the crew from being emptied.
    AddArcher(Enemy(), 3, 0);
    Arrowman& mine = AddArcher(Player(), 0, 0);
    AddArcher(Player(), 3, 0);
    FindCrews();
    for (Arrowman* under : {&theirs, &mine}) {
        engine::GameObject& part = engine::Runtime::CreateObject("Beam");
        part.transform().SetPosition(under->transform().position() + engine::Vector3(0, 4, 0));
        part.AddComponent<engine::Rigidbody>();
        // As a trigger the part reports the contact but is not stopped by what it falls on.
        part.AddComponent<engine::BoxCollider>().isTrigger = true;
        part.AddComponent<MassiveObject>();
    }
    engine::Runtime::StepSeconds(1.5f);
    EXPECT_TRUE(theirs.death);
    EXPECT_FALSE(mine.death);
}

// Switching on turns the animator off, detaches the skeleton root into the world and frees the
// bones with their colliders off. Switching back reverses this and then moves the root to its
// remembered place over time.
TEST_F(ArcherTest, RagdollSwitchReturnsTheArmBoneAndMovesTheSkeletonRoot) {
    Arrowman& man = AddArcher(Player(), 0, 0);
    man.animator = &man.gameObject().AddComponent<engine::Animator>();
    // Init collects the bones, the skeleton root and its starting position, which the switch
    // relies on.
    man.Init();
    engine::Transform* arm = man.EnableRagdoll(true);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->gameObject().name, "CATRigRArm2");
    EXPECT_FALSE(man.animator->enabled());
    EXPECT_EQ(man.ragdoll->parent(), nullptr);
    for (const auto& bone : man.bones) {
        EXPECT_FALSE(bone->isKinematic);
        EXPECT_FALSE(bone->GetComponent<engine::Collider>()->enabled());
    }
    // Moved while detached, so that the root is far from its place when it is taken back.
    man.ragdoll->SetLocalPosition(engine::Vector3(5, 5, 5));
    man.EnableRagdoll(false);
    EXPECT_TRUE(man.animator->enabled());
    EXPECT_EQ(man.ragdoll->parent(), &man.transform());
    for (const auto& bone : man.bones) EXPECT_TRUE(bone->GetComponent<engine::Collider>()->enabled());
    // The return is not instant; after 0.6 s the root must have arrived at its starting height of
    // 0.9.
    engine::Runtime::StepSeconds(0.6f);
    EXPECT_NEAR(glm::distance(man.ragdoll->localPosition(), engine::Vector3(0, 0.9f, 0)), 0, 1e-4f);
}

// A hit plays on layers 0 and 4 at once. StartTransition blends a layer in over a few tenths of a
// second, and Fall plays the landing on layer 2, holds its weight and then lets it go.
TEST_F(ArcherTest, AnimationHooksDriveTheAnimator) {
    Arrowman& man = AddArcher(Player(), 0, 0);
    engine::Animator& animator = man.gameObject().AddComponent<engine::Animator>();
    man.animator = &animator;
    man.DamageAnim();
    EXPECT_EQ(animator.CurrentState(0), "Hit");
    EXPECT_EQ(animator.CurrentState(4), "Hit");
    man.StartTransition(2);
    engine::Runtime::StepSeconds(0.1f);
    EXPECT_GT(animator.GetLayerWeight(2), 0);
    EXPECT_LT(animator.GetLayerWeight(2), 1);
    engine::Runtime::StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 1);
    man.Fall();
    EXPECT_EQ(animator.CurrentState(2), "Land");
    // At 1.4 s the landing still has full weight; by 2.1 s the layer must be faded out completely.
    engine::Runtime::StepSeconds(1.4f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 1);
    engine::Runtime::StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0);
}

// The archer's level and the bullet it throws, with the bullet's expected scale; ownThrow chooses
// whether the weapon's owner or a neighbour is the thrower.
struct SizeCase {
    int level;
    int bullet;
    bool ownThrow;
    float scale;
};

class ArcherWeaponTest : public BattleFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ArcherWeaponTest, SmallArchersThrowSmallerBombs) {
    const SizeCase& c = GetParam();
    Arrowman& man = AddArcher(Player(), 0, 0, {.level = c.level});
    Arrowman& other = AddArcher(Player(), 1, 0);
    ManWeapon& weapon = man.gameObject().AddComponent<ManWeapon>();
    FindCrews();
    Arrow* bullet = (c.ownThrow ? man : other).ThrowArrow(engine::Vector2(1, 1), nullptr, false, c.bullet);
    ASSERT_NE(bullet, nullptr);
    // The crew's throw event is run by hand with the bullet just thrown. The weapon listens to the
    // whole crew, so it has to check that the sender is its own archer before it scales anything.
    PlayerCrew().OnThrowBullet.Run(*bullet, c.bullet);
    EXPECT_EQ(weapon.man.get(), &man);
    EXPECT_NEAR(bullet->transform().localScale().x, c.scale, 1e-5f);
}

// Levels 1 and 3 halve a bomb, 4 to 6 divide it by 1.3, which is about 0.77, and 7 and 8 leave it
// at full size.
INSTANTIATE_TEST_SUITE_P(Table, ArcherWeaponTest,
                         ::testing::Values(SizeCase{1, 1, true, 0.5f}, SizeCase{3, 1, true, 0.5f},
                                           SizeCase{4, 1, true, 1 / 1.3f}, SizeCase{5, 1, true, 1 / 1.3f},
                                           SizeCase{6, 1, true, 1 / 1.3f}, SizeCase{7, 1, true, 1},
                                           SizeCase{8, 1, true, 1},
                                           SizeCase{1, 0, true, 1},     // arrows keep their size
                                           SizeCase{1, 1, false, 1}));  // another archer's bomb

TEST_F(ArcherTest, WeaponFollowsTheCrewsSelection) {
    Arrowman& man = AddArcher(Player(), 0, 0);
    engine::Animator& animator = man.gameObject().AddComponent<engine::Animator>();
    man.animator = &animator;
    ManWeapon& weapon = man.gameObject().AddComponent<ManWeapon>();
    engine::GameObject& bow = engine::Runtime::CreateObject("Bow", &man.transform());
    engine::GameObject& bomb = engine::Runtime::CreateObject("BombInHand", &man.transform());
    bomb.SetActive(false);
    // The position in this list is the bullet number. Each entry names the object to show, the
    // animator layer and the state to play on it.
    weapon.weapons = {WeaponVisuals{&bow, 7, "HoldBow"}, WeaponVisuals{&bomb, 8, "HoldBomb"}};
    FindCrews();

    PlayerSelector().SetBullet(1);
    EXPECT_FALSE(bow.activeSelf());
    EXPECT_TRUE(bomb.activeSelf());
    EXPECT_EQ(animator.CurrentState(8), "HoldBomb");
    PlayerSelector().SetBullet(0);
    EXPECT_TRUE(bow.activeSelf());
    EXPECT_FALSE(bomb.activeSelf());
    EXPECT_EQ(animator.CurrentState(7), "HoldBow");

    // Far more than the archer's health, so it is dead before the next selection change. The
    // selector still announces that change, and the weapon has to ignore it.
    man.GetData()->TakeDamage(100);
    PlayerSelector().SetBullet(1);
    EXPECT_TRUE(bow.activeSelf());  // a dead archer keeps what it held
}

}  // namespace

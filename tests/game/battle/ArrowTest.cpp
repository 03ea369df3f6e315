/*
 * Follows a projectile through its whole life: handed out by a pool, thrown, steered, stuck in
 * something or fallen, kept for a while, shrunk away and put back for another flight. Most cases
 * add archers, call FindCrews, launch from the first archer of a crew and then either call the
 * trigger handler directly or let the runtime step. Calling the handler directly makes the hit
 * exact, while the volley case lets physics find the target. The reuse cases depend on one order:
 * whatever belongs to the fresh state is set up first, then captured, and only then is the
 * projectile launched.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/ArrowsRemovePool.h"
#include "game/battle/ArrowsRemover.h"
#include "game/battle/Baloon.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SelectedBullet.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/BattleFixture.h"

namespace {

// Adds a launch helper, access to an archer's body and head colliders, and a counter of ended
// flights to the battle scene.
class ArrowTest : public BattleFixture {
protected:
    // An arrow of `from`'s first archer, launched gently and then held still where it is.
    Arrow& Launch(Bastion& from, float x = 0, float y = 0) {
        // Takes the front of the crew's list, so an archer must have been added and FindCrews
        // called before the first launch.
        Arrowman& thrower = *from.GetMans()->arrowmans.front();
        // Comparing addresses tells which side is throwing, and that decides the enemy flag of the
        // throw.
        Arrow& a = *thrower.ThrowArrow(engine::Vector2(x, y), nullptr, &from == &Enemy(), 0);
        // Starts from zero at each launch, so the count covers what has ended since the latest
        // one.
        ended = 0;
        a.OnEnd.Add(engine::Listener<Arrow&>([this](Arrow&) { ++ended; }));
        return a;
    }
    engine::Collider& Body(Arrowman& man) { return *man.GetComponent<engine::CapsuleCollider>(); }
    // The head has a collider of its own on a child object; the projectile tells a head shot from
    // a body hit by which collider it touched.
    engine::Collider& Head(Arrowman& man) {
        return *man.transform().Find("Head")->gameObject().GetComponent<engine::Collider>();
    }
    int Pref(Prefs key) { return game->Saves().GetPref(key).AsInt(); }

    // Raised by the listener that Launch adds, so a projectile initialised in another way does not
    // count here.
    int ended = 0;
};

// Both bullets, 0 and 1, are stocked in advance for weapon type 0. The waiting projectiles are
// switched off and sit 2 units above the pool's origin, the place they return to after use.
TEST_F(ArrowTest, PoolMakesItsStockInactiveUnderItself) {
    for (int id : {0, 1}) {
        ASSERT_EQ(Pool().pool[id][0].size(), static_cast<size_t>(kPoolSize));
        for (const auto& a : Pool().pool[id][0]) {
            EXPECT_FALSE(a->gameObject().activeSelf());
            EXPECT_EQ(a->transform().parent(), &Pool().transform());
            EXPECT_EQ(a->transform().localPosition(), engine::Vector3(0, 2, 0));
        }
    }
}

TEST_F(ArrowTest, PoolHandsOutItsStockThenMakesFreshOnesAndFallsBackToTypeZero) {
    // Copied first, since each GetArrow below takes an entry out of the list being compared.
    std::vector<Arrow*> stock;
    for (const auto& a : Pool().pool[0][0]) stock.push_back(a.get());
    // The stock is used from front to back, so the order of the copies is also the expected order.
    for (Arrow* expected : stock) EXPECT_EQ(Pool().GetArrow(0, 0), expected);
    EXPECT_TRUE(Pool().pool[0][0].empty());
    Arrow* fresh = Pool().GetArrow(0, 5);  // no weapon type 5: type 0
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().name, "BattleArrow");
    EXPECT_EQ(Pool().GetArrow(1, 3)->gameObject().name, "BattleBomb");
}

// The two lookups treat an unknown weapon type differently: the cooldown uses type 0 instead, the
// template lookup returns null and logs a line. For an unknown bullet the cooldown is 0.
TEST_F(ArrowTest, CooldownFallsBackToTypeZeroButTheTemplateLookupDoesNot) {
    // An entry without a template is enough here, as only its cooldown is read.
    Bullets().bullets[0].bulletTypes.push_back(Bullet{nullptr, 0.7f});
    EXPECT_FLOAT_EQ(Bullets().GetCooldown(0, 1), 0.7f);
    EXPECT_FLOAT_EQ(Bullets().GetCooldown(0, 9), kCooldown);
    EXPECT_FLOAT_EQ(Bullets().GetCooldown(7, 0), 0);
    // Capturing starts after the cooldown calls, so the two lines counted below belong to the two
    // failed template lookups.
    engine::LogCapture log;
    EXPECT_NE(Bullets().GetBullet(0, 0), nullptr);
    EXPECT_EQ(Bullets().GetBullet(0, 9), nullptr);
    EXPECT_EQ(Bullets().GetBullet(4, 0), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
    Bullets().ChangeSelect(1);
    EXPECT_EQ(Bullets().GetSelected(), 1);
}

// Selecting 1 twice raises one event. After the repeat both the current and the previous bullet
// read 1, so a repeated selection stays silent but still counts as the previous one.
TEST_F(ArrowTest, SelectorAnnouncesOnlyRealChanges) {
    int changes = 0;
    PlayerSelector().OnChangeBullet.Add(engine::Listener<>([&] { ++changes; }));
    PlayerSelector().SetBullet(1);
    PlayerSelector().SetBullet(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PlayerSelector().GetBullet(), 1);
    EXPECT_EQ(PlayerSelector().GetBulletOld(), 1);
    PlayerSelector().SetBullet(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(PlayerSelector().GetBulletOld(), 1);
}

// The throw itself gives speed in x and y, while the depth is steered during the flight. After
// half a second the arrow is on its way to depth 2 but has not passed it, and it keeps getting
// closer.
TEST_F(ArrowTest, FlightSteersTheDepthAndNosesAlongTheVelocity) {
    AddArcher(Player(), 0, 0);
    FindCrews();
    Arrow& a = Launch(Player(), 8, 8);
    // Set by hand because Launch throws without a target.
    a.targetZ = 2;
    engine::Runtime::StepSeconds(0.5f);
    const float z1 = a.transform().position().z;
    EXPECT_GT(z1, 0.5f);
    EXPECT_LT(z1, 2);
    engine::Runtime::StepSeconds(0.5f);
    EXPECT_GT(a.transform().position().z, z1);
    const engine::Vector3 v = a.rb->velocity();
    // The arrow's local x axis is its nose.
    const engine::Vector3 nose = a.transform().rotation() * engine::Vector3(1, 0, 0);
    // The depth speed is left out of the comparison, so the nose follows the arc as seen from the
    // side. A dot product of 1 between unit vectors means they point the same way.
    EXPECT_NEAR(glm::dot(glm::normalize(engine::Vector3(v.x, v.y, 0)), nose), 1, 1e-3f);
}

TEST_F(ArrowTest, AnArrowFallingBelowTheGroundLineEndsOnceAndGoesBackToThePool) {
    AddArcher(Player(), 0, 0);
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    // Backwards off the bastion, where nothing is in the way.
    Arrow& a = Launch(Player(), -6, 2);
    // A handle goes empty when its object is destroyed, which separates an arrow put back into the
    // pool from one that was deleted.
    engine::Handle<Arrow> handle = &a;
    // Still in the air at this point, so the end counted later comes from the fall and not from
    // the launch.
    engine::Runtime::StepSeconds(0.3f);
    EXPECT_EQ(ended, 0);
    engine::Runtime::StepSeconds(3);
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(a.transform().parent(), &Pool().transform());
    // Returned to the back of the list while arrows are taken from the front, so the rest of the
    // stock is used before this one flies again.
    EXPECT_EQ(Pool().pool[0][0].back().get(), &a);
}

TEST_F(ArrowTest, AProjectileNotFromThePoolIsDestroyedWhenItFalls) {
    AddArcher(Player(), 0, 0);
    FindCrews();
    // Copied straight from the template and started with Init, so the pool has never seen it and
    // cannot take it back.
    engine::GameObject& o = engine::Instantiate(*Bullets().GetBullet(0, 0));
    Arrow& a = *o.GetComponent<Arrow>();
    engine::Handle<Arrow> handle = &a;
    a.transform().SetPosition(engine::Vector3(-12, 2, 0));
    a.Init(engine::Vector2(-6, 2), *PlayerCrew().arrowmans.front(), false);
    engine::Runtime::StepSeconds(3);
    // With no pool to return to, the fallen projectile has to be deleted, which empties the
    // handle.
    EXPECT_FALSE(handle);
}

// A projectile that flew, stuck in a head and was retired must come back as a fresh one.
TEST_F(ArrowTest, AReusedProjectileBehavesLikeAFreshOne) {
    game->Config().maxArrowsCount = 0;  // every landed projectile is retired at once
    AddArcher(Player(), 0, 0);
    Arrowman& target = AddArcher(Enemy(), 0, 0, {.health = 9});
    AddArcher(Enemy(), 2, 0);
    FindCrews();
    Arrow& used = *Pool().pool[0][0].front();
    // Remembered so that the reuse can be checked for the same body object, not just for any body.
    const engine::Rigidbody* body = used.rb.get();
    engine::GameObject& blood = engine::Runtime::CreateObject("Blood", &used.transform());
    blood.SetActive(false);
    used.blood = &blood;
    used.bloodHead = &blood;
    used.CaptureFresh(0, 0);  // the blood is part of its fresh state, as in a template
    ASSERT_EQ(&Launch(Player(), 10, 0), &used);
    // Afterwards the only entry can be the retired projectile itself, which forces the next launch
    // to reuse it.
    Pool().pool[0][0].clear();  // the rest of the stock is out of the way
    // These two values are changed on purpose; the checks after retirement expect them back at 0
    // and 5.
    used.targetZ = 3;
    used.sideSpeed = 1;

    used.OnTriggerEnter(Head(target));
    // A head shot costs double, so 9 drops to 7.
    ASSERT_EQ(target.GetData()->health, 7);
    EXPECT_TRUE(blood.activeSelf());
    // The projectile hangs under a holder object, not directly under the head. It is fetched now
    // because retirement moves the projectile back under the pool.
    engine::Transform* holder = used.transform().parent();
    ASSERT_NE(holder, nullptr);
    engine::Handle<engine::GameObject> holderObject = &holder->gameObject();
    engine::Runtime::StepSeconds(1.1f);  // shrinks away and is retired

    ASSERT_EQ(Pool().pool[0][0].size(), 1u);
    EXPECT_EQ(Pool().pool[0][0].front().get(), &used);
    ASSERT_TRUE(holderObject);  // the emptied hit holder is kept for the next hit, off
    EXPECT_FALSE(holderObject->activeSelf());
    EXPECT_EQ(holderObject->transform().parent(), &Pool().transform());
    EXPECT_FALSE(used.gameObject().activeSelf());
    EXPECT_EQ(used.transform().parent(), &Pool().transform());
    EXPECT_EQ(used.transform().localPosition(), engine::Vector3(0, 2, 0));
    EXPECT_EQ(used.transform().localScale(), engine::Vector3(1));
    EXPECT_FALSE(blood.activeSelf());
    EXPECT_EQ(used.GetComponent<engine::Rigidbody>(), body);  // the same one, switched on again
    EXPECT_TRUE(body->enabled());
    EXPECT_TRUE(used.GetComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(used.enabled());
    EXPECT_TRUE(used.actived);
    EXPECT_FALSE(used.hittedObject);
    EXPECT_FLOAT_EQ(used.sideSpeed, 5);
    EXPECT_FLOAT_EQ(used.targetZ, 0);

    // Side by side with a never used one: the same flight.
    Arrow& again = Launch(Player(), 6, 6);
    ASSERT_EQ(&again, &used);
    // The stock is empty by now, so this launch has to create a new projectile for comparison.
    Arrow& fresh = Launch(Player(), 6, 6);
    ASSERT_NE(&fresh, &used);
    EXPECT_EQ(again.gameObject().layer, fresh.gameObject().layer);
    engine::Runtime::StepSeconds(0.5f);
    // Both left the same archer with the same force, so anything carried over from the first life,
    // such as speed, damping or steering, would show up as a gap.
    EXPECT_LT(glm::distance(again.transform().position(), fresh.transform().position()), 1e-3f);
    EXPECT_LT(glm::distance(again.rb->velocity(), fresh.rb->velocity()), 1e-3f);

    // And it still lands and counts a head shot.
    again.OnTriggerEnter(Head(target));
    EXPECT_EQ(target.GetData()->health, 5);
    // One head shot before the retirement and one after it, and the health goes from 7 to 5.
    EXPECT_EQ(Pref(Prefs::HeadShotsCount), 2);
    EXPECT_EQ(again.transform().parent()->parent(), &Head(target).transform());
    EXPECT_EQ(again.transform().parent(), &holderObject->transform());  // the kept holder, reused
    EXPECT_TRUE(holderObject->activeSelf());
}

// What its template gave a projectile stays through reuse, as a bomb's blast: the end listener
// it was built with runs on every flight, the ones a volley added go, and a part sent off on its
// own comes back under it.
TEST_F(ArrowTest, AReusedProjectileKeepsWhatItWasBuiltWith) {
    AddArcher(Player(), 0, 0);
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    Arrow& used = *Pool().pool[0][0].front();
    engine::GameObject& flash = engine::Runtime::CreateObject("Flash", &used.transform());
    flash.SetActive(false);
    // The listener keeps a handle instead of a reference, as it runs during later flights.
    engine::Handle<engine::GameObject> flashHandle = &flash;
    int blasts = 0;
    // Added before the fresh state is captured, which makes it part of the projectile. Listeners
    // added later, such as the one in Launch, are dropped on retirement.
    used.OnEnd.Add(engine::Listener<Arrow&>([&blasts, flashHandle](Arrow&) {
        ++blasts;
        flashHandle->transform().SetParent(nullptr, true);
        flashHandle->SetActive(true);
    }));
    used.CaptureFresh(0, 0);
    Pool().pool[0][0].clear();
    // The projectile becomes the only stock, so each of the two launches below must hand out this
    // one.
    Pool().pool[0][0].emplace_back(&used);

    for (int flight = 1; flight <= 2; ++flight) {
        // Backwards off the bastion, where nothing is in the way.
        ASSERT_EQ(&Launch(Player(), -6, 2), &used) << "flight " << flight;
        engine::Runtime::StepSeconds(3.3f);
        // Launch adds its listener on every flight and resets the counter. Were the first flight's
        // listener still attached, the second flight would count 2 here.
        EXPECT_EQ(ended, 1) << "flight " << flight;
        // The built-in listener runs exactly once per flight: 1 after the first, 2 after the
        // second.
        EXPECT_EQ(blasts, flight);
        ASSERT_TRUE(flashHandle);
        // The listener sent the flash off into the world, and retirement has to bring it back
        // under its projectile and switch it off.
        EXPECT_EQ(flash.transform().parent(), &used.transform()) << "flight " << flight;
        EXPECT_FALSE(flash.activeSelf());
    }
}

// Stuck in an archer that dies, every part of a projectile fades to grey; back from the pool it
// flies in its own colours, each part with its shared material again.
TEST_F(ArrowTest, AReusedProjectileThatFadedWithItsArcherComesBackInItsOwnColours) {
    AddArcher(Player(), 0, 0);
    // One point of health, so a plain body hit kills and starts the grey fade.
    Arrowman& target = AddArcher(Enemy(), 0, 0, {.health = 1});
    AddArcher(Enemy(), 2, 0);
    FindCrews();
    Arrow& used = *Pool().pool[0][0].front();
    // Placed under a child of the projectile, so both the fade and the restoring have to reach
    // deeper than the first level.
    engine::GameObject& tip = engine::Runtime::CreateObject("Tip", &used.transform().GetChild(0)->gameObject().transform());
    auto& tipLook = tip.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere,
                                                          engine::Material::Create("Iron", engine::Color(0.2f, 0.3f, 0.9f, 1)));
    used.renderer->SetSharedMaterial(engine::Material::Create("Wood", engine::Color(0.6f, 0.4f, 0.2f, 1)));
    used.CaptureFresh(0, 0);  // the tip is part of its fresh state, as in a template
    // The shared material objects are kept here for comparison, because the fade replaces what the
    // renderers use.
    const std::shared_ptr<engine::Material> tipShared = tipLook.sharedMaterial();
    const std::shared_ptr<engine::Material> shaftShared = used.renderer->sharedMaterial();
    ASSERT_EQ(&Launch(Player(), 10, 0), &used);
    Pool().pool[0][0].clear();

    used.OnTriggerEnter(Body(target));
    ASSERT_TRUE(target.GetData()->isDead);
    engine::Runtime::StepSeconds(3);  // the dead and what sticks in them fade to grey
    EXPECT_EQ(tipLook.sharedMaterial()->color, engine::Color::Grey());
    EXPECT_EQ(used.renderer->sharedMaterial()->color, engine::Color::Grey());

    // Called directly rather than waiting for the projectile to be pushed out and shrink away.
    Pool().Retire(used);
    // The pointers are compared, not the colours: a copy with the right colour would not do.
    EXPECT_EQ(tipLook.sharedMaterial(), tipShared);
    EXPECT_EQ(used.renderer->sharedMaterial(), shaftShared);
    // Other projectiles may share this material, so the fade must have coloured a separate
    // instance and left this one unchanged.
    EXPECT_EQ(tipShared->color, engine::Color(0.2f, 0.3f, 0.9f, 1)) << "the fade wrote the tip's own instance";
}

TEST_F(ArrowTest, DisablingStopsThePhysicsAndRetiresTheArrow) {
    AddArcher(Player(), 0, 0);
    FindCrews();
    Arrow& a = Launch(Player(), 3, 3);
    engine::Animation& clip = a.gameObject().AddComponent<engine::Animation>();
    clip.AddClip("ArrowGround", 0.5f);
    // The clip and the trail are attached after the launch, since the plain test arrow gets along
    // without them.
    a.animation = &clip;
    engine::TrailRenderer& trail = a.gameObject().AddComponent<engine::TrailRenderer>();
    a.trail = &trail;
    a.DisableArrow();
    // The second call must change nothing: one end event, one entry in the removal list.
    a.DisableArrow();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(a.actived);
    EXPECT_FALSE(a.enabled());
    EXPECT_EQ(a.gameObject().layer, 8);
    EXPECT_FALSE(a.GetComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(clip.IsPlaying("ArrowGround"));
    // A landed arrow is queued here and stays visible until the cap on landed arrows pushes it
    // out.
    ASSERT_EQ(ArrowsRemovePool::Instance->arrows.size(), 1u);
    EXPECT_EQ(ArrowsRemovePool::Instance->arrows.back().get(), &a);
    engine::Runtime::Step();
    // The body is kept for the next flight, switched off: out of the world, it no longer falls.
    ASSERT_EQ(a.GetComponent<engine::Rigidbody>(), a.rb.get());
    EXPECT_FALSE(a.rb->enabled());
    // Compared half a second later: with its body switched off, the arrow must not drift or drop.
    const engine::Vector3 landed = a.transform().position();
    engine::Runtime::StepSeconds(0.5f);
    EXPECT_EQ(a.transform().position(), landed);
}

TEST_F(ArrowTest, AHitSticksToWhatItHitAndDamagesTheArcher) {
    AddArcher(Player(), 0, 0);
    Arrowman& target = AddArcher(Enemy(), 0, 0, {.health = 3});
    AddArcher(Enemy(), 2, 0);
    FindCrews();
    engine::GameObject& blood = engine::Runtime::CreateObject("Blood");
    blood.SetActive(false);
    Arrow& a = Launch(Player(), 10, 0);
    a.blood = &blood;
    a.damage = 1;

    // The handler is called directly with the body collider, so the outcome does not depend on the
    // flight path.
    a.OnTriggerEnter(Body(target));

    // A body hit costs the arrow's plain damage, 3 - 1 = 2, and no head shot is counted.
    EXPECT_EQ(target.GetData()->health, 2);
    EXPECT_TRUE(blood.activeSelf());
    EXPECT_EQ(haptics.taps, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(a.hittedObject.get(), &target.transform());
    // The arrow hangs under a holder, and the holder under the struck object, so it moves along
    // with what it hit.
    ASSERT_NE(a.transform().parent(), nullptr);
    EXPECT_EQ(a.transform().parent()->gameObject().name, "HitHolder");
    EXPECT_EQ(a.transform().parent()->parent(), &target.transform());
    EXPECT_EQ(Pref(Prefs::HeadShotsCount), 0);
    a.OnTriggerEnter(Body(target));  // an ended arrow touches nothing
    EXPECT_EQ(target.GetData()->health, 2);
}

// A tower is a cube scaled to its size: an arrow stuck in it must keep its own shape, not be
// sheared by the tower's scale into a long streak.
TEST_F(ArrowTest, AnArrowStuckInAStretchedTargetKeepsItsShape) {
    AddArcher(Player(), 0, 0);
    FindCrews();
    engine::GameObject& wall = engine::Runtime::CreateObject("Wall");
    // The scale differs on each axis, which is what would distort a rotated child.
    wall.transform().SetLocalScale({5, 4, 7});
    engine::Collider& box = wall.AddComponent<engine::BoxCollider>();
    Arrow& a = Launch(Player(), 10, 0);
    // The tilt matters: an arrow lined up with the wall's axes would only be stretched, while a
    // tilted one would also be sheared.
    a.transform().SetEulerAngles({0, 0, -35});
    const engine::Matrix4 before = a.transform().localToWorldMatrix();

    a.OnTriggerEnter(box);

    ASSERT_EQ(a.transform().parent()->parent(), &wall.transform());
    // The columns of the world matrix hold the three axes with their lengths and the position, so
    // comparing all four catches a change in shape, direction or place.
    const engine::Matrix4 after = a.transform().localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        EXPECT_LT(glm::distance(engine::Vector4(after[c]), engine::Vector4(before[c])), 1e-4f) << "column " << c;
}

// Which side the struck archer belongs to, its health after one head shot from 5, and the head
// shots counted.
struct HeadCase {
    bool enemyTarget;
    int expectedHealth;
    int headShots;
};

class ArrowHeadTest : public ArrowTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(ArrowHeadTest, HeadShotsCountDoubleOnlyOnEnemyArchers) {
    const HeadCase& c = GetParam();
    AddArcher(Player(), 2, 0);
    AddArcher(Enemy(), 2, 0);
    // The cast gives both branches a common type, as the two bastion classes do not convert into
    // each other.
    Arrowman& target =
        AddArcher(c.enemyTarget ? static_cast<Bastion&>(Enemy()) : Player(), 0, 0, {.health = 5});
    FindCrews();
    // The shot comes from the side opposite the target. The archers added first keep both crews
    // supplied with a thrower.
    Arrow& a = Launch(c.enemyTarget ? static_cast<Bastion&>(Player()) : Enemy(), 1, 0);
    a.OnTriggerEnter(Head(target));
    EXPECT_EQ(target.GetData()->health, c.expectedHealth);
    EXPECT_EQ(Pref(Prefs::HeadShotsCount), c.headShots);
}

// An enemy archer loses 2 of 5 and the head shot is counted; one of the player's loses 1 and
// nothing is counted.
INSTANTIATE_TEST_SUITE_P(Table, ArrowHeadTest,
                         ::testing::Values(HeadCase{true, 3, 1}, HeadCase{false, 4, 0}));

// The arrow flies towards positive x, so the bones must move that way too. The mounted flag makes
// this death count in the horse statistic as well.
TEST_F(ArrowTest, AKillingHitTopplesTheArcherAwayFromTheShooter) {
    AddArcher(Player(), 0, 0);
    Arrowman& target = AddArcher(Enemy(), 0, 0, {.health = 1});
    target.GetData()->isOnHorse = true;
    AddArcher(Enemy(), 2, 0);
    FindCrews();
    Arrow& a = Launch(Player(), 10, 0);
    a.OnTriggerEnter(Body(target));
    EXPECT_TRUE(target.death);
    EXPECT_EQ(Pref(Prefs::HorsesKilled), 1);
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
    for (const auto& bone : target.bones) EXPECT_GT(bone->velocity().x, 0);
}

TEST_F(ArrowTest, AHitOnADeadArcherStillSticksButHurtsNothing) {
    AddArcher(Player(), 0, 0);
    Arrowman& target = AddArcher(Enemy(), 0, 0, {.health = 1});
    AddArcher(Enemy(), 2, 0);
    FindCrews();
    target.Death(engine::Vector2(0, -1));
    // Read after the death, so that whatever the death itself changed is not blamed on the later
    // hit.
    const int healthAtDeath = target.GetData()->health;
    const int kills = Pref(Prefs::EnemyKilled);
    engine::GameObject& blood = engine::Runtime::CreateObject("Blood");
    blood.SetActive(false);
    Arrow& a = Launch(Player(), 10, 0);
    a.blood = &blood;
    // A head hit is used because it would otherwise cost double and add to the head shot count.
    a.OnTriggerEnter(Head(target));
    EXPECT_EQ(target.GetData()->health, healthAtDeath);
    EXPECT_EQ(Pref(Prefs::EnemyKilled), kills);
    EXPECT_EQ(Pref(Prefs::HeadShotsCount), 0);
    EXPECT_FALSE(blood.activeSelf());
    EXPECT_EQ(haptics.taps, 0);
    EXPECT_EQ(ended, 1);
    // The arrow still attaches to the collider it struck, here the head, as it does on a living
    // archer.
    EXPECT_EQ(a.transform().parent()->parent(), &Head(target).transform());
}

TEST_F(ArrowTest, AHitBalloonIsReleasedAndTheArrowShrinks) {
    AddArcher(Player(), 0, 0);
    FindCrews();
    engine::GameObject& o = engine::Runtime::CreateObject("Balloon");
    o.transform().SetPosition(engine::Vector3(0, 20, 0));
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    // Kinematic at first, so the balloon hangs in place until the hit hands it to physics.
    body.isKinematic = true;
    engine::SphereCollider& skin = o.AddComponent<engine::SphereCollider>();
    Baloon& balloon = o.AddComponent<Baloon>();
    balloon.body = &body;
    Arrow& a = Launch(Player(), 1, 0);
    a.OnTriggerEnter(skin);
    EXPECT_TRUE(balloon.inited);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_EQ(Pref(Prefs::BalloonsDead), 1);
    EXPECT_EQ(ended, 1);
    engine::Runtime::StepSeconds(0.6f);
    // An arrow in a balloon does not wait for the landed cap: by 0.6 s it has shrunk to almost
    // nothing.
    EXPECT_LT(a.transform().localScale().x, 0.01f);
}

// GetMans on a projectile gives the crew it fights against, not the crew that threw it.
TEST_F(ArrowTest, EachSidesProjectilesFightTheOtherCrew) {
    AddArcher(Player(), 0, 0);
    AddArcher(Enemy(), 0, 0);
    FindCrews();
    EXPECT_EQ(Launch(Player(), 1, 0).GetMans(), &EnemyCrew());
    EXPECT_EQ(Launch(Enemy(), -1, 0).GetMans(), &PlayerCrew());
}

// A trigger zone must leave the arrow flying: it stays active and no end is raised.
TEST_F(ArrowTest, TriggersAreNotHits) {
    AddArcher(Player(), 0, 0);
    FindCrews();
    Arrow& a = Launch(Player(), 1, 0);
    engine::GameObject& zone = engine::Runtime::CreateObject("Zone");
    engine::BoxCollider& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    a.OnTriggerEnter(trigger);
    EXPECT_TRUE(a.actived);
    EXPECT_EQ(ended, 0);
}

// The one case here that goes through aiming, the crew's volley and real collisions together. The
// arrow has to find a target by itself, and its end has to hand the turn to the enemy.
TEST_F(ArrowTest, ARealVolleyLandsOnTheEnemyAndPassesTheTurn) {
    AddArcher(Player(), 0, 0);
    // Health 50 keeps a hit from killing the only enemy, which would empty the crew instead of
    // passing the turn.
    AddArcher(Enemy(), 0, 0, {.health = 50});
    FindCrews();
    AimPlayer(true);
    PlayerCrew().overrideRandomArrow = 1;
    PlayerCrew().arrowRandomOffcet = 1;
    // About 20 units away, coming down on the enemy archer.
    PlayerCrew().AllThrowArrowsStart(engine::Vector2(9.5f, 9.7f), EnemyCrew());
    Arrow& a = *PlayerCrew().arrow;
    // Long enough for the flight and for the change of turn that follows the landing.
    engine::Runtime::StepSeconds(4);
    EXPECT_FALSE(a.actived);
    ASSERT_TRUE(a.hittedObject);
    EXPECT_GT(a.transform().position().x, 5);  // on the enemy's side
    EXPECT_EQ(Level().turn, LevelManager::Turn::Enemy);
}

TEST_F(ArrowTest, RetirementShrinksAndHidesTheOldestBeyondTheCap) {
    game->Config().maxArrowsCount = 2;
    AddArcher(Player(), 0, 0);
    FindCrews();
    Arrow& first = Launch(Player(), 1, 1);
    Arrow& second = Launch(Player(), 1, 1);
    Arrow& third = Launch(Player(), 1, 1);
    first.DisableArrow();
    second.DisableArrow();
    // Exactly at the cap of 2, so nothing is pushed out yet.
    EXPECT_EQ(ArrowsRemovePool::Instance->arrows.size(), 2u);
    third.DisableArrow();
    // The oldest leaves the list as soon as the third arrow lands, although it is still visible
    // and only beginning to shrink.
    EXPECT_EQ(ArrowsRemovePool::Instance->arrows.size(), 2u);
    engine::Runtime::StepSeconds(0.5f);
    EXPECT_LT(first.transform().localScale().x, 1);
    EXPECT_TRUE(first.gameObject().activeSelf());
    engine::Runtime::StepSeconds(0.6f);
    // Shrunk away, it is back in the pool, off and at its own size again.
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_EQ(first.transform().parent(), &Pool().transform());
    EXPECT_EQ(first.transform().localScale(), engine::Vector3(1));
    // The second arrow is within the cap again and must not be touched.
    EXPECT_TRUE(second.gameObject().activeSelf());
}

// Nothing happens for 30 s, then one child leaves every half second while more than 20 remain: 23
// becomes 22 by 30.6 s and 20 by 31.7 s, where it stops.
TEST(ArrowsRemoverTest, ThinsOutChildrenOnlyAfterThirtySecondsAndAboveTwenty) {
    auto game = TestGame::Fresh();
    engine::LogCapture quiet;  // a game without levels says so
    game->LoadGameScene(1);
    engine::GameObject& gatherer = engine::Runtime::CreateObject("Markers");
    gatherer.AddComponent<ArrowsRemover>();
    for (int i = 0; i < 23; ++i)
        engine::Runtime::CreateObject("Marker" + std::to_string(i), &gatherer.transform());
    engine::Transform* oldest = gatherer.transform().GetChild(0);
    // The object will be gone by the end of the test, so its fate is checked through a handle and
    // not through the raw pointer.
    engine::Handle<engine::GameObject> oldestObject = &oldest->gameObject();

    engine::Runtime::StepSeconds(29.5f);
    EXPECT_EQ(gatherer.transform().childCount(), 23);
    engine::Runtime::StepSeconds(1.1f);  // past 30 s and half a second more
    EXPECT_EQ(gatherer.transform().childCount(), 22);
    // The child has left the parent but still exists, which is why the raw pointer can be used at
    // this moment.
    EXPECT_EQ(oldest->parent(), nullptr);
    engine::Runtime::StepSeconds(1.1f);
    EXPECT_EQ(gatherer.transform().childCount(), 20);
    engine::Runtime::StepSeconds(5);
    EXPECT_EQ(gatherer.transform().childCount(), 20);
    EXPECT_FALSE(oldestObject);  // destroyed two seconds after it left
}

}  // namespace

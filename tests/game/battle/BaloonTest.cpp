/*
 * Checks what happens to a balloon from its release by Init, through lift, deflation and landing,
 * to its removal. SetUp builds a fresh scene for each test, and Init has to run before a contact
 * can burst the balloon. Contacts are either passed straight to OnCollisionEnter or come from
 * stepping the physics. A landing sets isDestroyed at once, but the object goes and OnDestr fires
 * only about 1.5 s later, so tests that outlive it look through handles. BaloonMove is tested
 * separately on an object of its own.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Baloon.h"
#include "game/battle/BaloonMove.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombExplosion.h"
#include "game/battle/Enemy_Bastion.h"
#include "tests/support/BattleCFixture.h"

namespace {

// A balloon of the enemy's side 5 above a floor, carrying an archer, with a second enemy archer
// standing close to where it will come down and a floor below.
class BaloonTest : public BattleCFixture {
protected:
    void SetUp() override {
        BattleCFixture::SetUp();
        floor = &AddBox(nullptr, At(0, -0.5f, 0), engine::Vector3(20, 1, 20), true);

        engine::GameObject& o = engine::Runtime::CreateObject("Baloon", &Enemy().transform());
        o.transform().SetPosition(At(0, 5, 0));
        o.AddComponent<engine::SphereCollider>().radius = 0.5f;
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        // Kinematic until Init releases it, so the balloon hangs at its start height however long
        // a test steps.
        body.isKinematic = true;
        balloon = &o.AddComponent<Baloon>();
        balloon->body = &body;
        balloon->baloon = &o.AddComponent<engine::SkinnedMeshRenderer>();
        BombExplosion& blast = o.AddComponent<BombExplosion>();
        // The landing test depends on these numbers: at distance 1 the damage is 10 x (1 - 1/2) =
        // 5.
        blast.damageRadius = 2;
        blast.maxDamage = 10;
        blast.destructionRadius = 0.1f;
        balloon->explosion = &blast;
        engine::GameObject& burst = engine::Runtime::CreateObject("Burst", &o.transform());
        // Starts inactive, so the landing test can see that the burst switched it on.
        burst.SetActive(false);
        balloon->particles = &burst;

        rider = &AddArcher(Enemy(), At(0, 4, 0), 20);
        // The world position is kept, so the rider hangs 1 below the balloon's centre and moves
        // along with it.
        rider->transform().SetParent(&o.transform(), true);
        bystander = &AddArcher(Enemy(), At(8, 0, 0), 20);
        // Runs after both archers exist, so the crew holds two men; tests rely on arrowmans
        // dropping to 1 once the rider is dead.
        EnemyCrew().Init();
        balloon->OnDestr.Add([this] { ++destroyedEvents; });
        game->Step();
    }
    // Builds a contact by hand so a test can call OnCollisionEnter without the two bodies
    // touching. Only the collider, object and transform are filled in, so a handler that starts
    // reading other fields would see their defaults here.
    engine::Collision ContactWith(engine::Component& other) {
        engine::Collision c;
        c.collider = other.GetComponent<engine::Collider>();
        c.gameObject = &other.gameObject();
        c.transform = &other.transform();
        return c;
    }
    Arrow& MakeArrow() {
        engine::GameObject& o = engine::Runtime::CreateObject("Arrow");
        o.AddComponent<engine::BoxCollider>().isTrigger = true;
        return o.AddComponent<Arrow>();
    }

    engine::Rigidbody* floor = nullptr;
    Baloon* balloon = nullptr;
    Arrowman* rider = nullptr;
    Arrowman* bystander = nullptr;
    int destroyedEvents = 0;
};

TEST_F(BaloonTest, UnreleasedBalloonIgnoresContacts) {
    balloon->OnCollisionEnter(ContactWith(*floor));
    EXPECT_FALSE(balloon->isDestroyed);
    EXPECT_FALSE(rider->death);
    // Two seconds are ample for a fall from height 5, so an unchanged height shows that the
    // contact did not release the body.
    StepSeconds(2);
    EXPECT_TRUE(balloon->body->isKinematic);
    EXPECT_NEAR(balloon->transform().position().y, At(0, 5, 0).y, 1e-4f);
}

TEST_F(BaloonTest, ReleaseRaisesOnInitOnceAndLiftsTheBody) {
    int inits = 0;
    balloon->OnInit.Add([&] { ++inits; });
    balloon->Init();
    // Repeated on purpose: a second release must neither raise OnInit again nor add more lift.
    balloon->Init();
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(balloon->inited);
    EXPECT_FALSE(balloon->body->isKinematic);
    // Read before any step, so gravity has not yet reduced the upward speed.
    EXPECT_NEAR(balloon->body->velocity().y, 2.0f, 1e-4f);
}

TEST_F(BaloonTest, ReleasedBalloonDeflatesOverASecond) {
    balloon->body->useGravity = false;  // stays up while it deflates
    balloon->Init();
    // Blend shape 0 runs from 0 to 100 in one second, so half a second gives about 50; the bounds
    // leave room for step rounding.
    StepSeconds(0.5f);
    const float half = balloon->baloon->GetBlendShapeWeight(0);
    EXPECT_GT(half, 40.0f);
    EXPECT_LT(half, 55.0f);
    // At 1.1 s in total the deflation is over, and the weight has to stop at exactly 100 instead
    // of running past it.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(balloon->baloon->GetBlendShapeWeight(0), 100.0f);
}

TEST_F(BaloonTest, FlyingArrowDoesNotBurstItButTheNextContactDoes) {
    balloon->Init();
    // This arrow has no parent, unlike the stuck one in the landing test. Its contact must be
    // ignored without using up the single burst, which the floor then triggers.
    balloon->OnCollisionEnter(ContactWith(MakeArrow()));
    EXPECT_FALSE(balloon->isDestroyed);
    balloon->OnCollisionEnter(ContactWith(*floor));
    EXPECT_TRUE(balloon->isDestroyed);
}

TEST_F(BaloonTest, LandingExplodesKillsTheRiderAndRemovesTheBalloonLater) {
    Arrow& stuck = MakeArrow();
    stuck.transform().SetParent(&balloon->transform(), false);
    // A handle goes empty when its object is destroyed, so it can be tested after the arrow is
    // gone, where the reference could not.
    engine::Handle<engine::GameObject> stuckObject(&stuck.gameObject());
    balloon->transform().SetPosition(At(7, 0, 0));  // 1 from the bystander
    balloon->Init();

    balloon->OnCollisionEnter(ContactWith(*floor));
    EXPECT_TRUE(balloon->isDestroyed);
    // The rider is 1 from the blast centre, which costs at most 5 of its 20 health, so its death
    // has to come from the landing itself and not from blast damage.
    EXPECT_TRUE(rider->death);
    EXPECT_EQ(bystander->GetData()->health, 20 - 5);  // 1 unit away, radius 2
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
    EXPECT_TRUE(balloon->particles->activeSelf());
    // Detached from the balloon, so the effect is not destroyed along with it.
    EXPECT_EQ(balloon->particles->transform().parent(), nullptr);

    balloon->OnCollisionEnter(ContactWith(*floor));  // lands once
    // A second blast would have brought the bystander from 15 down to 10.
    EXPECT_EQ(bystander->GetData()->health, 20 - 5);

    engine::Handle<engine::GameObject> balloonObject(&balloon->gameObject());
    StepSeconds(0.2f);
    EXPECT_FALSE(stuckObject);
    // This makes 1.4 s since the landing, with the balloon still there; the next 0.2 s crosses the
    // removal at about 1.5 s.
    StepSeconds(1.2f);
    EXPECT_TRUE(balloonObject);
    EXPECT_EQ(destroyedEvents, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(destroyedEvents, 1);
    EXPECT_FALSE(balloonObject);
}

TEST_F(BaloonTest, RiderAlreadyDeadIsLeftAlone) {
    rider->Death();
    ASSERT_EQ(EnemyCrew().arrowmans.size(), 1u);
    balloon->Init();
    balloon->OnCollisionEnter(ContactWith(*floor));
    // Still 1: the landing neither removes the dead rider a second time nor takes the bystander,
    // who is out of blast range.
    EXPECT_EQ(EnemyCrew().arrowmans.size(), 1u);
    EXPECT_TRUE(balloon->isDestroyed);
}

TEST_F(BaloonTest, ReleasedBalloonFallsOntoTheFloorAndBursts) {
    engine::Handle<Baloon> handle(balloon);
    balloon->Init();
    // The rise takes about 0.2 s and the fall about 1 s, so it lands near 1.2 s and is removed
    // near 2.7 s. At 2 s it has burst but still exists; at 3.5 s it is gone.
    StepSeconds(2);  // up 0.2, then down 5 onto the floor
    ASSERT_TRUE(handle);
    EXPECT_TRUE(balloon->isDestroyed);
    EXPECT_TRUE(rider->death);
    StepSeconds(1.5f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(destroyedEvents, 1);
}

TEST_F(BaloonTest, ItsOwnPassengerIsNoGroundToLandOn) {
    // A rider with a kinematic body of its own, overlapping the balloon's collider.
    rider->gameObject().AddComponent<engine::CapsuleCollider>();
    rider->gameObject().AddComponent<engine::Rigidbody>().isKinematic = true;
    rider->transform().SetLocalPosition(engine::Vector3(0, 0, 0));
    // Without gravity the balloon cannot reach the floor, so a burst here could only come from the
    // rider.
    balloon->body->useGravity = false;
    game->Step();
    balloon->Init();
    StepSeconds(0.5f);
    EXPECT_FALSE(balloon->isDestroyed);
    // Passes the same contact directly, so the rule is checked even if the physics reported no
    // touch between the two.
    balloon->OnCollisionEnter(ContactWith(*rider));
    EXPECT_FALSE(balloon->isDestroyed);
}

TEST_F(BaloonTest, BaloonMoveGlidesToItsPoint) {
    engine::GameObject& point = engine::Runtime::CreateObject("Point");
    point.transform().SetPosition(engine::Vector3(3, 6, -2));
    engine::GameObject& o = engine::Runtime::CreateObject("Glider");
    BaloonMove& move = o.AddComponent<BaloonMove>();
    move.point = &point.transform();
    move.time = 2;
    StepSeconds(1);
    // The glide is 7 long, from the origin to (3, 6, -2). Halfway through its 2 s it must have
    // left the start without having arrived, which rules out a jump at either end.
    EXPECT_GT(glm::length(o.transform().position()), 0.5f);
    EXPECT_GT(glm::distance(o.transform().position(), point.transform().position()), 0.1f);
    StepSeconds(1.1f);
    EXPECT_NEAR(glm::distance(o.transform().position(), point.transform().position()), 0.0f, 1e-4f);
}

}  // namespace

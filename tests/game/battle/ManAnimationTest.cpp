/*
 * Drives an archer's animation through the events of its crew and level, and reads back animator
 * layer weights, states and the aim constraint's offset. Make builds an archer on either bastion
 * and initialises it; Press, MoveTo and Release then act as the player's pull, while other tests
 * run the crew's or level's events directly. Layer 1 carries the shot, 3 the shield, 5 the dance
 * and 6 the bow. The fades, the bend and the shield's pose move over frames, so a test has to step
 * long enough before it reads a final value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AimConstraint.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/ManAnimation.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/LevelManager.h"
#include "tests/support/BattleBFixture.h"

namespace {

using engine::Vector3;

// Pointers to the parts of one archer object, which the scene owns.
struct Rig {
    Arrowman* man = nullptr;
    ManAnimation* anim = nullptr;
    engine::Animator* animator = nullptr;
    engine::AimConstraint* aim = nullptr;
};

struct RigOptions {
    bool backShoot = false;
    bool shield = false;
    bool shootWithShield = false;
};

class ManAnimationTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        Player().forceSence = 50;
    }

    // An archer whose animation is initialised from its own OnInit, as on the templates.
    Rig Make(Bastion& bastion, RigOptions o = {}) {
        Rig r;
        engine::Runtime::BeginBuild();
        engine::GameObject& obj = engine::Runtime::CreateObject("Archer", &bastion.transform());
        r.man = &obj.AddComponent<Arrowman>();
        // Keeps the archer from initialising itself, so Init runs once below, when its components
        // and options are all in place.
        r.man->autoInit = false;
        obj.AddComponent<ArrowmanData>().health = 3;
        r.animator = &obj.AddComponent<engine::Animator>();
        r.man->animator = r.animator;
        r.aim = &obj.AddComponent<engine::AimConstraint>();
        r.anim = &obj.AddComponent<ManAnimation>();
        r.anim->animator = r.animator;
        r.anim->IKConstraint = r.aim;
        r.anim->isBackShoot = o.backShoot;
        r.anim->haveShield = o.shield;
        r.anim->shootWithShied = o.shootWithShield;
        engine::Runtime::EndBuild();
        r.man->Init();
        // The archer is added to the crew by hand, since it was made after the fixture set the
        // bastions up.
        bastion.GetMans()->arrowmans.emplace_back(*r.man);
        return r;
    }

    // Adds a selector if the bastion has none, so a test can switch bullets on either side.
    BulletSelector& Selector(Bastion& b) {
        BulletSelector* s = b.GetComponent<BulletSelector>();
        return s ? *s : b.gameObject().AddComponent<BulletSelector>();
    }
    float Dt() const { return engine::Time::deltaTime(); }
};

TEST_F(ManAnimationTest, InitDrawsIdleThenSpeedAndSetsTheBackShootFlag) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::Random::InitState(seed);
        // These draws mirror Init: first the idle index, then the speed. After reseeding, Init has
        // to draw in the same order to get the same values, so swapping or adding a draw there
        // breaks the match.
        const int idle = engine::Random::Range(0, 2);
        const float speed = engine::Random::Range(0.7f, 1.2f);
        engine::Random::InitState(seed);
        Rig r = Make(Player(), {.backShoot = seed % 2 == 0});
        EXPECT_EQ(r.animator->GetInteger(ManAnimation::Idle), idle);
        EXPECT_EQ(r.animator->speed, speed);
        EXPECT_EQ(r.animator->GetBool("BackShoot"), seed % 2 == 0);
    }
    EXPECT_EQ(ManAnimation::Idle, engine::Animator::StringToHash("Idle"));
}

TEST_F(ManAnimationTest, BackShooterStartsInItsBackStates) {
    Rig r = Make(Player(), {.backShoot = true});
    // Layers 0, 1 and 4 each have a back variant, and all three must be set at the start.
    EXPECT_EQ(r.animator->CurrentState(0), "BackIdle");
    EXPECT_EQ(r.animator->CurrentState(1), "BackShoot");
    EXPECT_EQ(r.animator->CurrentState(4), "BackShoot");
    EXPECT_TRUE(r.anim->IsBack());
    EXPECT_EQ(r.anim->GetMan(), r.man);
}

TEST_F(ManAnimationTest, AimFadesTheShootLayerInAndTheShotFadesItOut) {
    Rig r = Make(Player());
    Press({600, 800});  // the crew's OnStartAim
    EXPECT_TRUE(r.anim->isAnim);
    EXPECT_NEAR(r.animator->GetLayerWeight(1), 3 * Dt(), 1e-5f);  // first step runs inside the call
    Frames(9);
    // The weight grows by 3 per second, and the step inside the call makes ten steps after nine
    // frames. At 60 frames a second that is 10 * 0.05 = 0.5, and the layer is full after twenty
    // steps.
    EXPECT_NEAR(r.animator->GetLayerWeight(1), 10 * 3 * Dt(), 1e-4f);
    Frames(10);
    EXPECT_EQ(r.animator->GetLayerWeight(1), 1);

    Release();  // the crew's OnShoot
    EXPECT_FALSE(r.anim->isAnim);
    EXPECT_EQ(r.animator->CurrentState(1), "Shoot");
    engine::Runtime::StepSeconds(0.18f);
    EXPECT_EQ(r.animator->GetLayerWeight(1), 1);  // holds 0.2 s
    engine::Runtime::StepSeconds(0.2f);
    const float mid = r.animator->GetLayerWeight(1);
    // Now 0.38 s after the shot, so 0.18 s into the fade. At the fade-in's rate the weight would
    // be about 1 - 3 * 0.18 = 0.46, and the bounds leave room for frame steps.
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.9f);
    engine::Runtime::StepSeconds(0.3f);
    EXPECT_EQ(r.animator->GetLayerWeight(1), 0);
}

TEST_F(ManAnimationTest, PlayerArcherBendsToTheClampedElevation) {
    Rig r = Make(Player());
    // The constraint's offset is the angle times offcetVector plus offcetAngle, so here y follows
    // the angle and x settles at 2.
    r.anim->offcetVector = {0, 1, 0};
    r.anim->offcetAngle = {2, 0, 0};
    struct Case {
        engine::Vector2 pull;
        float angle;
    };
    // Pulling down aims at -90, clamped to -80; pushing up aims at 90, clamped to 60.
    for (const Case c : {Case{{0, 300}, -80}, Case{{0, -300}, 60}, Case{{300, 0}, 0}}) {
        Press({600, 800});
        // The angle is smoothed, so the pull is held for 240 frames before it is compared. The
        // offset has a looser tolerance than the angle.
        MoveTo(engine::Vector2(600, 800) - c.pull, 240);
        EXPECT_NEAR(r.anim->angle, c.angle, 1e-2f);
        EXPECT_NEAR(r.aim->offset.y, c.angle, 5e-2f);
        EXPECT_NEAR(r.aim->offset.x, 2, 1e-3f);
        Release();
        // The shot has used up the turn, so the bastion is set up again before the next case can
        // aim.
        Player().Init();
    }
    Frames(240);  // not aiming: everything relaxes to zero
    EXPECT_NEAR(r.anim->angle, 0, 1e-2f);
    // The fixed part of the offset goes as well: x returns from 2 to 0 once the archer stops
    // aiming.
    EXPECT_NEAR(glm::length(r.aim->offset), 0, 1e-2f);
}

TEST_F(ManAnimationTest, EnemyArcherBendsToItsBastionsForce) {
    Rig r = Make(Enemy());
    Enemy().currentForce = {5, 5};  // 45 degrees - 90
    // The enemy takes no input from the player, so the crew's event is run by hand to put the
    // archer into its aim.
    Enemy().GetMans()->OnStartAim.Run();
    Frames(240);
    EXPECT_NEAR(r.anim->angle, -45, 1e-2f);
}

TEST_F(ManAnimationTest, BowLayerFollowsThePullWithArrowsAndRelaxesWithBombs) {
    Rig front = Make(Player());
    Rig back = Make(Player(), {.backShoot = true});
    // A value other than zero, so that both following the pull and relaxing would show as a
    // change.
    back.animator->SetLayerWeight(6, 0.7f);
    Press({600, 800});
    MoveTo({600, 800 - 310.5f});  // half pull
    EXPECT_NEAR(front.animator->GetLayerWeight(6), 0.5f, 1e-5f);
    Selector(Player()).SetBullet(1);
    const float before = front.animator->GetLayerWeight(6);
    Frames(1);
    // Each frame takes away 5 * dt of what is left: at 60 frames a second 0.5 becomes 0.5 * 11 /
    // 12, about 0.458. The weight nears zero without landing on it, hence the tolerance after 300
    // frames.
    EXPECT_NEAR(front.animator->GetLayerWeight(6), before * (1 - 5 * Dt()), 1e-5f);
    Frames(300);
    EXPECT_NEAR(front.animator->GetLayerWeight(6), 0, 1e-3f);
    EXPECT_EQ(back.animator->GetLayerWeight(6), 0.7f);  // a back shooter never touches it
    Release();
}

TEST_F(ManAnimationTest, DeadArcherFreezes) {
    Rig r = Make(Player());
    r.man->GetData()->isDead = true;
    // Set away from zero, so a dead archer that still followed the pull or relaxed would be
    // caught.
    r.animator->SetLayerWeight(6, 0.4f);
    const float angle = r.anim->angle;
    Press({600, 800});
    MoveTo({600, 500}, 30);
    EXPECT_EQ(r.animator->GetLayerWeight(1), 0);  // no fade started
    EXPECT_EQ(r.animator->GetLayerWeight(6), 0.4f);
    EXPECT_EQ(r.anim->angle, angle);
    // The argument is the layer to fade in, here the dance layer, so the direct call must be
    // refused as well.
    r.anim->OnStartAim(5);
    Frames(30);
    EXPECT_EQ(r.animator->GetLayerWeight(5), 0);
}

TEST_F(ManAnimationTest, DanceFadesInLayerFive) {
    Rig r = Make(Player());
    Player().PlayDance();
    // Thirty frames are more than the third of a second a fade takes, and the weight stops at
    // exactly 1.
    Frames(30);
    EXPECT_EQ(r.animator->GetLayerWeight(5), 1);
}

TEST_F(ManAnimationTest, ShieldIsRaisedDuringTheOpponentsTurn) {
    Rig player = Make(Player(), {.shield = true});
    Rig enemy = Make(Enemy(), {.shield = true});
    Rig bare = Make(Player());
    auto turn = [&](LevelManager::Turn t) {
        // The turn is set before the event runs, because the listeners read it to decide whether
        // to raise the shield. The 0.6 s wait outlasts the fade.
        Level().turn = t;
        Level().OnChangeTurn.Run();
        engine::Runtime::StepSeconds(0.6f);
    };
    turn(LevelManager::Turn::Enemy);
    EXPECT_EQ(player.animator->GetLayerWeight(3), 1);
    EXPECT_EQ(enemy.animator->GetLayerWeight(3), 0);
    EXPECT_EQ(bare.animator->GetLayerWeight(3), 0);  // no shield: not even listening
    turn(LevelManager::Turn::Player);
    EXPECT_EQ(player.animator->GetLayerWeight(3), 0);
    EXPECT_EQ(enemy.animator->GetLayerWeight(3), 1);

    // Losing the shield lowers the layer and plays the hit, and later turns keep it down.
    enemy.anim->SetShield(false);
    EXPECT_FALSE(enemy.anim->haveShield);
    EXPECT_EQ(enemy.animator->CurrentState(4), "Hit");
    engine::Runtime::StepSeconds(0.6f);
    EXPECT_EQ(enemy.animator->GetLayerWeight(3), 0);
    // The player's turn is when the enemy raised its shield before, so this is the turn that could
    // bring the layer back.
    turn(LevelManager::Turn::Player);
    EXPECT_EQ(enemy.animator->GetLayerWeight(3), 0);
}

TEST_F(ManAnimationTest, ShieldMovesToTheHandToShootAndBackWhenAiming) {
    Rig r = Make(Player(), {.shield = true, .shootWithShield = true});
    engine::Transform& body = r.man->transform();
    engine::GameObject& hand = engine::Runtime::CreateObject("Hand", &body);
    engine::GameObject& spine = engine::Runtime::CreateObject("Spine", &body);
    engine::GameObject& shield = engine::Runtime::CreateObject("Shield", &spine.transform());
    r.anim->shield = &shield;
    // Each holder gives the parent, then the local position and local angles the shield should
    // reach under it.
    r.anim->inHand = {&hand.transform(), {0, 0.5f, 0.2f}, {0, 90, 0}};
    r.anim->inSpine = {&spine.transform(), {0, 0, -0.3f}, {0, 0, 0}};

    Player().GetMans()->OnShoot.Run();
    // The parent changes inside the call, while the local pose is given 0.3 s to arrive.
    EXPECT_EQ(shield.transform().parent(), &hand.transform());
    engine::Runtime::StepSeconds(0.3f);
    EXPECT_NEAR(glm::length(shield.transform().localPosition() - Vector3(0, 0.5f, 0.2f)), 0, 1e-4f);
    EXPECT_NEAR(shield.transform().localEulerAngles().y, 90, 1e-2f);

    Player().GetMans()->OnStartAim.Run();
    EXPECT_EQ(shield.transform().parent(), &spine.transform());
    engine::Runtime::StepSeconds(0.3f);
    EXPECT_NEAR(glm::length(shield.transform().localPosition() - Vector3(0, 0, -0.3f)), 0, 1e-4f);

    // Knocked off: the next aim forgets the shield and it stays where it fell.
    shield.transform().SetParent(nullptr);
    shield.transform().SetPosition({9, 0, 9});
    Player().GetMans()->OnStartAim.Run();
    EXPECT_FALSE(r.anim->shield);
    // With the reference gone, a shot no longer puts the shield in the hand, so both its parent
    // and its position stay as they were.
    Player().GetMans()->OnShoot.Run();
    engine::Runtime::StepSeconds(0.3f);
    EXPECT_EQ(shield.transform().parent(), nullptr);
    EXPECT_EQ(shield.transform().position(), Vector3(9, 0, 9));
}

}  // namespace

/*
 * Blends an archer's animator layers, bends its aim and moves its shield in step with the battle.
 * Awake leads to Init, directly or through the archer's OnInit, and Init subscribes the handlers
 * to the crew's aim and shot events and to turn changes. The handlers start coroutines that fade
 * layer weights, and they flip isAnim. UpdateObject reads that flag each frame to ease the angle,
 * the offsets and the bow layer towards the aim or back to rest.
 */
#include "game/battle/ManAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AimConstraint.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

const int ManAnimation::Idle = engine::Animator::StringToHash("Idle");

namespace {
constexpr int ShieldLayer = 3;
constexpr int BowLayer = 6;

// The clamp makes a long frame stop at the target: a fraction of 1.2 counts as 1 and does not
// overshoot.
engine::Vector3 Towards(const engine::Vector3& from, const engine::Vector3& to, float fraction) {
    return from + (to - from) * engine::Mathf::Clamp01(fraction);
}
}  // namespace

void ManAnimation::Awake() {
    RegisterUpdate();
    if (!arrowMan) arrowMan = GetComponentInParent<Arrowman>(true);
    if (!arrowMan) return;
    if (arrowMan->inited)
        Init();
    else
        arrowMan->OnInit += engine::Bind(this, &ManAnimation::Init);
}

void ManAnimation::MakeRoom() {
    if (!animator) return;
    animator->ReserveParameter(Idle);
    animator->ReserveParameter(engine::Animator::StringToHash("BackShoot"));
}

void ManAnimation::Init() {
    // A second run would subscribe every handler twice and draw new random values.
    if (inited) return;
    inited = true;
    // Drawn whether or not an animator is wired, so the random sequence does not depend on content.
    const int idle = engine::Random::Range(0, 2);
    const float speed = engine::Random::Range(0.7f, 1.2f);
    if (animator) {
        animator->SetInteger(Idle, idle);
        animator->SetBool("BackShoot", isBackShoot);
        animator->speed = speed;
    }

    BastionMans* crew = arrowMan ? arrowMan->GetMans() : nullptr;
    if (crew) {
        crew->OnStartAim += engine::Bind(this, &ManAnimation::BackShied);
        crew->OnStartAim += engine::Bind(this, &ManAnimation::StartAim);
        crew->OnShoot += engine::Bind(this, &ManAnimation::HandShied);
        crew->OnShoot += engine::Bind(this, &ManAnimation::StartShoot);
    }
    LevelManager* level = GameManager::CurrentLevel.get();
    // haveShield has to be set before Init, since turn changes are hooked only here. The cast
    // picks the SetShield overload without arguments.
    if (haveShield && level)
        level->OnChangeTurn +=
            engine::Bind(this, static_cast<void (ManAnimation::*)()>(&ManAnimation::SetShield));

    if (isBackShoot && animator) {
        animator->Play("BackShoot", 1);
        animator->Play("BackIdle", 0);
        animator->Play("BackShoot", 4);
    }

    Bastion* own = crew ? crew->GetBastion() : nullptr;
    // The bastion's own selector comes first; the archer's bullets serve only when there is none.
    if (own) selector = own->GetComponent<BulletSelector>();
    if (!selector && arrowMan) selector = arrowMan->bullets;
    if (level) playerBastion = dynamic_cast<Player_Bastion*>(level->Player());
}

// An archer without data counts as alive, a missing archer as dead. A true result therefore
// guarantees that arrowMan is set.
bool ManAnimation::IsAlive() const {
    if (!arrowMan || arrowMan->death) return false;
    const ArrowmanData* data = arrowMan->GetData();
    return !data || !data->isDead;
}

// Compares the bastion with the level's player. Any missing link gives false, and the archer is
// then handled as an enemy.
bool ManAnimation::IsPlayerMan() const {
    const BastionMans* crew = arrowMan ? arrowMan->GetMans() : nullptr;
    const Bastion* own = crew ? crew->GetBastion() : nullptr;
    const LevelManager* level = GameManager::CurrentLevel.get();
    return own && level && own == level->Player();
}

float ManAnimation::LayerWeight(int layer) const {
    return animator ? animator->GetLayerWeight(layer) : 0.0f;
}

void ManAnimation::LayerWeight(int layer, float weight) {
    if (animator) animator->SetLayerWeight(layer, weight);
}

void ManAnimation::StartAim() {
    isAnim = true;
    if (IsAlive()) OnStartAim(1);
}

void ManAnimation::StartShoot() {
    isAnim = false;
    if (IsAlive()) OnShoot(1, "Shoot");
}

// The caller must have checked shield. The parent changes first because localPos and localRot are
// relative to the new one; the tweens then take 0.2 s to reach them.
void ManAnimation::MoveShield(const ShieldPos& to) {
    if (!to.parent) return;
    engine::Transform& t = shield->transform();
    t.SetParent(to.parent.get(), true);
    engine::Tweens::DOLocalMove(t, to.localPos, 0.2f);
    engine::Tweens::DOLocalRotate(t, to.localRot, 0.2f);
}

void ManAnimation::HandShied() {
    if (shield && shootWithShied && IsAlive()) MoveShield(inHand);
}

void ManAnimation::BackShied() {
    if (!shield || !IsAlive()) return;
    // A shield off the archer's tree has come off it (alone, or on the body it fell with).
    if (&shield->transform().root() != &transform().root()) {
        // Dropping the handle keeps later aims and shots from pulling the fallen shield back onto
        // the archer.
        shield = nullptr;
        return;
    }
    if (shootWithShied) MoveShield(inSpine);
}

void ManAnimation::SetShield() {
    const LevelManager* level = GameManager::CurrentLevel.get();
    const bool playerMan = IsPlayerMan();
    // An enemy archer during the player's turn gets false here, so its shield layer fades in; on
    // the enemy's turn it fades out. Without a level neither turn counts as its own.
    const bool ownTurn = level && (playerMan ? level->turn == LevelManager::Turn::Player
                                             : level->turn == LevelManager::Turn::Enemy);
    if (!haveShield || !IsAlive() || ownTurn)
        OnShoot(ShieldLayer, "");
    else
        OnStartAim(ShieldLayer);
}

void ManAnimation::SetShield(bool state) {
    haveShield = state;
    // Gaining a shield only sets the flag; the layer follows at the next turn change. Losing it
    // lowers the layer at once and plays the damage animation, except on dead or back-shooting
    // archers.
    if (state || !IsAlive() || isBackShoot) return;
    OnShoot(ShieldLayer, "");
    arrowMan->DamageAnim();
}

void ManAnimation::OnStartAim(int id) {
    if (!IsAlive()) return;
    StartCoroutine(FadeIn(id));
}

// There is no life test here, unlike in OnStartAim: SetShield depends on that to lower the shield
// layer of a dead archer.
void ManAnimation::OnShoot(int id, const std::string& animname) {
    StartCoroutine(FadeOut(id, animname));
}

engine::Coroutine ManAnimation::FadeIn(int id) {
    float weight = 0;
    while (true) {
        // Climbs by 3 per second, so a full fade takes a third of a second: at 0.02 s per frame it
        // adds 0.06 and ends on the 17th frame.
        weight += 3.0f * engine::Time::deltaTime();
        LayerWeight(id, std::min(weight, 1.0f));
        if (weight >= 1) co_return;
        co_await engine::NextFrame();
    }
}

// The name is taken by value so that the coroutine keeps its own copy; the reference passed to
// OnShoot may belong to a temporary string.
engine::Coroutine ManAnimation::FadeOut(int id, std::string animname) {
    if (animator && !animname.empty()) animator->Play(animname, 1);
    co_await engine::WaitForSeconds(0.2f);
    // Read after the wait, so the fade starts from the weight the layer has by then. A layer
    // already at 0 ends the coroutine without a write.
    float weight = LayerWeight(id);
    while (weight > 0) {
        weight -= 3.0f * engine::Time::deltaTime();
        LayerWeight(id, std::max(weight, 0.0f));
        co_await engine::NextFrame();
    }
}

void ManAnimation::UpdateObject() {
    if (!isActiveAndEnabled() || !IsAlive()) return;
    const float dt = engine::Time::deltaTime();
    const bool bombs = selector && selector->GetBullet() == 1;

    if (isAnim) {
        float aim = 0;
        if (IsPlayerMan()) {
            if (playerBastion) aim = playerBastion->GetAngle();
        } else if (const BastionMans* crew = arrowMan->GetMans(); crew && crew->GetBastion()) {
            const engine::Vector2 f = crew->GetBastion()->currentForce;
            aim = std::atan2(f.x, f.y) * engine::Mathf::Rad2Deg - 90.0f;
        }
        // The target is held between -80 and 60 degrees, and a frame of 0.02 s closes 10% of the
        // gap to it.
        angle = engine::Mathf::Lerp(angle, engine::Mathf::Clamp(aim, -80.0f, 60.0f), 5.0f * dt);
        offcetAngleTime = Towards(offcetAngleTime, offcetAngle, 2.0f * dt);
        offcetVectorTime = Towards(offcetVectorTime, offcetVector, 2.0f * dt);
        if (!isBackShoot) {
            // Bullet 1 lets the bow layer fade away. For the others its weight is the reverse of
            // the force: 0.3 gives 0.7, and no player bastion gives 1.
            if (bombs)
                LayerWeight(BowLayer, engine::Mathf::Lerp(LayerWeight(BowLayer), 0.0f, 5.0f * dt));
            else
                LayerWeight(BowLayer, 1.0f - (playerBastion ? playerBastion->GetForce() : 0.0f));
        }
    } else {
        // Out of an aim the angle and both offsets ease to zero, so the bend leaves gradually.
        angle = engine::Mathf::Lerp(angle, 0.0f, 5.0f * dt);
        offcetAngleTime = Towards(offcetAngleTime, engine::Vector3(0), 2.0f * dt);
        offcetVectorTime = Towards(offcetVectorTime, engine::Vector3(0), 2.0f * dt);
        if (!isBackShoot) LayerWeight(BowLayer, engine::Mathf::Lerp(LayerWeight(BowLayer), 0.0f, 5.0f * dt));
    }

    // With offcetVectorTime at (0, 1, 0), no fixed part and an angle of 30, the offset is (0, 30,
    // 0).
    if (IKConstraint) IKConstraint->offset = offcetVectorTime * angle + offcetAngleTime;
}

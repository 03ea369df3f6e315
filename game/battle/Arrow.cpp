/*
 * Flies a projectile, settles what it strikes and readies it for another flight. Init throws it
 * and wakes its update, UpdateObject steers it until it drops out of sight, and OnTriggerEnter
 * handles hits and hands a landing to DisableArrow. Two flags carry the state: actived lets
 * triggers count, and ended means the flight is over and the update unregistered. CaptureFresh has
 * to run before the first flight, because ResetToFresh brings back what it recorded.
 */
#include "game/battle/Arrow.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/ArrowsRemovePool.h"
#include "game/battle/Baloon.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/HitFeedback.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/rewards/BaloonKey.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/VibrationsManager.h"

namespace {

constexpr int kLandedLayer = 8;  // "GroundArrows"

LevelManager* Level() {
    return GameManager::CurrentLevel.get();
}

BastionMans* CrewOf(const Bastion* bastion) {
    return bastion ? bastion->GetMans() : nullptr;
}

// The crew an archer fights for, whether or not it was initialised yet.
BastionMans* CrewOf(const ArrowmanData& data) {
    if (const Arrowman* man = data.GetMan(); man && man->GetMans()) return man->GetMans();
    return data.GetComponentInParent<BastionMans>(true);
}

// Adds one to a saved counter. With no game data or no save object the count is dropped.
void AddToPref(Prefs key) {
    GameDataObject* config = GameManager::GameData;
    if (config && config->main.saves) config->main.saves->AddToPref(key, PrefValue(1));
}

}  // namespace

void Arrow::Awake() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    // Asleep until launched: the pool's hundreds of waiting ones cost the frame nothing.
    RegisterUpdate();
    SetUpdateAsleep(true);
}

void Arrow::Init(engine::Vector2 force, Arrowman& arrowSender, bool isEnemy) {
    // Leaves its holder first, so nothing that happens to the holder moves the projectile in
    // flight.
    ParentUnpack();
    gameObject().SetActive(true);
    if (rb) rb->AddForce(engine::Vector3(force.x, force.y, 0), engine::ForceMode::Impulse);
    sender = arrowSender;
    // Only an enemy's shot changes material; ResetToFresh puts the captured one back before the
    // next flight.
    if (isEnemy && renderer && enemyMat) renderer->SetSharedMaterial(enemyMat);
    SetUpdateAsleep(false);
}

bool Arrow::CompareSender(const Arrowman* arrowMan) const {
    return arrowMan && sender.get() == arrowMan;
}

// Returns the crew this projectile is meant for, not the sender's own: the enemy's for a player's
// shot, the player's otherwise, which includes a projectile without a sender.
BastionMans* Arrow::GetMans() const {
    LevelManager* level = Level();
    if (!level) return nullptr;
    const BastionMans* own = sender ? sender->GetMans() : nullptr;
    const bool fromPlayer = own && own == CrewOf(level->Player());
    return fromPlayer ? CrewOf(level->Enemy()) : CrewOf(level->Player());
}

void Arrow::ParentUnpack() {
    transform().SetParent(nullptr, true);
}

void Arrow::UpdateObject() {
    if (!isActiveAndEnabled() || ended) return;
    const float dt = engine::Time::deltaTime();
    engine::Vector3 p = transform().position();
    // Closes a share of the gap to targetZ each frame: sideSpeed 5 at 0.02 s covers a tenth of it.
    // The clamp stops a long frame from overshooting: at 0.3 s the share would be 1.5 and becomes
    // 1.
    p.z += (targetZ - p.z) * engine::Mathf::Clamp01(sideSpeed * dt);
    transform().SetPosition(p);

    const engine::Vector3 v = rb ? rb->velocity() : engine::Vector3(0);
    // Turns the root along its velocity: flying right (1, 0) gives 90 - 90 = 0 degrees, falling
    // (0, -1) gives 0 - 90 = -90.
    transform().SetEulerAngles(engine::Vector3(0, 0, std::atan2(v.x, -v.y) * engine::Mathf::Rad2Deg - 90));
    // The spin, one turn a second, goes on the first child, since the root's angles are set anew
    // each frame.
    if (transform().childCount() > 0) transform().GetChild(0)->Rotate(engine::Vector3(0, 0, 360 * dt));

    if (p.y < -3) {
        // Both flags change before OnEnd runs, so its listeners find the flight already over.
        ended = true;
        actived = false;
        UnregisterUpdate();
        OnEnd.Run(*this);
        // Out of sight for good: back to the pool it came from, or gone.
        if (Pooled() && ArrowsPool::Instance) {
            ArrowsPool::Instance->Retire(*this);
        } else {
            // Read before the detach, which clears parent(). The holder can only be empty once the
            // projectile has left it.
            engine::Transform* holder = transform().parent();
            transform().SetParent(nullptr);
            ArrowsPool::DropIfEmptyHolder(holder);
            engine::Runtime::Destroy(gameObject());
        }
    }
}

void Arrow::OnTriggerEnter(engine::Collider& other) {
    if (!actived) return;
    // A key balloon ends no flight: the player's projectiles collect the key, the enemy's pass.
    if (BaloonKey* keyBalloon = other.GetComponentInParent<BaloonKey>(true)) {
        LevelManager* level = Level();
        BastionMans* enemyCrew = level ? CrewOf(level->Enemy()) : nullptr;
        // With no level, enemy crew or sender the test fails and the key is collected. In both
        // branches actived stays true, so a later hit still counts.
        if (enemyCrew && sender && sender->GetMans() == enemyCrew)
            ParentUnpack();
        else
            keyBalloon->Execute();
        return;
    }
    if (other.isTrigger) return;
    engine::GameObject& hit = other.gameObject();

    engine::Transform* shootHolder = transform().parent();
    // The projectile hangs from a holder under the struck object and so moves along with it. The
    // holder is positioned before the attach, and the old one is dropped only after the projectile
    // has moved out.
    engine::GameObject& holder = ArrowsPool::TakeHolder("HitHolder", &hit.transform());
    holder.transform().SetPosition(transform().position());
    transform().SetParent(&holder.transform(), true);
    ArrowsPool::DropIfEmptyHolder(shootHolder);

    LevelManager* level = Level();
    BastionMans* enemyCrew = level ? CrewOf(level->Enemy()) : nullptr;
    if (ArrowmanData* data = other.GetComponentInParent<ArrowmanData>(true)) {
        // Read before TakeDamage can change it, so a body that was already dead gives no blood,
        // headshot or feedback.
        const bool alive = !data->isDead;
        if (alive) {
            try {
                VibrationsManager::PlayHaptic();
            } catch (...) {
                // A haptics failure must not cost the hit.
            }
            if (blood) blood->SetActive(true);
        }
        const bool enemyMan = enemyCrew && CrewOf(*data) == enemyCrew;
        int multiplier = 1;
        // Only heads of the enemy crew count double: with damage 3 an enemy's head takes 6, a
        // player's archer 3.
        if (alive && enemyMan && hit.CompareTag("Head")) {
            AddToPref(Prefs::HeadShotsCount);
            if (bloodHead) bloodHead->SetActive(true);
            multiplier = 2;
        }
        if (alive) HitFeedback::Report(*data, multiplier * damage, multiplier > 1);
        if (data->TakeDamage(multiplier * damage)) {
            // The push follows the flight: a velocity x of -4 gives (-10, -10). It has to be read
            // here, before DisableArrow zeroes the velocity.
            const float s = engine::Mathf::Sign(rb ? rb->velocity().x : 0.0f);
            if (Arrowman* man = data->GetMan()) man->Death(engine::Vector2(10 * s, -10));
            if (enemyMan && data->isOnHorse) AddToPref(Prefs::HorsesKilled);
        }
    } else if (Baloon* balloon = hit.GetComponent<Baloon>()) {
        balloon->Init();
        // Shrinks to a thousandth of its size; ResetToFresh restores the scale.
        engine::Tweens::DOScale(transform(), transform().localScale() * 0.001f, 0.5f);
        AddToPref(Prefs::BalloonsDead);
    }
    if (trail) trail->SetEmitting(false);
    hittedObject = &hit.transform();
    DisableArrow();
}

void Arrow::DisableArrow() {
    // A flight ends once, so OnEnd and the camera shake cannot run twice for it.
    if (ended) return;
    ended = true;
    gameObject().layer = kLandedLayer;
    if (animation) animation->Play("ArrowGround");
    if (engine::Rigidbody* body = rb.get()) {
        body->SetVelocity(engine::Vector3(0));
        body->SetEnabled(false);  // out of the world, kept for the next flight
    }
    SetEnabled(false);
    if (engine::Collider* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    actived = false;

    LevelManager* level = Level();
    const Bastion* own = sender && sender->GetMans() ? sender->GetMans()->GetBastion() : nullptr;
    // A projectile whose sender or crew is gone counts as not the player's and shakes by
    // playerShake.
    const bool fromPlayer = level && own && own == level->Player();
    CameraShake::Shake(fromPlayer ? enemyShake : playerShake);

    if (ArrowsRemovePool::Instance) ArrowsRemovePool::Instance->AddArrow(*this);
    UnregisterUpdate();
    OnEnd.Run(*this);
}

void Arrow::CaptureFresh(int id, int type) {
    poolId = id;
    poolType = type;
    fresh.clear();
    // The lambda receives itself as self so that it can recurse; a parent is recorded before its
    // children.
    const auto walk = [this](auto&& self, engine::Transform& t) -> void {
        engine::Renderer* r = t.GetComponent<engine::Renderer>();
        std::shared_ptr<engine::Material> shared = r ? r->sharedMaterial() : nullptr;
        // The instance a fade would make is made now, so the fade makes none.
        if (shared) {
            r->material();
            r->SetSharedMaterial(shared);
        }
        fresh.push_back(FreshNode{&t, t.parent(), t.localPosition(), t.localRotation(), t.localScale(), t.gameObject().activeSelf(),
                                  t.gameObject().layer, r, shared});
        for (engine::Transform* c : t.Children()) self(self, *c);
    };
    walk(walk, transform());
    if (rb) freshBody = FreshBody{rb->mass, rb->drag, rb->angularDrag, rb->useGravity, rb->isKinematic};
    freshSideSpeed = sideSpeed;
    freshTargetZ = targetZ;
    ownEndListeners = OnEnd.Count();
}

void Arrow::ResetToFresh() {
    // Comes first, or a shrink still running would overwrite the scale restored below.
    engine::Tweens::Kill(&transform());
    for (const FreshNode& n : fresh) {
        // A part destroyed since the capture is skipped.
        if (!n.node) continue;
        // The root stays as the pool keeps it (off, under the pool); blood and the like go back to their own state.
        const bool root = n.node.get() == &transform();
        // The parent goes back before the pose, because the recorded position, rotation and scale
        // are local to it.
        if (!root && n.node->parent() != n.parent.get()) n.node->SetParent(n.parent.get(), false);
        n.node->SetLocalPosition(n.position);
        n.node->SetLocalRotation(n.rotation);
        n.node->SetLocalScale(n.scale);
        n.node->gameObject().layer = n.layer;
        if (!root) n.node->gameObject().SetActive(n.active);
        if (n.renderer && n.material) n.renderer->SetSharedMaterial(n.material);
    }
    if (engine::Rigidbody* body = rb.get()) {
        body->mass = freshBody.mass;
        body->drag = freshBody.drag;
        body->angularDrag = freshBody.angularDrag;
        body->useGravity = freshBody.useGravity;
        body->isKinematic = freshBody.isKinematic;
        body->SetEnabled(true);
    }
    if (animation) animation->Stop();
    if (trail) {
        // Drops the old trail, so none of the last flight shows in the next.
        trail->Clear();
        trail->SetEmitting(true);
    }
    if (engine::Rigidbody* body = rb.get()) {
        // No speed of the last flight may add to the impulse Init gives.
        body->SetVelocity(engine::Vector3(0));
        body->SetAngularVelocity(engine::Vector3(0));
    }
    if (engine::Collider* c = GetComponent<engine::Collider>()) c->SetEnabled(true);
    SetEnabled(true);
    // Drops the listeners added since the capture: with 1 counted then and 3 now, the last 2 go.
    OnEnd.KeepFirst(ownEndListeners);
    hittedObject = nullptr;
    sender = nullptr;
    sideSpeed = freshSideSpeed;
    targetZ = freshTargetZ;
    actived = true;
    // Both ways of ending a flight unregister the update, so it is registered again only after
    // one, never twice. This has to be tested before ended is cleared below.
    if (ended) RegisterUpdate();
    SetUpdateAsleep(true);
    ended = false;
}

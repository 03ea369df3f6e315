/*
 * Runs an archer in battle, from finding its crew and skeleton to its physics-driven death. Init
 * comes before the rest, because it fills bones, mans and ragdoll, which Death and EnableRagdoll
 * use later. ThrowArrow takes a projectile from ArrowsPool, prepares it and launches it.
 * LateUpdate and OnTriggerEnter watch for a floor that gives way or a moving massive object, and
 * both end in Death(Vector2), which informs ArrowmanData, releases the bones, starts the grey fade
 * and leaves the crew. KeepOwnMaterials and MakeRoom do the costly allocations ahead of that.
 */
#include "game/battle/Arrowman.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/DisplayArrows.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/GreyFade.h"
#include "game/battle/ManAnimation.h"
#include "game/battle/MassiveObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void Arrowman::Awake() {
    if (!data) data = GetComponent<ArrowmanData>();
}

void Arrowman::Init() {
    if (inited) return;
    mans = GetComponentInParent<BastionMans>(true);
    bones.clear();
    gameObject().GetComponentsInChildren<engine::Rigidbody>(boneScratch, true);
    // Bodies kept for armour stay out of the skeleton, or Death would release and push them along
    // with the limbs.
    for (engine::Rigidbody* bone : boneScratch)
        if (!data || !data->IsWearBody(*bone)) bones.push_back(bone);
    bullets = GetComponentInParent<BulletSelector>(true);
    if (transform().childCount() > 0) {
        ragdoll = transform().GetChild(0);
        startRigPos = engine::Vector2(ragdoll->localPosition().x, ragdoll->localPosition().y);
    }
    // Listeners already find the crew, bones, bullets and skeleton root filled in, while inited is
    // still false.
    OnInit.Run();
    inited = true;
}

void Arrowman::AutoInit() {
    if (autoInit) Init();
}

int Arrowman::GetBullets() const {
    // The cached selector exists only after Init, so an archer still waiting looks it up each
    // time. Without a selector the id is 0.
    const BulletSelector* selector = bullets.get();
    if (!selector) selector = GetComponentInParent<BulletSelector>(true);
    return selector ? selector->GetBullet() : 0;
}

void Arrowman::GetFloor() {
    // Starts 0.1 above the archer's origin, so a floor level with it still lies below the start of
    // the ray.
    const engine::Vector3 origin = transform().position() + engine::Vector3(0, 0.1f, 0);
    // Kept for its room: a wave coming on its turn looks for its floors without the heap.
    static std::vector<engine::RaycastHit> hits = [] {
        std::vector<engine::RaycastHit> v;
        v.reserve(32);
        return v;
    }();
    engine::Physics::RaycastAll(hits, origin, engine::Vector3(0, -1, 0));
    // The archer's own colliders are not its floor.
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider || hit.collider->transform().IsChildOf(transform())) continue;
        // Takes the first hit that is not the archer's own. If that hit has no rigidbody, floor is
        // null and LateUpdate has nothing to watch; with no hit at all, floor keeps its earlier
        // value.
        floor = hit.rigidbody;
        return;
    }
}

void Arrowman::LateUpdate() {
    if (floorChecked || !floor) return;
    // A kinematic floor still stands. Once physics drives it, the archer dies with a small
    // downward push, and floorChecked keeps the test from firing again.
    if (!floor->isKinematic) {
        floorChecked = true;
        Death(engine::Vector2(0, -1));
    }
}

void Arrowman::OnTriggerEnter(engine::Collider& other) {
    if (!inited || death || !other.isTrigger) return;
    if (!other.GetComponent<MassiveObject>()) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    // A massive object with no vertical speed is at rest and does no harm.
    if (!body || body->velocity().y == 0) return;
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* enemy = level ? level->Enemy() : nullptr;
    // Only the crew of the level's enemy bastion can die this way; for other archers the contact
    // is ignored.
    if (!enemy || !mans || mans.get() != enemy->GetMans()) return;
    Death(engine::Vector2(0, -1));
}

void Arrowman::OnDestroy() {
    // A skeleton root detached by the ragdoll goes with its archer.
    if (ragdoll && ragdoll->parent() != &transform() && !ragdoll->IsChildOf(transform()))
        engine::Runtime::Destroy(ragdoll->gameObject());
}

Arrow* Arrowman::ThrowArrow(engine::Vector2 force, engine::Transform* target, bool isEnemy, int bulletID) {
    ArrowsPool* pool = ArrowsPool::Instance.get();
    if (!pool) {
        engine::Log::Error("Arrowman: no ArrowsPool in the scene; \"" + gameObject().name +
                           "\" throws nothing");
        return nullptr;
    }
    Arrow* arrow = pool->GetArrow(bulletID, data ? data->standardWeapon : 0);
    if (!arrow) return nullptr;
    // Layer, position and targetZ are set before Init, because Init launches the projectile.
    // Without a target it keeps the targetZ it came with.
    if (mans) arrow->gameObject().layer = mans->arrowLayer;
    arrow->transform().SetPosition(transform().position() + engine::Vector3(0, 2, 0));
    if (target) arrow->targetZ = target->position().z;
    // The launch gets 0.2 more forward impulse than asked: (10, 5) leaves as (10.2, 5).
    arrow->Init(engine::Vector2(force.x + 0.2f, force.y), *this, isEnemy);
    return arrow;
}

void Arrowman::Death(engine::Vector2 deathForce) {
    if (death) return;
    // If this kills, TakeDamage sets isDead and starts the fade itself; if the archer is already
    // dead there, it returns at once. That lets a death begin on either side.
    if (data) data->TakeDamage(100);
    // Switched off before the bones are released, since a running animator would keep posing them
    // against the physics.
    if (animator) animator->SetEnabled(false);
    for (const engine::Handle<engine::Rigidbody>& handle : bones) {
        engine::Rigidbody* bone = handle.get();
        if (!bone) continue;
        bone->gameObject().layer = gameObject().layer;
        bone->isKinematic = false;
        // Each bone draws its own m from 0.8 to 1.8, so the limbs scatter. With the factor 3, a
        // deathForce of (0, -1) gives a downward impulse between 2.4 and 5.4.
        const float m = engine::Random::Range(0.0f, 1.0f) + 0.8f;
        bone->AddForce(engine::Vector3(deathForce.x * m * 3, deathForce.y * m * 3, 0),
                       engine::ForceMode::Impulse);
        bone->AddTorque(5.0f * engine::Random::insideUnitSphere(), engine::ForceMode::Impulse);
    }
    if (particles) particles->SetActive(true);
    ChangeColor();
    // Set before RemoveMan, so the crew handles an archer already marked dead.
    death = true;
    if (mans) mans->RemoveMan(*this);
}

void Arrowman::Death() {
    if (death) return;
    const GameDataObject* config = GameManager::GameData;
    const engine::Vector3 force = config ? config->enventDeathForce : engine::Vector3(30, -30, 0);
    Death(engine::Vector2(force.x, force.y));
}

void Arrowman::DamageAnim() {
    PlayAnim(0, "Hit");
    PlayAnim(4, "Hit");
}

void Arrowman::PlayAnim(int layer, const std::string& state) {
    if (animator) animator->Play(state, layer);
}

void Arrowman::StartTransition(int layer) {
    // Ends an earlier ramp, so two do not write weights in the same frames. It also stops a
    // FallRoutine in progress, so call this before Fall, not after.
    StopAllCoroutines();
    StartCoroutine(Transition(layer));
}

engine::Coroutine Arrowman::Transition(int layer) {
    float weight = 0;
    while (weight < 1) {
        // Rises by 5 per second, so a full ramp takes 0.2 s: ten frames of 0.02 s add 0.1 each.
        // The clamp makes the last step land on exactly 1.
        weight = std::min(1.0f, weight + 5 * engine::Time::deltaTime());
        if (animator) animator->SetLayerWeight(layer, weight);
        co_await engine::NextFrame();
    }
}

void Arrowman::Fall() {
    PlayAnim(2, "Land");
    StartCoroutine(FallRoutine());
}

engine::Coroutine Arrowman::FallRoutine() {
    // The landing pose holds for 1.5 s, then layer 2 fades at 2 per second, reaching 0 about 2 s
    // after Fall.
    co_await engine::WaitForSeconds(1.5f);
    float weight = 1;
    while (weight > 0) {
        weight = std::max(0.0f, weight - 2 * engine::Time::deltaTime());
        if (animator) animator->SetLayerWeight(2, weight);
        co_await engine::NextFrame();
    }
}

void Arrowman::ChangeColor() {
    // Both TakeDamage and Death ask for the fade; the first request wins.
    if (colorChanged) return;
    colorChanged = true;
    std::vector<engine::Renderer*>& targets = fadeTargets;
    targets.clear();
    if (renderer) targets.push_back(renderer.get());
    gameObject().GetComponentsInChildren<engine::MeshRenderer>(meshScratch, true);
    // The body may itself be a mesh renderer, and listing it twice would run two fades on one
    // material.
    for (engine::MeshRenderer* r : meshScratch)
        if (std::find(targets.begin(), targets.end(), r) == targets.end()) targets.push_back(r);
    for (engine::Renderer* r : targets) StartCoroutine(FadeToGrey(r));
}

void Arrowman::KeepOwnMaterials() {
    // The fade of the dead writes each renderer's own material: made now, a death makes none.
    if (renderer) renderer->material();
    gameObject().GetComponentsInChildren<engine::MeshRenderer>(meshScratch, true);
    for (engine::MeshRenderer* r : meshScratch) r->material();
    // With room for projectiles to come, which stick in it and fade with it: the next look (a
    // wave's turn stocks again) and the death then find the room there.
    const size_t need = meshScratch.size() + 1;
    // Grows only when less than half the spare room is left. With 10 meshes, need is 11: a
    // capacity under 19 becomes 27, which then serves until need passes 19.
    if (fadeTargets.capacity() < need + kStuckRoom / 2) fadeTargets.reserve(need + kStuckRoom);
    if (meshScratch.capacity() < need + kStuckRoom / 2) meshScratch.reserve(need + kStuckRoom);
}

void Arrowman::MakeRoom() {
    gameObject().GetComponentsInChildren<engine::Rigidbody>(boneScratch, true);
    // Counts armour bodies too, so this is an upper bound for what Init will store; bones itself
    // stays empty.
    bones.reserve(boneScratch.size());
    for (DisplayArrows* shown : gameObject().GetComponentsInChildren<DisplayArrows>(true)) shown->MakeRoom();
    for (ManAnimation* anim : gameObject().GetComponentsInChildren<ManAnimation>(true)) anim->MakeRoom();
}

engine::Transform* Arrowman::EnableRagdoll(bool enabled) {
    if (animator) animator->SetEnabled(!enabled);
    engine::Transform* found = nullptr;
    for (const engine::Handle<engine::Rigidbody>& handle : bones) {
        engine::Rigidbody* bone = handle.get();
        if (!bone) continue;
        bone->isKinematic = !enabled;
        // Colliders are on only while the bones are kinematic, so the ragdoll moves with them off.
        if (engine::Collider* c = bone->GetComponent<engine::Collider>()) c->SetEnabled(bone->isKinematic);
        if (bone->gameObject().name == "CATRigRArm2") found = &bone->transform();
    }
    if (ragdoll) {
        if (enabled) {
            // Detached with its world pose kept, so the skeleton no longer follows the archer;
            // OnDestroy handles one that is still loose.
            ragdoll->SetParent(nullptr, true);
        } else {
            ragdoll->SetParent(&transform(), true);
            // Glides back over 0.5 s to the x and y that Init recorded, with z at 0, instead of
            // snapping there.
            engine::Tweens::DOLocalMove(*ragdoll, engine::Vector3(startRigPos.x, startRigPos.y, 0), 0.5f);
        }
    }
    return found;
}

/*
 * Takes a balloon from release to removal. Until Init has set inited, both the frame step and the
 * collision handler return at once; afterwards the frame step deflates the skin while physics
 * moves the body. The first contact that is neither an arrow nor a part of the balloon sets
 * isDestroyed and starts the burst, and RemoveLater deletes the object after a pause that leaves
 * room for the effects.
 */
#include "game/battle/Baloon.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/BombExplosion.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void Baloon::Awake() {
    RegisterUpdate();
}

void Baloon::UpdateObject() {
    if (!isActiveAndEnabled() || !inited) return;
    // The weight is blend as a percentage, and blend counts seconds: 0.5 s after release it is
    // about 50.
    if (baloon) baloon->SetBlendShapeWeight(0, blend * 100.0f);
    blend += engine::Time::deltaTime();
}

void Baloon::Init() {
    if (inited) return;
    OnInit.Run();
    if (body) {
        body->isKinematic = false;
        body->SetVelocity(body->velocity() + engine::Vector3(0, 2, 0));
    }
    inited = true;
}

namespace {
bool IsProjectile(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->GetComponent<Arrow>()) return true;
    return collision.collider && collision.collider->GetComponent<Arrow>();
}

// The balloon's own passenger and basket are not ground to land on.
bool IsOwnPart(const engine::Collision& collision, const engine::Transform& self) {
    // A contact can name the body's object or a child's collider, so both are tested.
    if (collision.transform && collision.transform->IsChildOf(self)) return true;
    return collision.collider && collision.collider->transform().IsChildOf(self);
}
}  // namespace

void Baloon::OnCollisionEnter(const engine::Collision& collision) {
    if (!inited || isDestroyed || IsProjectile(collision) || IsOwnPart(collision, transform())) return;
    isDestroyed = true;  // first: a listener below must not land the balloon twice

    for (Arrow* stuck : gameObject().GetComponentsInChildren<Arrow>()) {
        engine::Transform& t = stuck->transform();
        engine::Tweens::DOScale(t, t.localScale() * 0.001f, 0.1f);
        engine::Runtime::Destroy(stuck->gameObject(), 0.1f);
    }
    if (explosion) explosion->Explosion();
    if (particles) {
        // Out of the balloon first, or the burst would shrink with it and be destroyed with it.
        particles->transform().SetParent(nullptr, true);
        particles->SetActive(true);
    }
    engine::Tweens::DOScale(transform(), transform().localScale() * 0.001f, 0.5f);
    if (Arrowman* man = GetComponentInChildren<Arrowman>()) man->Death();
    if (CameraFollow::Instance) CameraFollow::Instance->WaitToEnableStart();

    // The wait runs on the enemy bastion so that it outlives the balloon's own objects.
    engine::Component* host = GetComponentInParent<Enemy_Bastion>(true);
    if (!host && GameManager::CurrentLevel) host = GameManager::CurrentLevel->Enemy();
    if (!host) host = this;
    host->StartCoroutine(RemoveLater(this));
}

engine::Coroutine Baloon::RemoveLater(engine::Handle<Baloon> target) {
    co_await engine::WaitForSeconds(1.5f);
    // The handle goes null if the balloon was destroyed during the wait; it is tested again below
    // because an OnDestr listener may destroy it too.
    if (!target) co_return;
    target->OnDestr.Run();
    if (target) engine::Runtime::Destroy(target->gameObject());
}

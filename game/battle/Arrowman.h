#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class Renderer;
class Rigidbody;
}  // namespace engine
class Arrow;
class ArrowmanData;
class BastionMans;
class BulletSelector;

// An archer's behaviour: throwing, animation hooks, a physics-driven death and the grey fade.
class Arrowman final : public engine::Component {
public:
    std::vector<engine::Handle<engine::Rigidbody>> bones;  // the skeleton, found at Init
    engine::Handle<engine::GameObject> particles;          // shown on death (may be absent)
    engine::Handle<BulletSelector> bullets;
    engine::Handle<engine::Animator> animator;
    engine::Handle<ArrowmanData> data;          // the ArrowmanData on this object when not set
    engine::Handle<engine::Renderer> renderer;  // the body
    engine::Handle<engine::Rigidbody> floor;    // the ground under the archer
    engine::Handle<engine::Transform> ragdoll;  // the skeleton root, the first child
    engine::Vector2 startRigPos{0, 0};
    engine::Handle<BastionMans> mans;
    bool death = false;
    bool colorChanged = false;
    Template::Tweaks::Event<> OnInit;
    bool autoInit = true;
    bool inited = false;

    void Awake() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    // Once; later calls do nothing.
    void Init();
    void AutoInit();
    BastionMans* GetMans() const { return mans.get(); }
    ArrowmanData* GetData() const { return data.get(); }
    int GetBullets() const;  // the crew's current bullet id
    void GetFloor();
    // Takes a projectile from the pool and launches it 2 above the archer; null without one.
    Arrow* ThrowArrow(engine::Vector2 force, engine::Transform* target, bool isEnemy, int bulletID);
    void Death(engine::Vector2 deathForce);
    void Death();  // with the configuration's death force
    void DamageAnim();
    void PlayAnim(int layer, const std::string& state);
    void StartTransition(int layer);
    void Fall();
    void ChangeColor();
    // Gives every renderer of the archer its own material ahead of the battle, for ChangeColor.
    void KeepOwnMaterials();
    // Sizes ahead what Init fills, here and in the parts it starts, for an archer built to wait
    // (a wave to come): its turn then makes none of it.
    void MakeRoom();
    // Returns the bone named "CATRigRArm2", or null.
    engine::Transform* EnableRagdoll(bool enabled);

private:
    engine::Coroutine Transition(int layer);
    engine::Coroutine FallRoutine();

    static constexpr size_t kStuckRoom = 16;  // projectiles stuck in an archer that its lists make room for

    bool floorChecked = false;  // the floor test ran its course
    // Scratch lists of ChangeColor, kept for their capacity; filled and used within one call.
    std::vector<engine::Renderer*> fadeTargets;
    std::vector<engine::MeshRenderer*> meshScratch;
    std::vector<engine::Rigidbody*> boneScratch;  // Init's
};

#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/battle/CameraShake.h"
#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Animation;
class Collider;
class Material;
class Renderer;
class Rigidbody;
class TrailRenderer;
}  // namespace engine
class Arrowman;
class BastionMans;

// A projectile in flight, arrow or bomb: launched by an impulse, steers its depth to targetZ,
// noses along its velocity and ends once, on its first solid contact or below y = -3.
class Arrow final : public InitObject {
public:
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::Animation> animation;  // holds "ArrowGround" (may be absent)
    engine::Handle<engine::Transform> hittedObject;
    int damage = 1;
    engine::Handle<Arrowman> sender;
    engine::Handle<engine::Renderer> renderer;
    std::shared_ptr<engine::Material> enemyMat;   // for the enemy crew's projectiles
    engine::Handle<engine::TrailRenderer> trail;  // may be absent
    engine::Handle<engine::GameObject> bonus;
    bool addBomb = false;
    engine::Handle<engine::GameObject> blood;      // shown on a body hit (may be absent)
    engine::Handle<engine::GameObject> bloodHead;  // shown on a head hit (may be absent)
    Template::Tweaks::Event<Arrow&> OnEnd;         // raised exactly once
    float targetZ = 0;
    float sideSpeed = 5;  // depth steering rate, per second
    float xRot = 0;
    CameraShake::ShakeOptions playerShake;
    CameraShake::ShakeOptions enemyShake;
    bool actived = true;  // false once ended

    // Registers the frame step, asleep until Init.
    void Awake() override;
    void UpdateObject() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Launch; the caller has placed it and set its layer and targetZ.
    void Init(engine::Vector2 force, Arrowman& arrowSender, bool isEnemy);
    bool CompareSender(const Arrowman* arrowMan) const;
    // The crew this projectile fights.
    BastionMans* GetMans() const;
    void ParentUnpack();
    void DisableArrow();

    // The pool's bookkeeping: where it was made, and the state a fresh one has, to go back to.
    void CaptureFresh(int id, int type);
    bool Pooled() const { return poolId >= 0; }
    int PoolId() const { return poolId; }
    int PoolType() const { return poolType; }
    void ResetToFresh();

private:
    struct FreshNode {
        engine::Handle<engine::Transform> node;
        engine::Handle<engine::Transform> parent;  // a part sent off on its own (a blast) comes back
        engine::Vector3 position{0};
        engine::Quaternion rotation{1, 0, 0, 0};
        engine::Vector3 scale{1};
        bool active = true;
        int layer = 0;
        // Its renderer's material: stuck in an archer that dies, every part fades to grey.
        engine::Handle<engine::Renderer> renderer;
        std::shared_ptr<engine::Material> material;
    };
    struct FreshBody {
        float mass = 1, drag = 0, angularDrag = 0.05f;
        bool useGravity = true, isKinematic = false;
    };
    bool ended = false;  // OnEnd was raised
    int poolId = -1, poolType = -1;
    size_t ownEndListeners = 0;  // the ones the template gave it, such as a bomb's blast
    std::vector<FreshNode> fresh;  // this object first, then its subtree
    FreshBody freshBody;
    float freshSideSpeed = 5, freshTargetZ = 0;
};

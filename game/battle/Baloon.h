#pragma once
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine
class BombExplosion;

// A balloon carrying an enemy archer and a bomb: an arrow releases it, it rises and deflates,
// and where it comes down it explodes and its archer dies.
class Baloon final : public InitObject {
public:
    engine::Handle<engine::Rigidbody> body;              // kinematic until released
    engine::Handle<engine::SkinnedMeshRenderer> baloon;  // blend shape 0 deflates
    engine::Handle<BombExplosion> explosion;
    engine::Handle<engine::GameObject> particles;  // the burst
    bool inited = false;
    Template::Tweaks::Event<> OnInit;
    Template::Tweaks::Event<> OnDestr;
    float blend = 0;  // deflation, 1 after a second
    bool isDestroyed = false;

    // Registers the frame step.
    void Awake() override;
    void UpdateObject() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Releases the balloon; once.
    void Init();

private:
    static engine::Coroutine RemoveLater(engine::Handle<Baloon> target);
};

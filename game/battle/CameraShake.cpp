/*
 * A new shake recentres the object and replaces the running one, and currentShakeLayer keeps the
 * layer to beat until the tween completes.
 */
#include "game/battle/CameraShake.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

void CameraShake::Awake() {
    Instance = this;
}

void CameraShake::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    engine::Tweens::Kill(&transform());
}

void CameraShake::Shake(const ShakeOptions& options) {
    if (Instance) Instance->StartShake(options);
}

void CameraShake::StartShake(const ShakeOptions& options) {
    if (options.shakeLayer < currentShakeLayer) return;
    engine::Transform& t = transform();
    // A shake cut short leaves its offset behind, and the next would otherwise swing around that
    // place.
    t.SetLocalPosition(engine::Vector3(0));
    engine::Tweens::Kill(&t);
    const int layer = options.shakeLayer;
    currentShakeLayer = layer;
    // The tween is linked to this object and killed with this component, so `this` outlives it.
    engine::Tweens::DOShakePosition(t, options.duration, options.strength, options.vibrato,
                                    options.randomness, options.snapping, options.fadeOut)
        ->OnComplete([this] { currentShakeLayer = 0; });
}

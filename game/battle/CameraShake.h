#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Shakes its own object (a child of the camera rig) when projectiles land. A shake only gives
// way to one of the same or a higher layer.
class CameraShake final : public engine::Component {
public:
    struct ShakeOptions {
        int shakeLayer = 0;
        float duration = 0;
        float strength = 1;  // largest offset, units
        int vibrato = 10;
        float randomness = 90;  // degrees
        bool snapping = false;
        bool fadeOut = true;
    };

    static inline engine::Handle<CameraShake> Instance;

    int currentShakeLayer = 0;

    void Awake() override;
    void OnDestroy() override;

    static void Shake(const ShakeOptions& options);

private:
    void StartShake(const ShakeOptions& options);
};

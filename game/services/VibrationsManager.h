#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Light haptic taps through the device's haptics service, at most one per 0.05 s of game time.
class VibrationsManager final : public engine::Component {
public:
    static inline engine::Handle<VibrationsManager> Instance;

    float lastTimeHaptic = -1000;

    void Awake() override;
    static void PlayHaptic();
};

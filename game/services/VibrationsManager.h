#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The device's haptics. The desktop has none; tests install a recording double.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void SetEnabled(bool on) = 0;
    virtual void LightImpact() = 0;
};

// Counts the taps instead of playing them.
class RecordingHaptics final : public IHaptics {
public:
    bool enabled = false;
    int taps = 0;
    void SetEnabled(bool on) override { enabled = on; }
    void LightImpact() override { ++taps; }
};

// Light haptic taps, at most one per 0.05 s of game time.
class VibrationsManager final : public engine::Component {
public:
    static inline engine::Handle<VibrationsManager> Instance;
    static IHaptics& Service();
    static void SetService(IHaptics* service);  // null restores the silent default

    float lastTimeHaptic = -1000;

    void Awake() override;
    static void PlayHaptic();
};

#pragma once
#include <functional>

namespace engine {

// The device's haptics service: a global switch and a light impact.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void SetHapticsActive(bool active) = 0;
    virtual void LightImpact() = 0;

    static Haptics& Current();  // what Use() set, else the desktop stand-in
    static void Use(Haptics* service);  // not owned; null goes back to the desktop stand-in
    static class DesktopHaptics& Desktop();
};

// The desktop has no motor: taps are counted, and passed to a rumble (a game controller's,
// when one is plugged in) if one is set.
class DesktopHaptics final : public Haptics {
public:
    using Rumble = std::function<void(float strength, int milliseconds)>;

    bool active = false;
    int taps = 0;  // light impacts while active
    Rumble rumble;

    void SetHapticsActive(bool on) override { active = on; }
    void LightImpact() override;
};

}  // namespace engine

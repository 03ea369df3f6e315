#include "engine/platform/Haptics.h"

namespace engine {

namespace {
Haptics* used = nullptr;
}  // namespace

DesktopHaptics& Haptics::Desktop() {
    static auto* desktop = new DesktopHaptics();
    return *desktop;
}

Haptics& Haptics::Current() { return used ? *used : Desktop(); }

void Haptics::Use(Haptics* service) { used = service; }

void DesktopHaptics::LightImpact() {
    if (!active) return;
    ++taps;
    // A light impact on a phone is a ~10 ms click; a controller's motors need longer to be felt.
    if (rumble) rumble(0.3f, 40);
}

}  // namespace engine

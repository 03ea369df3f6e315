#pragma once
#include "engine/platform/Haptics.h"

namespace engine {

// Rumbles the first game controller SDL finds, looked for again whenever none is open, so one
// plugged in mid-game works too. Without a controller it does nothing.
class SdlRumble final {
public:
    static DesktopHaptics::Rumble Make();
    static void Close();  // lets go of the controller (before SDL quits)
};

}  // namespace engine

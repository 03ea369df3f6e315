#pragma once
#include "engine/core/Transform.h"

class UIBackKey;

namespace content {

// The options window (sound and vibration switches) on `windows` with the gear button that opens
// it on `hud`; the back key opens and closes it too.
UIBackKey& BuildOptionsWindow(engine::Transform& hud, engine::Transform& windows);

}  // namespace content

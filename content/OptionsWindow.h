#pragma once
#include "engine/core/Transform.h"

class UIBackKey;

namespace content {

// The options window (sound and vibration switches) with the gear button that opens it; the
// back key opens and closes it too.
UIBackKey& BuildOptionsWindow(engine::Transform& canvas);

}  // namespace content

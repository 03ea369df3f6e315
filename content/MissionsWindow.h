#pragma once
#include "engine/core/Transform.h"

namespace content {

// The daily missions window on the canvas and the merge-phase button that opens it; both read
// the day's set from the scene's DailyMissions.
void BuildMissionsWindow(engine::Transform& canvas);
void RegisterMissionTemplates();

}  // namespace content

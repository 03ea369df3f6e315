#pragma once
#include "engine/core/Transform.h"

namespace engine {
class Button;
}

namespace content {

// The merge-phase button of the daily missions and, made later so its dimmer covers the side
// buttons, the window it opens; both read the day's set from the scene's DailyMissions.
engine::Button& BuildMissionsButton(engine::Transform& canvas);
void BuildMissionsWindow(engine::Transform& canvas, engine::Button& open);
void RegisterMissionTemplates();

}  // namespace content

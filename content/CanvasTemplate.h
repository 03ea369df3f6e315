#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The game's UI canvas: the UI manager with its Initer, the level banner at the top with the
// "tap to start" hint under it, the win and lose windows with the coins line, the aim readout
// near the bottom (its own nested canvas, switched as one), the bomb button, the merge panel and
// the side buttons with their windows.
engine::GameObject& BuildCanvas();
// Canvas units from the screen's top edge down to the middle of the top bar (keys, level, money).
inline constexpr float kTopBarY = 121;
// Registers BuildCanvas as the template "Canvas".
void RegisterCanvasTemplate();

}  // namespace content

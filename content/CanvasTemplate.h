#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The game's UI canvas: the UI manager with its Initer, the level banner at the top with the
// pulsing "tap to start" hint under it, the win and lose windows (rounded panels: "Victory!" /
// "Defeat", "tap to continue") with the coins line, the aim readout near the bottom (its own
// nested canvas, switched as one) and the bomb button; the EndBanner that runs the taps.
engine::GameObject& BuildCanvas();
// Registers BuildCanvas as the template "Canvas".
void RegisterCanvasTemplate();

}  // namespace content

#pragma once
#include "engine/core/Transform.h"

namespace content {

// The skins window and what it shows: its button on the merge screen, the list of skin buttons,
// the turnable view of the player's bastion, the ad for a skin, the preview set that draws every
// skin's picture, and the level's scenery looks. Needs the level in the scene. The button goes on
// `hud` (the game canvas's, so its windows cover it); the window has a canvas of its own over it.
void BuildSkins(engine::Transform& hud);

}  // namespace content

#pragma once

namespace content {

// The skins window and what it shows: its button on the merge screen, the list of skin buttons,
// the turnable view of the player's bastion, the ad for a skin, the preview set that draws every
// skin's picture, and the level's scenery looks. Needs the level in the scene.
void BuildSkins();

}  // namespace content

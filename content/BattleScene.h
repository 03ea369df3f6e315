#pragma once

namespace content {

// Templates the battle builds from assets: archer units (units.json) and projectiles
// (bullets.json).
void RegisterBattleTemplates();

// The battle's scene objects, built right after the game manager: physics layers, the camera
// rig (follower, shake, main camera) from scene.json, the sun, the projectile tables and pools,
// the landed-arrow retirement, haptics, and the Initer that starts them.
void BuildBattleScene();

}  // namespace content

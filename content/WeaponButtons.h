#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// The projectile buttons of the battle, on the right edge: arrows, and the bomb with its charge.
// "BattleButtons" shows them only while a battle is on; its child "WeaponButtons" is the panel
// the tutorials show and hide, holding "ArrowButton" and "BombButton".
engine::GameObject& BuildWeaponButtons(engine::Transform& canvas);

}  // namespace content

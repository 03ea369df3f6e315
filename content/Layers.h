#pragma once

namespace content {

// The battle's physics layers by number (their names are the engine's layer table).
namespace Layers {
constexpr int Default = 0;
constexpr int GroundArrows = 8;  // landed projectiles
constexpr int Player = 9;        // the player's archers
constexpr int ArrowsPlayer = 10; // projectiles thrown by the player's crew
constexpr int AllArrows = 11;    // projectiles thrown by the enemy's crew
constexpr int Enemie = 12;       // the enemy's archers
}  // namespace Layers

// The collision matrix of the battle: a crew's projectiles pass through its own archers and
// through other projectiles, archers of one crew do not push each other (a toppling skeleton
// starts inside its own body), and landed projectiles touch nothing.
void SetupPhysicsLayers();

}  // namespace content

#pragma once
#include <string>

#include "content/ArcherTemplates.h"
#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"

class Bastion;
class Player_Bastion;
class Enemy_Bastion;
class Trajectory;

namespace content {

// The player's bastion from a level's "player" object: aiming settings, crew settings,
// trajectory previews, a tower, and the authored crew standing on floors under "Persons".
Player_Bastion& BuildPlayerBastion(const engine::AssetReader& r, engine::Transform& level);
// The enemy's bastion from a level's "enemy" object: hit and miss plan, crew, tower, archers.
Enemy_Bastion& BuildEnemyBastion(const engine::AssetReader& r, engine::Transform& level);

// One archer of a crew list entry ({"unit", "position", "floor", ...}) under `parent`, on a floor
// of its own unless "floor" is false. Null (logged) when the unit does not exist.
engine::GameObject* BuildCrewArcher(const engine::AssetReader& entry, Team team, engine::Transform& parent,
                                    const ArcherPlacement& place);
// A kinematic box the archers stand on: its top face at `top` (local to `parent`).
engine::GameObject& BuildFloor(engine::Transform& parent, engine::Vector3 top, engine::Vector3 size,
                               const engine::Color& colour);
Trajectory& BuildTrajectory(const std::string& name, engine::Transform& parent, const engine::AssetReader& r,
                            float alpha);

}  // namespace content

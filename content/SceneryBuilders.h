#pragma once
#include <string>

#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"

class LevelManager;
class Enemy_Bastion;

namespace content {

// The enemy side's scenery of a level, each from its own part of the level's "enemy" object.
// Archers they carry are placed under the enemy's "Persons" so the crew finds them.

// "building": a Destroyable whose layers (outermost first) are lists of kinematic parts;
// a part may be "massive" (its fall kills) and may "carry" an archer standing on it.
void BuildBuilding(const engine::AssetReader& r, Enemy_Bastion& enemy);
// "balloons": each a bomb balloon carrying one archer.
void BuildBalloons(const engine::AssetReader& r, Enemy_Bastion& enemy);
// "castle": a gate, a door and horsemen who ride out to their places when the battle begins.
void BuildCastle(const engine::AssetReader& r, Enemy_Bastion& enemy);
// "reinforcements": waves registered as templates "<level>.wave<i>", sent by a Reinforce at the
// enemy turn each names; the check runs at every turn change.
void BuildReinforcements(const engine::AssetReader& r, const std::string& levelName, Enemy_Bastion& enemy,
                         LevelManager& level);

}  // namespace content

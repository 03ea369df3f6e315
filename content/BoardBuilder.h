#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"

class Player_Bastion;
class Merger;

namespace content {

// The merge board on the player's bastion, from assets/board.json with the level's "board" fields
// on top: the Merger and its price list on the bastion, the board holder (the bastion's
// "Persons", with the board save) at the tower top, the cell grid, one podium per pit, the cell
// highlight and the merge sparkle. The level's own archers are placed by the caller.
Merger& BuildBoard(Player_Bastion& bastion, engine::Transform& holder, const engine::AssetReader& level);

// Where an archer entry of the player's side stands in the holder: its "cell" times the cell size,
// else its "position".
engine::Vector3 BoardPosition(const Merger& board, const engine::AssetReader& entry);

}  // namespace content

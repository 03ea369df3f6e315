#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class Player_Bastion;
class Merger;
struct MergetPit;

namespace content {

// The merge board on the player's bastion, from assets/board.json with the level's "board" fields
// on top: the Merger and its price list on the bastion, the board holder (the bastion's
// "Persons", with the board save) at the tower top, the cell grid, one podium per pit, the cell
// highlight and the merge sparkle. The level's own archers are placed by the caller.
Merger& BuildBoard(Player_Bastion& bastion, engine::Transform& holder, const engine::AssetReader& level);

// The colours of a pit's podium.
struct PodiumLook {
    engine::Color tileLight{0.78f, 0.60f, 0.36f, 1};
    engine::Color tileDark{0.66f, 0.48f, 0.27f, 1};
    engine::Color rim{0.42f, 0.27f, 0.13f, 1};
};

// A podium of tiles, one per cell of `pit`, with a rim, and a surface a dragged archer slides over.
engine::GameObject& BuildPodium(const std::string& name, engine::Transform& holder, const MergetPit& pit, float cell,
                                const PodiumLook& look = {});

// Where an archer entry of the player's side stands in the holder: its "cell" times the cell size,
// else its "position".
engine::Vector3 BoardPosition(const Merger& board, const engine::AssetReader& entry);

}  // namespace content

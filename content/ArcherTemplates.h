#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/AssetReader.h"
#include "engine/core/GameObject.h"

namespace content {

enum class Team { Player, Enemy };

// How a level places one archer of a unit template.
struct ArcherPlacement {
    Team team = Team::Player;
    bool onHorse = false;  // rides a horse: the body sits a saddle higher
};

// Registers "Archer1" ... from assets/units.json (one template per unit level, the player's
// look); the templates' data are the unit entries, so a unit's numbers can be read unbuilt.
void RegisterArcherTemplates();
void RegisterArcherTemplates(const std::string& file, const nlohmann::json& table);
const std::string& UnitsFile();

// One archer: numbers from the unit entry, body, head, bow, bomb, armour and skeleton as
// primitives. Its pivot is at its feet; it faces the other side.
engine::GameObject& BuildArcher(const engine::AssetReader& unit, const ArcherPlacement& place);

// The unit entry `name` with a level's per-archer changes on top: "shield" and "extraWear".
// Null json when the unit does not exist (the caller reports it).
nlohmann::json UnitWithChanges(const std::string& name, const engine::AssetReader& changes);

}  // namespace content

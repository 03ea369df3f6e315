#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"

namespace content {

// Registers one template per assets/levels/*.json, named after the file.
void RegisterLevelTemplates();
// A level root with its LevelManager, both bastions with their crews, the enemy's scenery, the
// ground, and the level's camera views and bomb charge. `file` names the source in messages.
engine::GameObject& BuildLevel(const std::string& file, const nlohmann::json& data);

}  // namespace content

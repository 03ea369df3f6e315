#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"

namespace content {

// Registers one template per assets/levels/*.json, named after the file.
void RegisterLevelTemplates();
engine::GameObject& BuildLevel(const std::string& file, const nlohmann::json& data);

}  // namespace content

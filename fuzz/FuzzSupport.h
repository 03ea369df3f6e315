#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Resources.h"

// Every target reads one input as text; a JSON target gets it parsed the way the game parses
// assets, and nothing when the game would refuse it.
inline std::string TextOf(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

inline std::optional<nlohmann::json> JsonOf(const uint8_t* data, size_t size) {
    std::string problem;
    return engine::Resources::Parse(TextOf(data, size), problem);
}

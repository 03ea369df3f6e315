#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The game's packaged data: JSON assets under one root folder, loaded by name
// ("GameData" is <root>/GameData.json, a folder "levels" holds <root>/levels/*.json).
class Resources final {
public:
    static void SetRoot(const std::string& folder);
    // The folder set last; else share/volley beside an installed executable; else the source tree's.
    static const std::string& Root();
    static std::string PathOf(const std::string& name);  // <root>/<name>.json
    static bool Exists(const std::string& name);
    // Parsed asset, or nothing: a missing file is silent, a malformed one is logged with its path.
    static std::optional<nlohmann::json> Load(const std::string& name);
    // Every asset of a folder, by asset name (the file name without .json), sorted by name.
    static std::vector<std::pair<std::string, nlohmann::json>> LoadAll(const std::string& folder);

    // Text parsed as JSON; on failure nothing, and problem says what and where (line and column).
    // Never throws, whatever the text (numbers out of range included).
    static std::optional<nlohmann::json> Parse(const std::string& text, std::string& problem);
};

}  // namespace engine

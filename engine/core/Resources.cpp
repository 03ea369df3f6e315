#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string& RootFolder() {
    static std::string root = VOLLEY_ASSETS_DIR;
    return root;
}

std::optional<nlohmann::json> ParseFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("asset " + path.string() + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}
}  // namespace

void Resources::SetRoot(const std::string& folder) { RootFolder() = folder; }
const std::string& Resources::Root() { return RootFolder(); }
std::string Resources::PathOf(const std::string& name) { return RootFolder() + "/" + name + ".json"; }
bool Resources::Exists(const std::string& name) { return std::filesystem::exists(PathOf(name)); }

std::optional<nlohmann::json> Resources::Load(const std::string& name) { return ParseFile(PathOf(name)); }

std::vector<std::pair<std::string, nlohmann::json>> Resources::LoadAll(const std::string& folder) {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    const std::filesystem::path dir = RootFolder() + "/" + folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        if (auto j = ParseFile(f)) out.emplace_back(f.stem().string(), std::move(*j));
    return out;
}

}  // namespace engine

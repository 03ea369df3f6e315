/*
 * Turns asset names into paths under one root folder, and the files found there into JSON values.
 * Load and LoadAll both go through ParseFile, which hands the text to Parse and logs what can't be
 * parsed, so their callers see a value or nothing. The root is a single process-wide string,
 * worked out on first use and replaced by SetRoot; paths are built from it on each call, so a new
 * root affects later loads only.
 */
#include "engine/core/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/JsonFailure.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// An installed build keeps its assets in <prefix>/share/volley beside <prefix>/bin/volley.
std::string InstalledFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Two levels up from the executable is the prefix: /usr/bin/volley leads to /usr/share/volley.
    // Without GameData.json there the result is empty, and RootFolder falls back to the build's
    // folder.
    const std::filesystem::path shared = exe.parent_path().parent_path() / "share" / "volley";
    return std::filesystem::exists(shared / "GameData.json", ec) ? shared.string() : std::string();
}

std::string& RootFolder() {
    static std::string root = [] {
        std::string installed = InstalledFolder();
        return installed.empty() ? std::string(VOLLEY_ASSETS_DIR) : installed;
    }();
    return root;
}

// The library's message without its "[json.exception.…] " prefix.
std::string Plain(const std::string& what) {
    const size_t close = what.find("] ");
    // rfind from position 0 matches only at the start, so a message that merely contains the
    // prefix stays whole.
    return what.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

std::optional<nlohmann::json> ParseFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    auto json = Resources::Parse(text.str(), problem);
    if (!json) Log::Error(path.string() + ": " + problem);
    return json;
}

}  // namespace

std::optional<nlohmann::json> Resources::Parse(const std::string& text, std::string& problem) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded()) return json;
    JsonFailureLocator<nlohmann::json> locator;
    // The first parse gives no reason for a failure, so bad text is parsed again with a locator
    // that keeps message and position. Valid text is parsed once.
    nlohmann::json::sax_parse(text, &locator, nlohmann::json::input_format_t::json, false);
    size_t at = std::min(locator.position, text.size());
    // A number too big is reported where it ends: its place is where it starts.
    if (locator.overflow) {
        auto numberChar = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("+-.eE", c)); };
        while (at > 0 && !numberChar(text[at - 1])) --at;
        while (at > 0 && numberChar(text[at - 1])) --at;
        // In [1e999] the walk back stops at 1, just after the bracket; adding one gives 2, the
        // number's own column.
        ++at;
    }
    // The library counts the character it failed on; line and column are 1-based.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string what = Plain(locator.message);
    // Parse errors name their own place; other failures (a number out of range) get ours.
    if (what.find("at line ") == std::string::npos)
        what = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    problem = "not valid JSON: " + (what.empty() ? std::string("unreadable") : what);
    return std::nullopt;
}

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
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        if (auto j = ParseFile(f)) out.emplace_back(f.stem().string(), std::move(*j));
    return out;
}

}  // namespace engine

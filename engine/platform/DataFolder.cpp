#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string overridePath;
std::string failedPath;  // reported once, not on every save

std::string EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Resolve() {
    if (!overridePath.empty()) return overridePath;
    // The XDG rules ignore a relative value.
    const std::string xdg = EnvPath("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/volley";
    const std::string home = EnvPath("HOME");
    if (!home.empty()) return home + "/.local/share/volley";
    return "volley-data";
}
}  // namespace

std::string DataFolder::Path() {
    std::string path = Resolve();
    // Made sure of on every call: a folder removed while the game runs comes back at the next save.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec && path != failedPath) {
        Log::Error("Data folder \"" + path + "\" cannot be created: " + ec.message());
        failedPath = path;
    } else if (!ec) {
        failedPath.clear();
    }
    return path;
}

void DataFolder::SetOverride(const std::string& path) {
    overridePath = path;
    // Strip a trailing slash so file paths built on it stay clean.
    while (overridePath.size() > 1 && overridePath.back() == '/') overridePath.pop_back();
}

}  // namespace engine

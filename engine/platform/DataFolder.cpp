#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string overridePath;
std::string failedPath;  // reported once, not on every save

void Resolve(std::string& out) {
    if (!overridePath.empty()) {
        out.assign(overridePath);
        return;
    }
    // The XDG rules ignore a relative value.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        out.assign(xdg);
        out += "/volley";
        return;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        out.assign(home);
        out += "/.local/share/volley";
        return;
    }
    out.assign("volley-data");
}
}  // namespace

std::string DataFolder::Path() {
    std::string path;
    Path(path);
    return path;
}

void DataFolder::Path(std::string& out) {
    Resolve(out);
    // Made sure of on every call: a folder removed while the game runs comes back at the next save.
    // One that stands is found without the heap: an analytics event allocates nothing for its path.
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        failedPath.clear();
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec && out != failedPath) {
        Log::Error("Data folder \"" + out + "\" cannot be created: " + ec.message());
        failedPath = out;
    } else if (!ec) {
        failedPath.clear();
    }
}

void DataFolder::SetOverride(const std::string& path) {
    overridePath = path;
    // Strip a trailing slash so file paths built on it stay clean.
    while (overridePath.size() > 1 && overridePath.back() == '/') overridePath.pop_back();
}

}  // namespace engine

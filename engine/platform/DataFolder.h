#pragma once
#include <string>

namespace engine {

// The folder where the game keeps what it writes: preferences, the save file, downloads.
class DataFolder final {
public:
    // The override when one is set, else $XDG_DATA_HOME/volley, else ~/.local/share/volley.
    // Created (with its parents) the first time a path is handed out.
    static std::string Path();
    static void Path(std::string& out);  // the same, written into `out`'s room
    static void SetOverride(const std::string& path);  // empty goes back to the default
};

}  // namespace engine

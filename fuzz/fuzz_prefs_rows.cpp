// The preference store opening a prefs.db of any content: every key reads as its type or its
// default, and a write after it lands.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {
// A folder of this run's own, removed when the run ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // In memory where the system offers it: the store syncs every write, which a disk makes slow.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "volley-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchFolder() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string Folder() {
    static const ScratchFolder folder;
    return folder.path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::PlayerPrefs;
    const std::string folder = Folder();
    PlayerPrefs::Close();
    std::error_code ec;
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.db.broken", "prefs.db.broken-wal",
                             "prefs.db.broken-shm"})
        std::filesystem::remove(folder + "/" + name, ec);
    std::ofstream(folder + "/prefs.db", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
    engine::DataFolder::SetOverride(folder);
    engine::LogCapture quiet;
    for (const char* key : {"Level", "CompletedLevels", "Points", "Saves", "TutorEnd"}) {
        PlayerPrefs::GetInt(key);
        PlayerPrefs::GetFloat(key);
        PlayerPrefs::GetString(key);
    }
    PlayerPrefs::SetInt("Points", 7);
    if (PlayerPrefs::GetInt("Points") != 7) std::abort();
    PlayerPrefs::Close();
    return 0;
}

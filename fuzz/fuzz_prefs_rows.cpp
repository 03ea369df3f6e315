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
std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-fuzz-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : "/tmp");
    }();
    return folder;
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

#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"

// A data folder of the test's own (mkdtemp), made current for the data folder and the
// preference store, and removed afterwards.
class TempDataFolder final {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetOverride(path);
    }
    ~TempDataFolder() {
        engine::PlayerPrefs::Close();
        engine::FileTestHooks::failBeforeRename = false;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

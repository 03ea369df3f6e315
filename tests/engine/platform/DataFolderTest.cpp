/*
 * Checks how DataFolder chooses and creates the game's data folder, and how it reports one that
 * can't be made. An override comes first; without one the path is taken from XDG_DATA_HOME and
 * then from HOME. The override and the environment are shared by the whole process, so ScopedEnv
 * puts each variable back when its block ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "tests/engine/platform/TempDataFolder.h"

namespace {

using engine::DataFolder;

// Sets an environment variable for the test's lifetime and puts the old value back.
class ScopedEnv final {
public:
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change to the variable. previous stays unset when there was no such variable,
        // and the destructor then removes it again.
        if (const char* old = getenv(name)) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

TEST(DataFolderTest, OverrideWinsAndIsCreatedWithItsParents) {
    TempDataFolder folder;
    const std::string nested = folder.path + "/a/b/data/";
    DataFolder::SetOverride(nested);
    EXPECT_EQ(DataFolder::Path(), folder.path + "/a/b/data");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/a/b/data"));
    std::filesystem::remove_all(folder.path + "/a");
    DataFolder::Path();  // a folder removed while the game runs comes back
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/a/b/data"));
}

TEST(DataFolderTest, FolderThatCannotBeMadeIsReportedOnce) {
    TempDataFolder folder;
    ASSERT_TRUE(engine::WriteFileAtomic(folder.File("file"), "x"));
    DataFolder::SetOverride(folder.File("file") + "/data");  // below a file: never a folder
    engine::LogCapture log;
    EXPECT_EQ(DataFolder::Path(), folder.File("file") + "/data");
    DataFolder::Path();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(folder.File("file") + "/data"), std::string::npos);
}

TEST(DataFolderTest, DefaultsFollowXdgDataHomeThenHome) {
    TempDataFolder folder;
    DataFolder::SetOverride("");
    {
        ScopedEnv xdg("XDG_DATA_HOME", (folder.path + "/xdg").c_str());
        EXPECT_EQ(DataFolder::Path(), folder.path + "/xdg/volley");
        EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/xdg/volley"));
    }
    // An unset variable and a relative path both fall through to HOME. The cast gives the list one
    // element type, since nullptr and a string literal would deduce to different ones.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
        ScopedEnv home("HOME", (folder.path + "/home").c_str());
        EXPECT_EQ(DataFolder::Path(), folder.path + "/home/.local/share/volley");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/home/.local/share/volley"));
    DataFolder::SetOverride(folder.path);
}

}  // namespace

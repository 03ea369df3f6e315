/*
 * Checks that WriteFileAtomic replaces a file as a whole or leaves it alone, and that ReadFile
 * returns the exact bytes or no value. Each test works in its own TempDataFolder. A test hook
 * stops a write just before its rename, and LogCapture collects what a failed write reports.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "tests/engine/platform/TempDataFolder.h"

namespace {

using engine::FileExists;
using engine::ReadFile;
using engine::WriteFileAtomic;

int FilesIn(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(FilesTest, WriteThenReadGivesTheBytesBackAndLeavesNoTemporaryFile) {
    TempDataFolder folder;
    const std::string path = folder.File("data.bin");
    static const char raw[] = "line one\nzero\0byte\xff\n";
    // The length is given because a string built from the pointer alone would stop at the zero
    // byte, keeping 13 of the 20 bytes. The 1 taken off is the literal's own terminator.
    const std::string content(raw, sizeof raw - 1);
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(ReadFile(path).has_value());

    ASSERT_TRUE(WriteFileAtomic(path, content));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFile(path), content);

    ASSERT_TRUE(WriteFileAtomic(path, "short"));
    EXPECT_EQ(ReadFile(path), "short");
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(FilesIn(folder.path), 1);
}

TEST(FilesTest, WriteStoppedBeforeTheRenameLeavesTheOldFileWhole) {
    TempDataFolder folder;
    const std::string path = folder.File("Save.json");
    ASSERT_TRUE(WriteFileAtomic(path, "old content"));

    engine::FileTestHooks::failBeforeRename = true;
    // This is an EXPECT so that the test goes on after a failure and clears the hook; an ASSERT
    // would return with it still set for later tests.
    EXPECT_FALSE(WriteFileAtomic(path, "new content that never lands"));
    engine::FileTestHooks::failBeforeRename = false;

    EXPECT_EQ(ReadFile(path), "old content");
    ASSERT_TRUE(WriteFileAtomic(path, "new content"));
    EXPECT_EQ(ReadFile(path), "new content");
}

TEST(FilesTest, WriteIntoAMissingFolderFailsWithALogLine) {
    TempDataFolder folder;
    const std::string path = folder.File("no/such/folder/file.txt");
    engine::LogCapture log;
    EXPECT_FALSE(WriteFileAtomic(path, "x"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos);
}

TEST(FilesTest, AFolderIsNeitherAFileNorReadable) {
    TempDataFolder folder;
    EXPECT_FALSE(FileExists(folder.path));
    EXPECT_FALSE(ReadFile(folder.path).has_value());
}

}  // namespace

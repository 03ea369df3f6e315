// What the JSON store does when its file is gone wrong on disk, and how the save writer hands
// the file over to the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"
#include "game/flow/GameManager.h"
#include "game/save/SavesDataObjectJson.h"
#include "tests/game/save/SaveStoreSupport.h"
#include "tests/support/TestGame.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Matches on a part of the text, so a test can name just the piece it cares about; lines of other
// levels do not count.
bool HasError(const LogCapture& log, const std::string& part) {
    for (const engine::LogLine& l : log.Lines())
        if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
    return false;
}

class SaveFileSafetyTest : public ::testing::Test {
protected:
    // Must be declared before file: members are initialised in order, and file asks the folder for
    // its path.
    TempDataFolder folder;
    std::string file = folder.File("Save.json");

    // Each call gives a separate object with no values from the others, which stands for a new run
    // of the game on the same file.
    std::unique_ptr<SavesDataObjectJson> Store() { return SavesDataObjectJson::WithFullTemplate(); }
    // Two saves that each reach the disk, so the backup holds the first of them.
    void SaveTwice(int32_t first, int32_t second) {
        auto store = Store();
        store->SetPref(Prefs::Points, PrefValue(first));
        store->Save();
        // Without this wait the first save might still be pending when the second arrives, and the
        // backup might not end up with the first value.
        engine::FinishBackgroundWrites();
        store->SetPref(Prefs::Points, PrefValue(second));
        store->Save();
        engine::FinishBackgroundWrites();
    }
};

TEST_F(SaveFileSafetyTest, EachSaveKeepsThePreviousWholeFileAsTheBackup) {
    SaveTwice(5, 6);
    SavesDataObjectJson::SaveData backup;
    ASSERT_EQ(SavesDataObjectJson::Parse(engine::ReadFile(file + ".bak").value_or(""), backup),
              SavesDataObjectJson::ParseResult::Parsed);
    // Points is number 2 and also sits at index 2, since no number below it is skipped.
    EXPECT_EQ(backup.prefsData[2]->intVal, 5);
}

TEST_F(SaveFileSafetyTest, TheBackupStandsInWhenTheFileIsNotJson) {
    SaveTwice(5, 6);
    // The text stops in the middle of a member name, so it cannot be parsed at all.
    ASSERT_TRUE(engine::WriteFileAtomic(file, "{\"prefsValue\": [2], \"pre"));
    auto store = Store();
    LogCapture log;
    store->Init();
    // 6 was only in the file just overwritten; 5 is the value from one save earlier.
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(5));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Parse Json Error"));
    EXPECT_TRUE(HasError(log, "unreadable; using \"" + file + ".bak\""));
    EXPECT_EQ(engine::ReadFile(file + ".broken"), "{\"prefsValue\": [2], \"pre");

    // The damaged file never becomes the backup: the next save leaves the good one in place.
    store->Save();
    engine::FinishBackgroundWrites();
    EXPECT_EQ(Store()->GetPref(Prefs::Points), PrefValue(5));
    SavesDataObjectJson::SaveData backup;
    EXPECT_EQ(SavesDataObjectJson::Parse(engine::ReadFile(file + ".bak").value_or(""), backup),
              SavesDataObjectJson::ParseResult::Parsed);
}

TEST_F(SaveFileSafetyTest, AFolderInPlaceOfTheFileIsSetAsideAndTheNextSaveWrites) {
    SaveTwice(5, 6);
    // The file has to go first, because create_directory cannot replace it.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    auto store = Store();
    LogCapture log;
    store->Init();
    EXPECT_TRUE(HasError(log, "is not a file"));
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(5));  // from the backup
    EXPECT_TRUE(std::filesystem::is_directory(file + ".broken"));
    // Setting the folder aside has freed the path, so this save can reach the disk again.
    store->SetPref(Prefs::Points, PrefValue(9));
    store->Save();
    engine::FinishBackgroundWrites();
    EXPECT_EQ(Store()->GetPref(Prefs::Points), PrefValue(9));
}

TEST_F(SaveFileSafetyTest, AFileFarAboveAnySaveIsRefusedUnreadAndSetAside) {
    SaveTwice(5, 6);
    // 8 GiB with no blocks behind it: reading it whole would fail or take minutes.
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    // 8 << 30 is 8 * 1073741824 = 8589934592, the count the error line below must carry.
    ASSERT_EQ(::ftruncate(fd, off_t{8} << 30), 0);
    ::close(fd);
    auto store = Store();
    LogCapture log;
    store->Init();
    EXPECT_TRUE(HasError(log, "8589934592 bytes, far more than any save; not read"));
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(5));
    // The file is moved and not copied: its old path is empty and the .broken one has the full
    // size.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file + ".broken"), std::uintmax_t{8} << 30);
    // ReadFile gives nothing for a file of this size, so only its length can be compared.
    EXPECT_FALSE(engine::ReadFile(file + ".broken").has_value());
}

TEST_F(SaveFileSafetyTest, AReadOnlyFolderKeepsTheValuesInMemoryAndLogsEachFailedSave) {
    // Permission bits do not stop root, so the save would succeed and the expected error would
    // never come.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    SaveTwice(5, 6);
    ::chmod(folder.path.c_str(), 0555);
    auto store = Store();
    store->SetPref(Prefs::Points, PrefValue(7));
    LogCapture log;
    store->Save();
    // The write has to be tried before the folder becomes writable again, otherwise it could still
    // succeed.
    engine::FinishBackgroundWrites();
    ::chmod(folder.path.c_str(), 0755);
    EXPECT_TRUE(HasError(log, "Cannot write \"" + file + "\""));
    EXPECT_EQ(store->GetPref(Prefs::Points), PrefValue(7));
    // Memory holds 7 while the disk stays at 6, the last value that was written.
    EXPECT_EQ(Store()->GetPref(Prefs::Points), PrefValue(6));
}

TEST_F(SaveFileSafetyTest, ABurstOfSavesEndsWithTheNewestOnDisk) {
    auto store = Store();
    // There is no wait inside the loop, so saves may pile up behind the writer. Which of the
    // middle ones reach the disk is left open; only 200 at the end is required.
    for (int32_t i = 1; i <= 200; ++i) {
        store->SetPref(Prefs::Points, PrefValue(i));
        store->Save();
    }
    engine::FinishBackgroundWrites();
    EXPECT_EQ(Store()->GetPref(Prefs::Points), PrefValue(200));
}

// The game may be ended right after quitting or pausing: the file must already be whole.
TEST(SaveWriter, QuitAndPauseReturnOnlyOnceTheSaveIsOnDisk) {
    auto game = TestGame::Fresh("json");
    game->AddLevel("L1");
    game->LoadGameScene(1);
    const std::string file = game->dataDir.path + "/Save.json";
    // Reads the file directly and not through SavedText, whose wait for the writer would hide a
    // pause or quit that returned too early. A file without a Points entry gives -1, which matches
    // neither expected value.
    auto onDisk = [&] {
        SavesDataObjectJson::SaveData data;
        SavesDataObjectJson::Parse(engine::ReadFile(file).value_or(""), data);
        return data.prefsData.size() > 2 && data.prefsData[2] ? data.prefsData[2]->intVal : -1;
    };
    game->Saves().SetPref(Prefs::Points, PrefValue(321));
    engine::Runtime::SendApplicationPause(true);
    EXPECT_EQ(onDisk(), 321);  // read straight away, without waiting for the writer
    game->Saves().SetPref(Prefs::Points, PrefValue(654));
    // The new value shows that quitting saves on its own; the 321 left by the pause would not
    // pass.
    engine::Runtime::SendApplicationQuit();
    EXPECT_EQ(onDisk(), 654);
}

}  // namespace

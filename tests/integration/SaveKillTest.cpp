// A save killed at any moment leaves the old or the new file whole, on both back ends: a child
// process saves a growing level count and is killed mid-way a few dozen times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/save/SavesDataObjectPrefs.h"
#include "tests/support/TempDir.h"

namespace {

std::unique_ptr<AbstractSavesDataObject> Store(const std::string& backend) {
    if (backend == "json") return SavesDataObjectJson::WithFullTemplate();
    return SavesDataObjectPrefs::WithFullCatalogue();
}

// Runs in the child until killed: one line on the pipe per save that is on disk.
[[noreturn]] void SaveForever(const std::string& backend, int out) {
    engine::LogCapture quiet;
    auto store = Store(backend);
    int32_t level = store->GetPref(Prefs::CompletedLevels).AsInt();
    std::string board(1500, 'b');
    for (;;) {
        ++level;
        store->SetPref(Prefs::CompletedLevels, PrefValue(level));
        board[static_cast<size_t>(level) % board.size()] = 'x';
        store->SetPref(Prefs::Saves, PrefValue(board));
        store->Save();
        engine::FinishBackgroundWrites();
        if (::write(out, &level, sizeof level) != sizeof level) ::_exit(1);
    }
}

class SaveKillTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SaveKillTest, EveryKillLeavesAWholeStoreAndNoProgressIsLost) {
    const std::string backend = GetParam();
    TempDir dir;
    engine::DataFolder::SetOverride(dir.path);
    std::mt19937 rng(7);
    int32_t durable = 0;  // the highest level the child said is on disk
    for (int kill = 0; kill < 30; ++kill) {
        engine::PlayerPrefs::Close();
        engine::FinishBackgroundWrites();  // no writer thread may be copied into the child
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(backend, fds[1]);
        }
        ::close(fds[1]);
        // A few saves through, then the kill lands somewhere in the following ones: the child
        // is busy writing as soon as it has told of the last.
        const int saves = std::uniform_int_distribution<int>(1, 6)(rng);
        for (int i = 0; i < saves; ++i) {
            int32_t level = 0;
            ASSERT_EQ(::read(fds[0], &level, sizeof level), static_cast<ssize_t>(sizeof level));
            durable = level;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(fds[0]);

        engine::LogCapture log;
        auto store = Store(backend);
        const int32_t level = store->GetPref(Prefs::CompletedLevels).AsInt();
        for (const engine::LogLine& l : log.Lines())
            EXPECT_NE(l.level, engine::LogLevel::Error) << "kill " << kill << ": " << l.text;
        EXPECT_GE(level, durable) << "kill " << kill;
        EXPECT_FALSE(engine::FileExists(dir.path + "/Save.json.broken")) << "kill " << kill;
        EXPECT_FALSE(engine::FileExists(dir.path + "/prefs.db.broken")) << "kill " << kill;
        if (testing::Test::HasFailure()) break;
    }
    engine::PlayerPrefs::Close();
    engine::FinishBackgroundWrites();
    engine::DataFolder::SetOverride("");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, SaveKillTest, ::testing::Values("json", "prefs"),
                         [](const auto& row) { return row.param; });

}  // namespace

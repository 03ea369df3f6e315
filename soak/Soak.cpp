// Soak runs of the save stores and of long games:
//   volley_soak kill VOLLEY BACKEND KILLS   kill -9 loops on one store back end
//   volley_soak levels VOLLEY LEVELS        a long headless autoplay with its memory sampled
// (and the child modes the kill loop starts: write BACKEND DIR).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/save/SavesDataObjectPrefs.h"

namespace {

std::unique_ptr<AbstractSavesDataObject> OpenStore(const std::string& backend) {
    if (backend == "json") return SavesDataObjectJson::WithFullTemplate();
    return SavesDataObjectPrefs::WithFullCatalogue();
}

// The child of a kill: saves a growing progress as fast as it can and says so after each save
// that is on disk.
int Write(const std::string& backend, const std::string& dir) {
    engine::DataFolder::SetOverride(dir);
    engine::LogCapture quiet;
    auto store = OpenStore(backend);
    int32_t level = store->GetPref(Prefs::CompletedLevels).AsInt();
    std::string board(1500, 'b');
    for (;;) {
        ++level;
        store->SetPref(Prefs::CompletedLevels, PrefValue(level));
        store->AddToPref(Prefs::Points, PrefValue(10));
        board[static_cast<size_t>(level) % board.size()] = static_cast<char>('a' + level % 26);
        store->SetPref(Prefs::Saves, PrefValue(board));
        store->Save();
        engine::FinishBackgroundWrites();
        std::printf("saved %d\n", level);
        std::fflush(stdout);
    }
}

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Child Start(const std::vector<std::string>& args) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    return {pid, ::fdopen(pipeFd[0], "r")};
}

void Kill(Child& c) {
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, nullptr, 0);
    std::fclose(c.out);
}

// Opens the store as the next start would: damage shows as an error line (the store sets a
// damaged file aside and says so), progress as the level count.
bool CheckStore(const std::string& backend, const std::string& dir, int32_t& level) {
    engine::DataFolder::SetOverride(dir);
    engine::PlayerPrefs::Close();
    engine::LogCapture log;
    auto store = OpenStore(backend);
    level = store->GetPref(Prefs::CompletedLevels).AsInt();
    engine::PlayerPrefs::Close();
    for (const engine::LogLine& l : log.Lines())
        if (l.level == engine::LogLevel::Error) {
            std::fprintf(stderr, "damage: %s\n", l.text.c_str());
            return false;
        }
    return true;
}

std::string TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "volley-soak-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

int KillSoak(const std::string& self, const std::string& volley, const std::string& backend, int kills) {
    const std::string writerDir = TempFolder(), gameDir = TempFolder();
    std::mt19937 rng(12345);
    int corrupt = 0, regressions = 0, gameKills = 0;
    int32_t bestWriter = 0, bestGame = 0;
    char line[512];
    for (int k = 0; k < kills; ++k) {
        // One kill in ten is of the real game, half of those just after a level ended.
        const bool game = k % 10 == 9;
        const std::string& dir = game ? gameDir : writerDir;
        Child c = game ? Start({volley, "--headless", "--autoplay", "100000", "--seed", std::to_string(k), "--data-dir",
                                gameDir, "--save-backend", backend})
                       : Start({self, "write", backend, writerDir});
        if (c.pid < 0) return 1;
        if (game) {
            ++gameKills;
            if (k % 20 == 19) {
                while (std::fgets(line, sizeof line, c.out) && std::strncmp(line, "level ", 6) != 0) {}
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(200, 3000)(rng)));
            }
        } else {
            // Some saves through, then a moment that lands anywhere in the next ones.
            const int lines = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int i = 0; i < lines && std::fgets(line, sizeof line, c.out); ++i) {}
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
        }
        Kill(c);
        int32_t level = 0;
        if (!CheckStore(backend, dir, level)) ++corrupt;
        int32_t& best = game ? bestGame : bestWriter;
        if (level < best) ++regressions;
        best = std::max(best, level);
    }
    std::printf("kill-soak backend=%s kills=%d corrupt=%d regressions=%d game_kills=%d levels_saved=%d\n",
                backend.c_str(), kills, corrupt, regressions, gameKills, bestWriter + bestGame);
    std::error_code ec;
    std::filesystem::remove_all(writerDir, ec);
    std::filesystem::remove_all(gameDir, ec);
    return corrupt == 0 && regressions == 0 ? 0 : 1;
}

long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        std::getline(status, key);
    }
    return 0;
}

int LevelSoak(const std::string& volley, int levels) {
    const std::string dir = TempFolder();
    Child c = Start({volley, "--headless", "--autoplay", std::to_string(levels), "--seed", "1", "--data-dir", dir});
    if (c.pid < 0) return 1;
    char line[512];
    int played = 0, timeouts = 0;
    long rssStart = 0, rssEnd = 0;
    while (std::fgets(line, sizeof line, c.out)) {
        if (std::strncmp(line, "level ", 6) != 0) continue;
        ++played;
        if (std::strstr(line, "timeout=1")) ++timeouts;
        // The first level end: everything loaded, pools filled.
        const long rss = RssKb(c.pid);
        if (played == 1) rssStart = rss;
        if (rss > 0) rssEnd = rss;
    }
    std::fclose(c.out);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    std::printf("level-soak levels=%d rss_start=%ldkB rss_end=%ldkB timeouts=%d\n", played, rssStart, rssEnd, timeouts);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && played == levels ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4) return Write(argv[2], argv[3]);
    if (mode == "kill" && argc == 5) return KillSoak("/proc/self/exe", argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "levels" && argc == 4) return LevelSoak(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: volley_soak kill VOLLEY json|prefs KILLS | volley_soak levels VOLLEY LEVELS\n");
    return 2;
}

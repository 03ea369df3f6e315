// The largest level's whole battle, headless, played by the bot: simulated seconds per second of
// wall time, frame times, heap allocations per frame once warm (overall and by phase) and the
// live objects at the start and the end of the battle.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "content/BattleBot.h"
#include "content/Content.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"

#include "bench/CountingNew.h"
#include "bench/AllocStacks.h"

namespace {

// Zero-based, as the saved Prefs::Level is.
constexpr int kLargestLevel = 17;  // Level18: the most archers (13 with the wave), a building
constexpr int kWarmFrames = 120;  // battle frames before counting: the first volley has flown
constexpr int kBattles = 3;       // seeds 1..3

// The values index kPhaseNames and the per-phase arrays of Totals, so a new phase goes before
// PhaseCount and needs its name at the same position.
enum Phase { Idle, Aiming, Flight, TurnChange, LevelEnd, PhaseCount };
const char* const kPhaseNames[PhaseCount] = {"idle", "aiming", "flight", "turn_change", "level_end"};

// Serves both as one battle's own figures in the child and as the sum over battles in the parent.
// frameUs and wallSeconds cover the warm-up too; the counted and per-phase figures leave it out. A
// new field must also be sent, received and merged in PlayInChild.
struct Totals {
    std::vector<double> frameUs;  // every battle frame
    double wallSeconds = 0;
    long long countedFrames = 0, countedAllocations = 0;
    std::array<long long, PhaseCount> phaseFrames{}, phaseAllocations{};
    std::array<std::vector<double>, PhaseCount> phaseUs;  // counted frames' times, by phase
    size_t liveStart = 0, liveEnd = 0;  // first battle's
};

// True while either side still has thrown arrows listed; a side without a bastion or men counts as
// having none.
bool VolleyInFlight(LevelManager& level) {
    for (const Bastion* b : {level.Player(), level.Enemy()})
        if (b && b->GetMans() && !b->GetMans()->throwedArrows.empty()) return true;
    return false;
}


// Loads the game, switches it to the largest level and lets the bot play until it reports a
// result, measuring each battle frame on the way.
void PlayLargestLevel(unsigned seed, Totals& t, bool first) {
    content::ForgetProgramRun();
    std::string folder = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) folder = std::filesystem::temp_directory_path().string();
    engine::DataFolder::SetOverride(folder);
    engine::Random::InitState(seed);
    content::RegisterAll();
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::SceneManager::LoadScene(content::loadingScene);
    // Steps until the loading scene has led to a level, for at most 2000 frames. The saved level
    // is changed only after that, and Restart follows so that the new choice takes effect.
    for (int f = 0; f < 2000 && !GameManager::CurrentLevel; ++f) engine::Runtime::Step();
    GameManager::GameData->main.saves->SetPref(Prefs::Level, PrefValue(kLargestLevel));
    GameManager::Restart();
    engine::Runtime::Step();
    content::BattleBot bot(seed, content::BotSkill{});
    bot.settleLevelEnd = false;

    // Names the phase whose allocation stacks are wanted, such as "flight", or "all"; unset means
    // no tracing.
    const char* tracePhase = std::getenv("VOLLEY_ALLOC_STACKS");
    if (tracePhase) alloc_stacks::Start();
    long long inBattle = 0;
    LevelManager::Turn lastTurn = LevelManager::Turn::Player;
    // At most 72000 frames, which is 20 simulated minutes at 60 frames a second.
    for (long long f = 0; f < 60LL * 60 * 20; ++f) {
        alloc_stacks::recording = tracePhase && inBattle > kWarmFrames;
        // The counter is per thread, so the difference covers the step and the bot on this thread,
        // not background work on others.
        const long long allocsBefore = AllocationsSoFar();
        const auto start = std::chrono::steady_clock::now();
        engine::Runtime::Step();
        bot.AfterFrame();
        const auto end = std::chrono::steady_clock::now();
        const long long allocs = AllocationsSoFar() - allocsBefore;
        // Recording ends before the bookkeeping below, whose own allocations are not the game's.
        alloc_stacks::recording = false;
        auto report = bot.TakeReport();
        // Frames outside the battle are not measured, but the one that brings the report is, even
        // if the bot has already left the battle.
        if (!bot.InBattle() && !report) continue;
        ++inBattle;
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        t.frameUs.push_back(us);
        t.wallSeconds += us * 1e-6;
        if (first && inBattle == 1) t.liveStart = engine::Runtime::ObjectCount();
        // Overwritten on every battle frame, so the last one's count remains.
        if (first) t.liveEnd = engine::Runtime::ObjectCount();
        LevelManager* level = GameManager::CurrentLevel.get();
        Phase phase = Idle;
        // The first match wins: a frame in which the turn flips while arrows still fly counts as
        // turn_change, not flight. A frame that matches nothing stays idle.
        if (report || GameManager::GameStage == GameStage::EndWait) {
            phase = LevelEnd;
        } else if (level && level->turn != lastTurn) {
            phase = TurnChange;
        } else if (level && VolleyInFlight(*level)) {
            phase = Flight;
        } else if (engine::Input::GetMouseButton(0)) {
            phase = Aiming;
        }
        // Updated after the choice above, so one flip of the turn marks one frame only.
        if (level) lastTurn = level->turn;
        // The phase is known only now, after the frame ran, so its stacks wait in a buffer until
        // this call keeps or drops them.
        if (tracePhase) alloc_stacks::EndFrame(inBattle > kWarmFrames && (std::strcmp(tracePhase, "all") == 0 || std::strcmp(tracePhase, kPhaseNames[phase]) == 0));
        // With 120 warm frames, battle frame 121 is the first one counted.
        if (inBattle > kWarmFrames) {
            ++t.countedFrames;
            t.countedAllocations += allocs;
            ++t.phaseFrames[phase];
            t.phaseAllocations[phase] += allocs;
            t.phaseUs[phase].push_back(us);
        }
        if (report) break;
    }
    if (tracePhase) alloc_stacks::Print(tracePhase, 40);

    content::ForgetProgramRun();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Takes a copy because nth_element reorders it. The index is p times the size, rounded down: for
// 10, 20, 30, 40, 50 and p = 0.5 it is 2, giving 30. The min keeps p = 1 on the last element.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

// Each battle runs in a process of its own, as a player's game does: nothing one battle leaves in
// the program's statics reaches the next. The child sends its figures back through a pipe.
bool PlayInChild(unsigned seed, Totals& t, bool first) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Text still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        Totals own;
        // More than the 72000 frames a battle can last, so these vectors do not regrow while it is
        // measured.
        own.frameUs.reserve(200000);
        for (std::vector<double>& us : own.phaseUs) us.reserve(200000);
        PlayLargestLevel(seed, own, first);
        const size_t n = own.frameUs.size();
        // A pipe may take fewer bytes than asked, so the write repeats until all are gone; on
        // failure the child exits with 1, which the parent sees.
        const auto put = [&](const void* p, size_t bytes) {
            for (const char* c = static_cast<const char*>(p); bytes > 0;) {
                const ssize_t w = write(fds[1], c, bytes);
                if (w <= 0) _exit(1);
                c += w;
                bytes -= static_cast<size_t>(w);
            }
        };
        // The order and types from here on must match the reads in the parent. Raw bytes are
        // enough, since both sides are the same program.
        put(&n, sizeof n);
        put(own.frameUs.data(), n * sizeof(double));
        put(&own.wallSeconds, sizeof own.wallSeconds);
        put(&own.countedFrames, sizeof own.countedFrames);
        put(&own.countedAllocations, sizeof own.countedAllocations);
        put(own.phaseFrames.data(), sizeof own.phaseFrames);
        put(own.phaseAllocations.data(), sizeof own.phaseAllocations);
        put(&own.liveStart, sizeof own.liveStart);
        put(&own.liveEnd, sizeof own.liveEnd);
        for (const std::vector<double>& us : own.phaseUs) {
            const size_t count = us.size();
            put(&count, sizeof count);
            put(us.data(), count * sizeof(double));
        }
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent.
        _exit(0);
    }
    // While the parent held its own write end open, a child that died early would not show up as
    // the end of the data.
    close(fds[1]);
    bool ok = true;
    // After the first failed or short read ok stays false and later calls do nothing, so one check
    // at the end covers them all.
    const auto get = [&](void* p, size_t bytes) {
        for (char* c = static_cast<char*>(p); ok && bytes > 0;) {
            const ssize_t r = read(fds[0], c, bytes);
            if (r <= 0) ok = false;
            c += r > 0 ? r : 0;
            bytes -= r > 0 ? static_cast<size_t>(r) : 0;
        }
    };
    size_t n = 0;
    get(&n, sizeof n);
    // The size is used only if it arrived whole.
    std::vector<double> frames(ok ? n : 0);
    get(frames.data(), frames.size() * sizeof(double));
    Totals own;
    get(&own.wallSeconds, sizeof own.wallSeconds);
    get(&own.countedFrames, sizeof own.countedFrames);
    get(&own.countedAllocations, sizeof own.countedAllocations);
    get(own.phaseFrames.data(), sizeof own.phaseFrames);
    get(own.phaseAllocations.data(), sizeof own.phaseAllocations);
    get(&own.liveStart, sizeof own.liveStart);
    get(&own.liveEnd, sizeof own.liveEnd);
    for (std::vector<double>& us : own.phaseUs) {
        size_t count = 0;
        get(&count, sizeof count);
        us.resize(ok ? count : 0);
        get(us.data(), us.size() * sizeof(double));
    }
    // Closed before the wait: after a failed read, a child still writing gets an error instead of
    // blocking on a full pipe.
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Nothing has been added to t yet, so a failed battle leaves the totals unchanged.
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_battle: the battle with seed %u failed\n", seed);
        return false;
    }
    t.frameUs.insert(t.frameUs.end(), frames.begin(), frames.end());
    t.wallSeconds += own.wallSeconds;
    t.countedFrames += own.countedFrames;
    t.countedAllocations += own.countedAllocations;
    for (int p = 0; p < PhaseCount; ++p) {
        t.phaseFrames[p] += own.phaseFrames[p];
        t.phaseAllocations[p] += own.phaseAllocations[p];
        t.phaseUs[p].insert(t.phaseUs[p].end(), own.phaseUs[p].begin(), own.phaseUs[p].end());
    }
    if (first) {
        t.liveStart = own.liveStart;
        t.liveEnd = own.liveEnd;
    }
    return true;
}

}  // namespace

int main() {
    engine::Log::SetQuiet(true);
    Totals t;
    t.frameUs.reserve(200000);
    for (unsigned seed = 1; seed <= kBattles; ++seed)
        if (!PlayInChild(seed, t, seed == 1)) return 1;
    // Each frame stands for 1/60 s: 36000 frames are 600 simulated seconds, and if they took 12 s
    // of wall time the printed speed is 50×.
    const double simulated = static_cast<double>(t.frameUs.size()) / 60.0;
    const double perFrame =
        t.countedFrames > 0 ? static_cast<double>(t.countedAllocations) / static_cast<double>(t.countedFrames) : 0;
    std::printf("battle: realtime=%.0f\u00d7 frame_us_median=%.1f frame_us_p99=%.1f allocs_per_frame=%.2f "
                "live_objects=%zu->%zu\n",
                t.wallSeconds > 0 ? simulated / t.wallSeconds : 0, Percentile(t.frameUs, 0.5),
                Percentile(t.frameUs, 0.99), perFrame, t.liveStart, t.liveEnd);
    std::printf("battle allocs per frame by phase (%d battles, %zu frames):", kBattles, t.frameUs.size());
    // Each phase prints its mean allocations and, after the slash, its counted frames; a phase
    // that did not occur shows 0.00/0.
    for (int p = 0; p < PhaseCount; ++p)
        std::printf(" %s=%.2f/%lld", kPhaseNames[p],
                    t.phaseFrames[p] > 0 ? static_cast<double>(t.phaseAllocations[p]) / static_cast<double>(t.phaseFrames[p]) : 0,
                    t.phaseFrames[p]);
    std::printf("\n");
    // Where the spiky frames are: a few slow turn changes weigh on the mean like many flight frames.
    std::printf("battle frame_us by phase (mean/p99):");
    for (int p = 0; p < PhaseCount; ++p) {
        const std::vector<double>& us = t.phaseUs[p];
        double sum = 0;
        for (double u : us) sum += u;
        std::printf(" %s=%.1f/%.1f", kPhaseNames[p], us.empty() ? 0 : sum / static_cast<double>(us.size()),
                    Percentile(us, 0.99));
    }
    std::printf("\n");
    return 0;
}

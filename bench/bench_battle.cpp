// A whole battle of the largest level, headless, played by the bot: simulated frames per second
// of wall time, heap allocations per frame once the pools are warm, and the peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "content/BattleBot.h"
#include "content/Content.h"
#include "content/EndBanner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// Every allocation of the program is counted here.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// The replaced new takes from malloc, so free is the matching release; the compiler cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kLargestLevel = 6;  // Level7: shields, a building, a balloon and a wave
constexpr int kWarmFrames = 120;  // battle frames before counting: the first volley has flown

struct Battle {
    long long frames = 0;        // whole battle, from the start button to the end
    long long countedFrames = 0;  // after the warm-up
    long long countedAllocations = 0;
    bool won = false;
};

Battle PlayLargestLevel(unsigned seed, benchmark::State& state) {
    state.PauseTiming();
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    std::string folder = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) folder = std::filesystem::temp_directory_path().string();
    engine::DataFolder::SetOverride(folder);
    engine::Random::InitState(seed);
    content::EndBanner::manual = false;
    content::RegisterAll();
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::SceneManager::LoadScene(content::loadingScene);
    for (int f = 0; f < 2000 && !GameManager::CurrentLevel; ++f) engine::Runtime::Step();
    GameManager::GameData->main.saves->SetPref(Prefs::Level, PrefValue(kLargestLevel));
    GameManager::Restart();
    engine::Runtime::Step();
    content::BattleBot bot(seed, content::BotSkill{});
    bot.settleLevelEnd = false;
    state.ResumeTiming();

    Battle b;
    long long inBattle = 0;
    long long before = 0;
    for (long long f = 0; f < 60LL * 60 * 20; ++f) {
        engine::Runtime::Step();
        bot.AfterFrame();
        if (bot.InBattle()) ++inBattle;
        if (inBattle == kWarmFrames) before = allocations.load();
        if (auto r = bot.TakeReport()) {
            b.frames = inBattle;
            b.countedFrames = inBattle - kWarmFrames;
            b.countedAllocations = allocations.load() - before;
            b.won = r->result == content::BattleBot::Result::Win;
            break;
        }
    }

    state.PauseTiming();
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.ResumeTiming();
    return b;
}

void BM_WholeBattleOfTheLargestLevel(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    long long frames = 0, counted = 0, allocs = 0;
    int wins = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        const Battle b = PlayLargestLevel(seed++, state);
        frames += b.frames;
        counted += b.countedFrames;
        allocs += b.countedAllocations;
        wins += b.won ? 1 : 0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double perFrame = counted > 0 ? static_cast<double>(allocs) / static_cast<double>(counted) : 0;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["wins"] = wins;
    std::printf("largest level: %lld battle frames over %lld battles, %.2f heap allocations per frame once warm, "
                "peak memory %.1f MB\n",
                frames, static_cast<long long>(state.iterations()), perFrame, static_cast<double>(usage.ru_maxrss) / 1024.0);
}
BENCHMARK(BM_WholeBattleOfTheLargestLevel)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

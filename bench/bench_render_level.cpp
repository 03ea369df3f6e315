// Frame time of the renderer on the busiest shipped level at its busiest moments (a volley in the
// air: arrows, their trails and the arc's dots), next to the frame time of the same frames
// headless (the game step alone). Every run replays one seeded battle played by the bot and
// measures only the frames where a volley flies, so they all measure the same frames. Needs a
// display for the renderer (xvfb-run works); without one it says so and exits 0.
// `--screenshot DIR` also saves the busiest frame of each window run there, to compare looks.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "content/BattleBot.h"
#include "content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DemoAdNetwork.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlFrontend.h"
#include "game/battle/Arrow.h"
#include "game/battle/BombAdder.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

constexpr int kBusiestLevel = 17;  // Level18: the most archers (13), on a building and in a wave
constexpr int kBusyArrows = 4;     // projectiles in the air that make a frame count as busy
constexpr int kMeasured = 400;     // busy frames measured per run
constexpr int kFrameLimit = 3000;  // battle frames a run may take to find them
constexpr unsigned kSeed = 1;

engine::GlFrontend* front = nullptr;

struct Figures {
    double median = 0, p99 = 0;
    int frames = 0;
};
Figures headlessStep, renderedStep, renderOnly, wholeFrame, renderNoShadows, wholeNoShadows;
// CPU time the renderer takes, which a loaded machine changes far less than the wall clock: the
// calling thread's (what cannot be spread) and every thread's (the software GL's workers too).
Figures mainCpu, allCpu, mainCpuNoShadows, allCpuNoShadows;
// What the frame with the most triangles sent, with shadows on.
engine::SceneRenderer::Stats heaviest;
std::string levelName;
std::string screenshotDir;
int mostArrows = 0;

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(uint64_t ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

Figures Summarise(std::vector<double> ms) {
    Figures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    f.frames = static_cast<int>(ms.size());
    return f;
}

int ArrowsInFlight() {
    int n = 0;
    for (Arrow* a : engine::Runtime::FindObjectsOfType<Arrow>()) n += a->actived && !a->IsDestroying() ? 1 : 0;
    return n;
}


// The game as `volley` runs it, at the busiest level, with the bot in its battle.
class Battle final {
public:
    Battle() : bot(kSeed, content::BotSkill{}) {
        content::ForgetProgramRun();
        engine::Input::Reset();
        BombAdder::BombsCount = 0;
        folder = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) folder.clear();
        engine::DataFolder::SetOverride(folder);
        engine::Random::InitState(kSeed);
        mostArrows = 0;
        // A fresh ad network, as a new run of `volley` has: one that already started would not
        // report its start again, and the services would keep the game locked.
        engine::AdNetwork::Install(std::make_unique<engine::DemoAdNetwork>(engine::DemoAdNetwork::Instant()));
        content::RegisterAll();
        engine::SceneManager::SetWaitForBackgroundWork(true);
        engine::SceneManager::LoadScene(content::loadingScene);
        for (int f = 0; f < 2000 && !GameManager::CurrentLevel; ++f) engine::Runtime::Step();
        if (!GameManager::CurrentLevel) return;
        GameManager::GameData->main.saves->SetPref(Prefs::Level, PrefValue(kBusiestLevel));
        GameManager::GameData->main.saves->SetPref(Prefs::CompletedLevels, PrefValue(kBusiestLevel + 1));  // the level text
        GameManager::Restart();
        engine::Runtime::Step();
        // The bot stays in this level: a won or lost battle is played again.
        bot.settleLevelEnd = false;
        for (int f = 0; f < 3000 && !bot.InBattle(); ++f) Frame();
        ready = bot.InBattle();
        if (GameManager::CurrentLevel) levelName = GameManager::CurrentLevel->gameObject().name;
    }
    ~Battle() {
        engine::SceneManager::Clear();
        content::ForgetProgramRun();
        engine::DataFolder::SetOverride("");
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // One game frame: the step, then the bot's input for the next.
    void Frame() {
        engine::Runtime::Step();
        AfterStep();
    }
    void AfterStep() {
        bot.AfterFrame();
        (void)bot.TakeReport();
    }

    // Whether the frame just stepped shows a volley in the air (not timed: it walks the scene).
    bool Busy() {
        const int n = ArrowsInFlight();
        mostArrows = std::max(mostArrows, n);
        return n >= kBusyArrows;
    }
    bool ready = false;

private:
    content::BattleBot bot;
    std::string folder;
};

void Publish(benchmark::State& state, const std::string& prefix, const Figures& f) {
    state.counters[prefix + "_median_ms"] = f.median;
    state.counters[prefix + "_p99_ms"] = f.p99;
}

// Runtime::Step alone: the game without drawing.
void BM_BusiestLevelHeadlessStep(benchmark::State& state) {
    engine::Application::isHeadless = true;
    Battle battle;
    if (!battle.ready) {
        state.SkipWithError("the busiest level's battle never started");
        return;
    }
    std::vector<double> step;
    for (auto _ : state) {
        for (int f = 0; f < kFrameLimit && static_cast<int>(step.size()) < kMeasured; ++f) {
            const uint64_t t0 = SDL_GetPerformanceCounter();
            engine::Runtime::Step();
            const double ms = Ms(SDL_GetPerformanceCounter() - t0);
            battle.AfterStep();
            if (battle.Busy()) step.push_back(ms);
        }
    }
    headlessStep = Summarise(step);
    Publish(state, "step", headlessStep);
}
BENCHMARK(BM_BusiestLevelHeadlessStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window's frame: the step, the renderer (until the GPU is done) and the swap; with the
// level's shadows, or (argument 0) with none, over the very same frames.
void BM_BusiestLevelRenderedFrame(benchmark::State& state) {
    const bool shadows = state.range(0) != 0;
    engine::Application::isHeadless = false;
    Battle battle;
    if (!shadows) engine::RenderSettings::shadowDistance = 0;
    if (!battle.ready) {
        state.SkipWithError("the busiest level's battle never started");
        return;
    }
    std::vector<double> step, render, whole, cpuMain, cpuAll;
    for (auto _ : state) {
        for (int f = 0; f < kFrameLimit && static_cast<int>(whole.size()) < kMeasured; ++f) {
            const uint64_t t0 = SDL_GetPerformanceCounter();
            front->PollEvents();
            const uint64_t ts = SDL_GetPerformanceCounter();
            battle.Frame();
            const uint64_t t1 = SDL_GetPerformanceCounter();
            const int before = mostArrows;
            const bool busy = battle.Busy();
            const double c0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), a0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
            const uint64_t t1b = SDL_GetPerformanceCounter();
            front->Render();
            front->renderer().Finish();
            const uint64_t t2 = SDL_GetPerformanceCounter();
            const double c1 = CpuMs(CLOCK_THREAD_CPUTIME_ID), a1 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
            // The frame with the most arrows so far is saved (and so left out of the figures).
            const bool shot = busy && !screenshotDir.empty() && mostArrows > before;
            if (shot) front->SaveScreenshot(screenshotDir + (shadows ? "/busiest.png" : "/busiest-no-shadows.png"));
            front->Swap();
            const uint64_t t3 = SDL_GetPerformanceCounter();
            if (!busy || shot) continue;
            const auto& st = front->renderer().lastStats();
            auto total = [](const engine::SceneRenderer::Stats& x) {
                return x.triangles[0] + x.triangles[1] + x.triangles[2] + x.dynamicTriangles;
            };
            if (shadows && total(st) > total(heaviest)) heaviest = st;
            step.push_back(Ms(t1 - ts));
            cpuMain.push_back(c1 - c0);
            cpuAll.push_back(a1 - a0);
            render.push_back(Ms(t2 - t1b));
            whole.push_back(Ms(t3 - t0 - (t1b - t1)));
        }
    }
    (shadows ? renderOnly : renderNoShadows) = Summarise(render);
    (shadows ? wholeFrame : wholeNoShadows) = Summarise(whole);
    (shadows ? mainCpu : mainCpuNoShadows) = Summarise(cpuMain);
    (shadows ? allCpu : allCpuNoShadows) = Summarise(cpuAll);
    if (shadows) renderedStep = Summarise(step);
    Publish(state, "render", shadows ? renderOnly : renderNoShadows);
    Publish(state, "frame", shadows ? wholeFrame : wholeNoShadows);
    state.counters["drawn"] = front->renderer().lastStats().drawn;
    state.counters["casters"] = front->renderer().lastStats().shadowCasters;
    engine::RenderSettings::Reset();
    engine::Application::isHeadless = true;
}
BENCHMARK(BM_BusiestLevelRenderedFrame)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::printf("bench_render_level: no display, skipped (run under xvfb-run or with SDL_VIDEODRIVER=offscreen)\n");
        return 0;
    }
    engine::Log::SetQuiet(true);
    engine::GlFrontend frontend;
    // The size the game opens on this display: a portrait window fitted to it.
    if (!frontend.Open(0, 0, "bench_render_level", false)) {
        std::printf("bench_render_level: no GL window could be opened, skipped\n");
        return 0;
    }
    front = &frontend;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--screenshot") {
            screenshotDir = argv[i + 1];
            std::filesystem::create_directories(screenshotDir);
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* threads = std::getenv("LP_NUM_THREADS");
    // The machine's load goes with the figures: on a busy one the wall clock says little.
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    std::printf("bench_render_level: %s in a %dx%d window, %d battle frames with %d or more arrows in the air (at most %d), "
                "LP_NUM_THREADS=%s, load average %.2f\n",
                levelName.c_str(), engine::Screen::width, engine::Screen::height, renderOnly.frames, kBusyArrows,
                mostArrows, threads ? threads : "unset", load);
    std::printf("  renderer (Render + GPU finish): median %.2f ms, p99 %.2f ms; without shadows median %.2f ms, p99 %.2f ms (%d frames)\n",
                renderOnly.median, renderOnly.p99, renderNoShadows.median, renderNoShadows.p99, renderNoShadows.frames);
    std::printf("  window frame (events, step, render, swap): median %.2f ms, p99 %.2f ms; without shadows median %.2f ms, p99 %.2f ms\n",
                wholeFrame.median, wholeFrame.p99, wholeNoShadows.median, wholeNoShadows.p99);
    std::printf("  renderer CPU, calling thread: median %.2f ms, p99 %.2f ms; without shadows median %.2f ms, p99 %.2f ms\n",
                mainCpu.median, mainCpu.p99, mainCpuNoShadows.median, mainCpuNoShadows.p99);
    std::printf("  renderer CPU, all threads: median %.2f ms, p99 %.2f ms; without shadows median %.2f ms, p99 %.2f ms\n",
                allCpu.median, allCpu.p99, allCpuNoShadows.median, allCpuNoShadows.p99);
    const auto& h = heaviest;
    std::printf("  heaviest frame: main pass %d draws, %d triangles; shadow maps %d draws, %d triangles; "
                "outlines %d draws, %d triangles; trails and particles %d triangles; %d renderers drawn, %d casters\n",
                h.drawCalls[0], h.triangles[0], h.drawCalls[1], h.triangles[1], h.drawCalls[2], h.triangles[2],
                h.dynamicTriangles, h.drawn, h.shadowCasters);
    std::printf("  game frame (step and bot) in the window run: median %.3f ms, p99 %.3f ms\n", renderedStep.median, renderedStep.p99);
    std::printf("  headless (Runtime::Step only, %d frames): median %.3f ms, p99 %.3f ms\n", headlessStep.frames,
                headlessStep.median, headlessStep.p99);
    engine::Runtime::Reset();
    frontend.Close();
    return 0;
}

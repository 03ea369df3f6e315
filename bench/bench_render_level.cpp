// Frame time of the renderer on the largest shipped level while its battle runs, next to the
// frame time of the same frames headless (the game step alone). Both replay one seeded battle
// played by the bot, so they measure the same frames. Needs a display for the renderer
// (xvfb-run works); without one it says so and exits 0.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlFrontend.h"
#include "game/battle/BombAdder.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"

namespace {

constexpr int kLargestLevel = 6;    // Level7: the most archers, a building, a balloon and a wave
constexpr int kWarmFrames = 90;     // battle frames before measuring: the first volley is on its way
constexpr int kMeasured = 400;      // frames measured per run
constexpr unsigned kSeed = 1;

engine::GlFrontend* front = nullptr;

struct Figures {
    double median = 0, p99 = 0;
    int frames = 0;
};
Figures headlessStep, renderedStep, renderOnly, wholeFrame, renderNoShadows, wholeNoShadows;
std::string levelName;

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

// The game as `volley` runs it, at the largest level, with the bot in its battle.
class Battle final {
public:
    Battle() : bot(kSeed, content::BotSkill{}) {
        engine::Runtime::Reset();
        GameDataLoader::ResetForTests();
        engine::PlayerPrefs::Close();
        engine::Input::Reset();
        BombAdder::BombsCount = 0;
        folder = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) folder.clear();
        engine::DataFolder::SetOverride(folder);
        engine::Random::InitState(kSeed);
        content::RegisterAll();
        engine::SceneManager::SetWaitForBackgroundWork(true);
        engine::SceneManager::LoadScene(content::loadingScene);
        for (int f = 0; f < 2000 && !GameManager::CurrentLevel; ++f) engine::Runtime::Step();
        if (!GameManager::CurrentLevel) return;
        GameManager::GameData->main.saves->SetPref(Prefs::Level, PrefValue(kLargestLevel));
        GameManager::Restart();
        engine::Runtime::Step();
        int inBattle = 0;
        for (int f = 0; f < 3000 && inBattle < kWarmFrames; ++f) {
            Frame();
            inBattle += bot.InBattle() ? 1 : 0;
        }
        ready = inBattle >= kWarmFrames;
        if (GameManager::CurrentLevel) levelName = GameManager::CurrentLevel->gameObject().name;
    }
    ~Battle() {
        engine::SceneManager::Clear();
        engine::Runtime::Reset();
        GameDataLoader::ResetForTests();
        engine::PlayerPrefs::Close();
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
void BM_LargestLevelHeadlessStep(benchmark::State& state) {
    engine::Application::isHeadless = true;
    Battle battle;
    if (!battle.ready) {
        state.SkipWithError("the largest level's battle never started");
        return;
    }
    std::vector<double> step;
    for (auto _ : state) {
        const uint64_t t0 = SDL_GetPerformanceCounter();
        engine::Runtime::Step();
        step.push_back(Ms(SDL_GetPerformanceCounter() - t0));
        battle.AfterStep();
    }
    headlessStep = Summarise(step);
    Publish(state, "step", headlessStep);
}
BENCHMARK(BM_LargestLevelHeadlessStep)->Iterations(kMeasured)->Unit(benchmark::kMillisecond);

// The window's frame: the step, the renderer (until the GPU is done) and the swap; with the
// level's shadows, or (argument 0) with none, over the very same frames.
void BM_LargestLevelRenderedFrame(benchmark::State& state) {
    const bool shadows = state.range(0) != 0;
    engine::Application::isHeadless = false;
    Battle battle;
    if (!shadows) engine::RenderSettings::shadowDistance = 0;
    if (!battle.ready) {
        state.SkipWithError("the largest level's battle never started");
        return;
    }
    std::vector<double> step, render, whole;
    for (auto _ : state) {
        const uint64_t t0 = SDL_GetPerformanceCounter();
        front->PollEvents();
        const uint64_t ts = SDL_GetPerformanceCounter();
        battle.Frame();
        const uint64_t t1 = SDL_GetPerformanceCounter();
        front->Render();
        front->renderer().Finish();
        const uint64_t t2 = SDL_GetPerformanceCounter();
        front->Swap();
        const uint64_t t3 = SDL_GetPerformanceCounter();
        step.push_back(Ms(t1 - ts));
        render.push_back(Ms(t2 - t1));
        whole.push_back(Ms(t3 - t0));
    }
    (shadows ? renderOnly : renderNoShadows) = Summarise(render);
    (shadows ? wholeFrame : wholeNoShadows) = Summarise(whole);
    if (shadows) renderedStep = Summarise(step);
    Publish(state, "render", shadows ? renderOnly : renderNoShadows);
    Publish(state, "frame", shadows ? wholeFrame : wholeNoShadows);
    state.counters["drawn"] = front->renderer().lastStats().drawn;
    state.counters["casters"] = front->renderer().lastStats().shadowCasters;
    engine::RenderSettings::Reset();
    engine::Application::isHeadless = true;
}
BENCHMARK(BM_LargestLevelRenderedFrame)->Arg(1)->Arg(0)->Iterations(kMeasured)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench_render_level: %s in a %dx%d window, %d battle frames\n", levelName.c_str(), engine::Screen::width,
                engine::Screen::height, renderOnly.frames);
    std::printf("  renderer (Render + GPU finish): median %.2f ms, p99 %.2f ms; without shadows median %.2f ms, p99 %.2f ms\n",
                renderOnly.median, renderOnly.p99, renderNoShadows.median, renderNoShadows.p99);
    std::printf("  window frame (events, step, render, swap): median %.2f ms, p99 %.2f ms; without shadows median %.2f ms, p99 %.2f ms\n",
                wholeFrame.median, wholeFrame.p99, wholeNoShadows.median, wholeNoShadows.p99);
    std::printf("  game frame (step and bot) in the window run: median %.3f ms, p99 %.3f ms\n", renderedStep.median, renderedStep.p99);
    std::printf("  headless (Runtime::Step only, %d frames): median %.3f ms, p99 %.3f ms\n", headlessStep.frames,
                headlessStep.median, headlessStep.p99);
    engine::Runtime::Reset();
    frontend.Close();
    return 0;
}

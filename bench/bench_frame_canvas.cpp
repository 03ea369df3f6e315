// Cost of one frame of the game with the whole canvas up: the win window open over the level's
// HUD, the roulette's needle swinging, a coin burst flying into the money counter (a new one
// every 1.5 s). A frame is the game step plus the canvas walk and the triangles the renderer
// would send; headless, so the GL side is bench_render's. Counts heap allocations per warm frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UITree.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/rewards/CoinExploder.h"
#include "game/rewards/UIRouletteChance.h"
#include "game/rewards/UIRouletteLogic.h"
#include "game/save/GameDataLoader.h"

#include "bench/AllocStacks.h"

// Heap allocations of the program so far, counted by bench_frame.cpp.
long long AllocationsSoFar();

namespace {

constexpr int kBurstEvery = 90;   // frames between coin bursts
constexpr int kWarmFrames = 600;  // a few bursts first, so pools and caches have grown

// The first level won, its win window up with the roulette; false when it never opens.
bool OpenWinWindow() {
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    std::string folder = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) folder = std::filesystem::temp_directory_path().string();
    engine::DataFolder::SetOverride(folder);
    engine::Random::InitState(1);
    content::RegisterAll();
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::SceneManager::LoadScene(content::loadingScene);
    for (int f = 0; f < 2000 && !(GameManager::CurrentLevel && UIManager::Instance); ++f) engine::Runtime::Step();
    UIManager* ui = UIManager::Instance.get();
    if (!ui || !ui->winUI) return false;
    engine::Runtime::StepFrames(90);
    ui->winUI->GetComponent<UIRouletteChance>()->chance = 1;
    ControlledRandom::randoms.clear();
    ui->Win();
    for (int f = 0; f < 300 && !ui->winUI->activeSelf(); ++f) engine::Runtime::Step();
    engine::Runtime::StepFrames(30);  // the chance draw shows the roulette
    return ui->winUI->activeSelf();
}

// What the canvas renderer does on the CPU each frame.
void BuildCanvas(engine::UIMesh& mesh) {
    mesh.Clear();
    for (const engine::UIElement& e : engine::UITree::Walk()) {
        engine::Graphic* g = e.rect->gameObject().GetComponent<engine::Graphic>();
        if (g && g->enabled()) g->Populate(mesh, e.toScreen, e.local, e.alpha);
    }
}

void BM_FrameWithWholeCanvas(benchmark::State& state) {
    if (!OpenWinWindow()) {
        state.SkipWithError("the win window did not open");
        return;
    }
    CoinExploder* burst = engine::Runtime::FindObjectOfType<CoinExploder>(true);
    UIRouletteLogic* roulette = engine::Runtime::FindObjectOfType<UIRouletteLogic>(true);
    if (!burst || !roulette || !roulette->gameObject().activeInHierarchy()) {
        state.SkipWithError(!burst ? "no coin burst on the canvas" : "no roulette showing");
        return;
    }
    engine::UIMesh mesh;
    long long frame = 0, inCanvas = 0;
    auto step = [&] {
        if (frame++ % kBurstEvery == 0) burst->ExplodeCoins();
        engine::Runtime::Step();
        const long long stepped = AllocationsSoFar();
        BuildCanvas(mesh);
        inCanvas += AllocationsSoFar() - stepped;
    };
    for (int f = 0; f < kWarmFrames; ++f) step();
    inCanvas = 0;
    // VOLLEY_ALLOC_STACKS=1 prints where the timed frames' allocations come from.
    const bool trace = std::getenv("VOLLEY_ALLOC_STACKS") != nullptr;
    if (trace) alloc_stacks::Start();
    const long long before = AllocationsSoFar();
    long long frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
        if (trace) alloc_stacks::EndFrame(true);
    }
    if (trace) alloc_stacks::Print("whole canvas", 20);
    const double n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationsSoFar() - before) / n;
    state.counters["canvas_allocs_per_frame"] = static_cast<double>(inCanvas) / n;
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["elements"] = static_cast<double>(engine::UITree::Walk().size());
    state.counters["needle_swinging"] = roulette->rotationTween ? 1 : 0;
    engine::Runtime::Reset();
}
BENCHMARK(BM_FrameWithWholeCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace

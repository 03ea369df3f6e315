// Cost of one frame of a game scene whose game manager runs 1,000 registered frame steps, and of
// merge-phase frames of the real game: a full board, the whole canvas and a drag in progress, and
// a normal board left idle (each with its heap allocations per frame once warm).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "content/Content.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DemoAdNetwork.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/battle/ArrowmanData.h"
#include "game/flow/GameManager.h"
#include "game/flow/InitObject.h"
#include "game/merge/Merger.h"
#include "game/merge/UIButtons.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/GameDataLoader.h"

#include "bench/CountingNew.h"

namespace {

class Stepper final : public InitObject {
public:
    void Awake() override { RegisterUpdate(); }
    void UpdateObject() override { benchmark::DoNotOptimize(++steps); }
    int steps = 0;
};

void BM_FrameWithRegisteredSteps(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::Runtime::CreateObject("GameManager").AddComponent<GameManager>();
    for (int i = 0; i < state.range(0); ++i) engine::Runtime::CreateObject("unit").AddComponent<Stepper>();
    engine::Runtime::Step();
    for (auto _ : state) engine::Runtime::Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Runtime::Reset();
}
BENCHMARK(BM_FrameWithRegisteredSteps)->Arg(1000);

engine::Vector2 ScreenOf(const engine::Vector3& world) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// The real game at its second level, headless, past the merge lesson, with `archers` bought onto
// the board; null (and the benchmark skipped) when the board did not come up. `folder` is the data
// folder to remove afterwards.
Merger* StartMergePhase(benchmark::State& state, int archers, std::string& folder) {
    engine::Log::SetQuiet(true);
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    engine::Input::Reset();
    folder = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) folder = std::filesystem::temp_directory_path().string();
    engine::DataFolder::SetOverride(folder);
    engine::Random::InitState(1);
    // An ad network that is up at once: the services hold the game until theirs has started.
    engine::AdNetwork::Install(std::make_unique<engine::DemoAdNetwork>(engine::DemoAdNetwork::Instant()));
    content::RegisterAll();
    engine::SceneManager::SetWaitForBackgroundWork(true);
    engine::SceneManager::LoadScene(content::loadingScene);
    for (int f = 0; f < 2000 && !GameManager::CurrentLevel; ++f) engine::Runtime::Step();
    // The second level of a player past the merge lesson: the board takes every drag.
    AbstractSavesDataObject& saves = *GameManager::GameData->main.saves;
    saves.SetPref(Prefs::TutorEnd, PrefValue(true));
    saves.SetPref(Prefs::CompletedLevels, PrefValue(2));
    saves.SetPref(Prefs::Level, PrefValue(1));
    GameManager::Restart();
    engine::Runtime::Step();
    for (int f = 0; f < 2000 && !GameManager::CurrentLevel; ++f) engine::Runtime::Step();
    engine::Runtime::StepFrames(60);
    Merger* board = Merger::Instance.get();
    auto* buttons = engine::Runtime::FindObjectOfType<UIButtons>();
    if (!board || !buttons || !engine::Camera::main()) {
        state.SkipWithError("no merge board came up");
        return nullptr;
    }
    saves.SetPref(Prefs::Points, PrefValue(1000000));
    for (int i = 0; i < archers && board->IsCanPlaceUnit(); ++i) {
        buttons->BuyUnit();
        engine::Runtime::StepFrames(4);
    }
    engine::Runtime::StepFrames(60);
    if (board->unitPoses.empty()) {
        state.SkipWithError("the board stayed empty");
        return nullptr;
    }
    return board;
}

void EndMergePhase(const std::string& folder) {
    engine::Runtime::Reset();
    GameDataLoader::ResetForTests();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The board filled through the buy button and one archer held up by the pointer, which sweeps to
// and fro over the pit while the frames are timed.
void BM_MergePhaseFrameWithFullBoardAndDrag(benchmark::State& state) {
    std::string folder;
    Merger* board = StartMergePhase(state, 40, folder);
    if (!board) return;
    ArrowmanData* unit = board->unitPoses.front().get();
    if (!unit) {
        state.SkipWithError("the board's first archer is gone");
        return;
    }
    const auto* body = unit->GetComponent<engine::CapsuleCollider>();
    const engine::Vector2 from = ScreenOf(unit->transform().TransformPoint(body ? body->center : engine::Vector3(0, 1, 0)));
    const engine::Vector2 to = ScreenOf(board->Holder()->TransformPoint(engine::Vector3(board->cellSize, 0, board->cellSize)));
    engine::Input::PointerDown(from);
    engine::Runtime::StepFrames(10);
    if (!board->selectedUnit) {
        state.SkipWithError("the pointer picked nothing up");
        return;
    }
    int frame = 0;
    const auto sweep = [&] {
        // Sixty frames each way, so the carried archer and the highlight never come to rest.
        const float t = static_cast<float>(frame % 120) / 60.0f;
        engine::Input::PointerMove(from + (to - from) * (t < 1 ? t : 2 - t));
        engine::Runtime::Step();
        ++frame;
    };
    for (int i = 0; i < 240; ++i) sweep();  // warm
    const long long before = AllocationsSoFar();
    for (auto _ : state) sweep();
    const long long allocs = AllocationsSoFar() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["archers"] = static_cast<double>(board->GetUnitsCount() + 1);
    engine::Input::PointerUp(from);
    EndMergePhase(folder);
}
BENCHMARK(BM_MergePhaseFrameWithFullBoardAndDrag)->Unit(benchmark::kMicrosecond);

// A board of four archers and nobody touching the screen: the frame a player sees most.
void BM_MergePhaseIdleFrame(benchmark::State& state) {
    std::string folder;
    Merger* board = StartMergePhase(state, 4, folder);
    if (!board) return;
    engine::Runtime::StepFrames(240);  // warm
    const long long before = AllocationsSoFar();
    for (auto _ : state) engine::Runtime::Step();
    const long long allocs = AllocationsSoFar() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["archers"] = static_cast<double>(board->GetUnitsCount());
    EndMergePhase(folder);
}
BENCHMARK(BM_MergePhaseIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

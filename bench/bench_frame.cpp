// Cost of one frame of a game scene whose game manager runs 1,000 registered frame steps.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/InitObject.h"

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

}  // namespace

BENCHMARK_MAIN();

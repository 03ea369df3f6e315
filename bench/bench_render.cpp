// Frame time of the GL renderer on a battle-sized scene: a few hundred primitives, shadows, fog,
// trails, a particle burst and labels. Needs a display (xvfb-run works); without one it says so
// and exits 0.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlFrontend.h"

using namespace engine;

namespace {

// The benchmarks here share one GL window, which main opens and publishes through this borrowed
// pointer before any of them runs, because they use it unchecked. Each one rebuilds the global
// scene with BuildScene and then times passes of its own loop. The two drawing benchmarks collect
// per-frame times from SDL's performance counter and hand them to Report, while the read-back one
// relies on the library's own timing.
GlFrontend* front = nullptr;

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count, so the scene is reset first and the random seed fixed: each call gets the same
// objects in the same places.
void BuildScene(int primitives) {
    Runtime::Reset();
    Random::InitState(1);
    GameObject& cam = Runtime::CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 14, -22});
    cam.transform().LookAt({0, 2, 10});
    cam.AddComponent<Camera>().fieldOfView = 70;
    GameObject& sun = Runtime::CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.7f, 0.8f, 0.9f, 1};
    RenderSettings::fogStartDistance = 20;
    RenderSettings::fogEndDistance = 90;

    GameObject& ground = Runtime::CreateObject("Ground");
    ground.transform().SetLocalScale({8, 1, 8});
    ground.AddComponent<MeshRenderer>(PrimitiveType::Plane, Material::Create("grass", {0.3f, 0.6f, 0.3f, 1}));
    std::vector<std::shared_ptr<Material>> mats;
    // Braced lists evaluate left to right, so the seeded draws reach the same colour components
    // with any compiler. Adding a draw here would shift each position and scale below.
    for (int i = 0; i < 8; ++i)
        mats.push_back(Material::Create("m", {Random::value(), Random::value(), Random::value(), 1}));
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder, PrimitiveType::Cone};
    for (int i = 0; i < primitives; ++i) {
        GameObject& o = Runtime::CreateObject("p");
        o.transform().SetPosition(
            {Random::Range(-20.0f, 20.0f), Random::Range(0.5f, 6.0f), Random::Range(-5.0f, 40.0f)});
        o.transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        o.transform().SetLocalScale(Vector3(Random::Range(0.4f, 1.5f)));
        // Five shapes and eight materials share no factor, so the pairs repeat only after 40
        // objects: number 40 is again a cube with material 0.
        o.AddComponent<MeshRenderer>(types[i % 5], mats[static_cast<size_t>(i) % mats.size()]);
    }
    for (int i = 0; i < 6; ++i) {
        GameObject& a = Runtime::CreateObject("arrow");
        auto& t = a.AddComponent<TrailRenderer>();
        t.time = 1;
        // The trail's points are added by hand because no frames pass here. They run from x = -10
        // to 9.5 in half-unit steps.
        for (int k = 0; k < 40; ++k) {
            a.transform().SetPosition({-10.0f + k * 0.5f, 4 + i + std::sin(k * 0.1f) * 3, 5.0f + i * 3});
            t.AddPosition(a.transform().position());
        }
    }
    GameObject& burst = Runtime::CreateObject("burst");
    burst.transform().SetPosition({0, 5, 10});
    auto& p = burst.AddComponent<ParticleEffect>();
    p.count = 200;
    p.lifetime = 100;
    p.Play();
    for (int i = 0; i < 8; ++i) {
        auto& l = Runtime::CreateObject("label").AddComponent<TextLabel>();
        l.text = "1.5K<sprite=15> level " + std::to_string(i);
        l.fontSize = 24 + 6 * static_cast<float>(i);
        // Sizes grow from 24 to 66 and heights from 100 to 870, which fits the 1170-high window
        // main asks for.
        l.screenPosition = {Screen::width / 2.0f, 100.0f + 110.0f * static_cast<float>(i)};
    }
    // The timed loops never step the game again, so this one step has to bring the whole scene up.
    Runtime::Step();
}

double Ms(uint64_t ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sorts the caller's samples in place and needs at least one. With 200 samples the median is entry
// 100 and the p99 entry 198; the draw counts come from the last frame alone.
void Report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["drawn"] = front->renderer().lastStats().drawn;
    state.counters["casters"] = front->renderer().lastStats().shadowCasters;
}

// Render() and waiting for the GPU: the cost of drawing one frame.
void BM_Render(benchmark::State& state) {
    BuildScene(static_cast<int>(state.range(0)));
    // The second argument is a switch: 1 gives shadows out to 40 units, 0 turns them off for
    // comparison.
    RenderSettings::shadowDistance = state.range(1) ? 40.0f : 0.0f;
    std::vector<double> ms;
    for (auto _ : state) {
        const uint64_t t0 = SDL_GetPerformanceCounter();
        front->Render();
        // GL queues its work, so without this wait the clock would mostly measure handing over
        // commands.
        front->renderer().Finish();
        ms.push_back(Ms(SDL_GetPerformanceCounter() - t0));
    }
    // Swapped once, after the loop, to keep presentation out of the samples.
    front->Swap();
    Report(state, ms);
}
BENCHMARK(BM_Render)
    ->Args({300, 1})
    ->Args({300, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// A whole frame of the window loop without the game: render, swap, events.
void BM_FrameWithSwap(benchmark::State& state) {
    BuildScene(static_cast<int>(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        const uint64_t t0 = SDL_GetPerformanceCounter();
        front->PollEvents();
        front->Render();
        // Nothing waits for the GPU explicitly here, so its work shows only as far as these calls
        // block.
        front->Swap();
        ms.push_back(Ms(SDL_GetPerformanceCounter() - t0));
    }
    Report(state, ms);
}
BENCHMARK(BM_FrameWithSwap)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);

// Reading a frame back, as --screenshot does.
void BM_ReadPixels(benchmark::State& state) {
    BuildScene(50);
    // Drawn once and read repeatedly. The swap comes after the loop because GL leaves the back
    // buffer undefined once swapped.
    front->Render();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    for (auto _ : state) benchmark::DoNotOptimize(front->ReadPixels(rgba, w, h));
    front->Swap();
}
BENCHMARK(BM_ReadPixels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A chosen SDL video driver counts as a display, since the offscreen one needs no desktop.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::printf(
            "bench_render: no display, skipped (run under xvfb-run or with SDL_VIDEODRIVER=offscreen)\n");
        return 0;
    }
    Log::SetQuiet(true);
    GlFrontend frontend;
    // Half a 1080 x 2340 phone: the shape the game is drawn for.
    if (!frontend.Open(540, 1170, "bench_render", false)) {
        std::printf("bench_render: no GL window could be opened, skipped\n");
        return 0;
    }
    front = &frontend;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The scene goes while the window is still open; front is not used after this.
    Runtime::Reset();
    frontend.Close();
    return 0;
}

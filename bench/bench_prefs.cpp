// Cost of one preference read and write on each save store back end, and what a save costs
// the frame that asks for it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/save/SavesDataObjectPrefs.h"

namespace {

// Each benchmark writes into a folder of its own, removed afterwards.
class ScratchFolder final {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "volley-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetOverride(path);
    }
    ~ScratchFolder() {
        engine::FinishBackgroundWrites();
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const std::string board(2000, 'b');  // a board-sized text

void BM_PrefsGetPref(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectPrefs::WithFullCatalogue();
    store->SetPref(Prefs::Points, PrefValue(100));
    for (auto _ : state) benchmark::DoNotOptimize(store->GetPref(Prefs::Points));
}
BENCHMARK(BM_PrefsGetPref);

void BM_PrefsSetPref(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectPrefs::WithFullCatalogue();
    int32_t value = 0;
    for (auto _ : state) store->SetPref(Prefs::Points, PrefValue(++value));
}
BENCHMARK(BM_PrefsSetPref);

void BM_PrefsAddToPref(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectPrefs::WithFullCatalogue();
    for (auto _ : state) store->AddToPref(Prefs::EnemyKilled, PrefValue(1));
}
BENCHMARK(BM_PrefsAddToPref);

// What a level end costs the frame on this back end: the board written, then Save(), which
// has nothing left to do since every write commits by itself.
void BM_PrefsSave(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectPrefs::WithFullCatalogue();
    int32_t value = 0;
    for (auto _ : state) {
        store->SetPref(Prefs::Saves, PrefValue(board));
        store->SetPref(Prefs::Points, PrefValue(++value));
        store->Save();
    }
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

void BM_JsonGetPref(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->SetPref(Prefs::CurrentLanguage, PrefValue(2));  // the last key: the longest lookup
    for (auto _ : state) benchmark::DoNotOptimize(store->GetPref(Prefs::CurrentLanguage));
}
BENCHMARK(BM_JsonGetPref);

void BM_JsonSetPref(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->LoadCheck();
    int32_t value = 0;
    for (auto _ : state) store->SetPref(Prefs::CurrentLanguage, PrefValue(++value));
}
BENCHMARK(BM_JsonSetPref);

// The same level end on the JSON back end: the frame hands a copy of the values to the save
// writer and goes on. Saves arriving while one is written replace each other.
void BM_JsonSave(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->LoadCheck();
    engine::FinishBackgroundWrites();
    int32_t value = 0;
    for (auto _ : state) {
        store->SetPref(Prefs::Saves, PrefValue(board));
        store->SetPref(Prefs::Points, PrefValue(++value));
        store->Save();
    }
}
BENCHMARK(BM_JsonSave)->Unit(benchmark::kMicrosecond);

// One save at a time with the writer idle each time: the frame's share when saves are rare,
// as at level ends.
void BM_JsonSaveWriterIdle(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->LoadCheck();
    int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::FinishBackgroundWrites();
        store->SetPref(Prefs::Saves, PrefValue(board));
        store->SetPref(Prefs::Points, PrefValue(++value));
        state.ResumeTiming();
        store->Save();
    }
}
BENCHMARK(BM_JsonSaveWriterIdle)->Unit(benchmark::kMicrosecond);

// The whole write, made, synced and renamed: what the frame paid when saving was on it.
void BM_JsonSaveToDisk(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->SetPref(Prefs::Saves, PrefValue(board));
    for (auto _ : state) {
        store->Save();
        engine::FinishBackgroundWrites();
    }
}
BENCHMARK(BM_JsonSaveToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

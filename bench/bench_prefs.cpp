// Cost of one preference read and write on each save store back end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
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
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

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

void BM_JsonSave(benchmark::State& state) {
    ScratchFolder folder;
    auto store = SavesDataObjectJson::WithFullTemplate();
    store->SetPref(Prefs::Saves, PrefValue(std::string(2000, 'b')));  // a board-sized text
    for (auto _ : state) store->Save();
}
BENCHMARK(BM_JsonSave);

}  // namespace

BENCHMARK_MAIN();

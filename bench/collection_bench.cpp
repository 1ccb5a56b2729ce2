// Level collections: a 1,000-level file imported into a new store (reading,
// numbering and the store's writes) and every level exported. The import
// should take under 2 s, the export under 0.2 s.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/LevelTransfer.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelText.h"
#include "platform/testing/ScratchDir.h"

namespace {

// The 100 built-in levels ten times over, as a collection file.
std::string thousandLevels() {
    std::string text = "A collection made for the benchmark\n\n";
    for (int copy = 0; copy < 10; ++copy) {
        for (int n = 1; n <= tarrik::BUILT_IN_LEVEL_COUNT; ++n) {
            text += tarrik::collectionEntry(tarrik::builtInTextLevel(n), std::to_string(copy * 100 + n));
        }
    }
    return text;
}

void BM_ImportThousandLevels(benchmark::State& state) {
    const std::string text = thousandLevels();
    for (auto _ : state) {
        state.PauseTiming();
        tarrik::testing::ScratchDir dir;
        tarrik::SchemeStore store;
        if (!store.openSchemeStore(dir.path())) state.SkipWithError("no store");
        state.ResumeTiming();
        const tarrik::ImportOutcome outcome = tarrik::importLevelCollection(store, text, [](std::size_t, std::size_t) { return true; });
        if (outcome.added.size() != 1000) state.SkipWithError("not every level was added");
        state.PauseTiming();
        store.closeTable();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportThousandLevels)->Unit(benchmark::kMillisecond);

// Levels 1 to 100 and 1,000 of the player's.
void BM_ExportAllLevels(benchmark::State& state) {
    tarrik::testing::ScratchDir dir;
    tarrik::SchemeStore store;
    if (!store.openSchemeStore(dir.path())) state.SkipWithError("no store");
    tarrik::importLevelCollection(store, thousandLevels(), [](std::size_t, std::size_t) { return true; });
    for (auto _ : state) {
        const std::string text = tarrik::exportLevelCollection(store).text;
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ExportAllLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

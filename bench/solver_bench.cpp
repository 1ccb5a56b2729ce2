// The solver over the 100 built-in levels: time and nodes per level, and
// all of them in one go. Each level should take under ten seconds and the
// whole set under two minutes.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/SolveEach.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelText.h"
#include "solver/Solver.h"

namespace {

void BM_SolveLevel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const tarrik::TextLevel level = tarrik::builtInTextLevel(n);
    tarrik::SolveResult r;
    for (auto _ : state) {
        r = tarrik::solveLevel(level);
        benchmark::DoNotOptimize(r.pushes);
    }
    if (r.status != tarrik::SolveStatus::Solved) {
        state.SkipWithError("level not solved");
        return;
    }
    state.counters["nodes"] = static_cast<double>(r.nodes);
    state.counters["pushes"] = r.pushes;
    state.counters["moves"] = r.moves;
}
BENCHMARK(BM_SolveLevel)->DenseRange(1, tarrik::BUILT_IN_LEVEL_COUNT)->Unit(benchmark::kMillisecond);

void BM_SolveAllLevels(benchmark::State& state) {
    std::vector<tarrik::TextLevel> levels;
    for (int n = 1; n <= tarrik::BUILT_IN_LEVEL_COUNT; ++n) levels.push_back(tarrik::builtInTextLevel(n));
    tarrik::solveEach(state, levels);
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

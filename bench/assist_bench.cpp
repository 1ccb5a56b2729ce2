// The solver as the player meets it: a hint from the start of every
// built-in level, hints from positions along the stored solutions, and the
// deadlock check made after every push. A hint should take under a second,
// all hints from the starts together under ten, a check under 20 us.

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <vector>

#include "bench/SolveEach.h"
#include "core/Game.h"
#include "levels/BuiltInLevels.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/StoredSolutions.h"
#include "solver/Deadlock.h"
#include "solver/GamePosition.h"
#include "solver/Solver.h"

namespace {

using namespace tarrik;

// The boards of level n as the game shows them: at the start and after each
// push of its stored solution.
std::vector<Position> boardsAlongSolution(int n) {
    static const auto solutions = testing::storedSolutions(TARRIK_SOLUTIONS_FILE);
    testing::FakeServices f;
    Game game({f.view, f.sound, f.dialogs, f.levels, f.scores});
    std::vector<Position> boards;
    if (game.loadLevel(n) != 1 || static_cast<std::size_t>(n) > solutions.size()) return boards;
    game.beginRecording();  // the solved board stays on show
    boards.push_back(game.state().position);
    const std::string& lurd = solutions[static_cast<std::size_t>(n - 1)];
    const std::vector<std::int32_t> keys = arrowKeysOf(lurd);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        game.applyArrowKey(keys[k]);
        if (std::isupper(static_cast<unsigned char>(lurd[k]))) boards.push_back(game.state().position);
    }
    return boards;
}

void BM_HintFromStart(benchmark::State& state) {
    const TextLevel position = positionOf(boardsAlongSolution(static_cast<int>(state.range(0))).front());
    SolveResult r;
    for (auto _ : state) {
        r = solveLevel(position);
        benchmark::DoNotOptimize(r.pushes);
    }
    if (r.status != SolveStatus::Solved) state.SkipWithError("no solution found");
    state.counters["nodes"] = static_cast<double>(r.nodes);
    state.counters["pushes"] = r.pushes;
}
BENCHMARK(BM_HintFromStart)->DenseRange(1, BUILT_IN_LEVEL_COUNT)->Unit(benchmark::kMillisecond);

void BM_HintFromEveryStart(benchmark::State& state) {
    std::vector<TextLevel> starts;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) starts.push_back(positionOf(boardsAlongSolution(n).front()));
    solveEach(state, starts);
}
BENCHMARK(BM_HintFromEveryStart)->Unit(benchmark::kSecond)->Iterations(1);

// Two positions of every level, a third and two thirds of the way through
// its stored solution: 200 in all.
void BM_HintAlongSolutions(benchmark::State& state) {
    std::vector<TextLevel> positions;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const std::vector<Position> boards = boardsAlongSolution(n);
        const std::size_t pushes = boards.size() - 1;
        for (std::size_t k : {pushes / 3, 2 * pushes / 3}) positions.push_back(positionOf(boards[k]));
    }
    solveEach(state, positions);
}
BENCHMARK(BM_HintAlongSolutions)->Unit(benchmark::kSecond)->Iterations(1);

// The check as the game makes it after a push: the level's dead squares
// already known, the boxes where the push left them.
void BM_DeadlockCheckAfterPush(benchmark::State& state) {
    const std::vector<Position> boards = boardsAlongSolution(static_cast<int>(state.range(0)));
    DeadlockCheck check;
    check.deadBoxes(boards.front());
    for (auto _ : state)
        for (const Position& b : boards) benchmark::DoNotOptimize(check.deadBoxes(b));
    state.counters["per_check"] = benchmark::Counter(static_cast<double>(boards.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeadlockCheckAfterPush)->DenseRange(1, BUILT_IN_LEVEL_COUNT)->Unit(benchmark::kMicrosecond);

// The first check on a level works out its dead squares as well.
void BM_DeadlockCheckOnANewLevel(benchmark::State& state) {
    const Position start = boardsAlongSolution(static_cast<int>(state.range(0))).front();
    for (auto _ : state) {
        DeadlockCheck check;
        benchmark::DoNotOptimize(check.deadBoxes(start));
    }
}
BENCHMARK(BM_DeadlockCheckOnANewLevel)->DenseRange(1, BUILT_IN_LEVEL_COUNT)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once

// Solves every position once an iteration and reports how many were solved,
// the slowest of them and the positions stored in all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "levels/LevelText.h"
#include "solver/Solver.h"

namespace tarrik {

inline void solveEach(benchmark::State& state, const std::vector<TextLevel>& positions) {
    double nodes = 0, slowest = 0;
    int solved = 0;
    for (auto _ : state) {
        nodes = slowest = 0;
        solved = 0;
        for (const TextLevel& p : positions) {
            const SolveResult r = solveLevel(p);
            nodes += static_cast<double>(r.nodes);
            slowest = std::max(slowest, r.seconds);
            solved += r.status == SolveStatus::Solved;
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["nodes"] = nodes;
    state.counters["slowest_s"] = slowest;
    state.counters["solved"] = solved;
}

}  // namespace tarrik

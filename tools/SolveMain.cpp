// tarrik_solve: solves every level of a file in the text notation and prints,
// per level, a push-optimal solution in LURD with its moves, pushes, nodes
// searched and time, then a table of the ramp.
//
//   tarrik_solve [--nodes N] [--solutions OUT] LEVELS.txt
//
// --solutions writes one LURD line per level (an empty line for a level
// without a solution). The exit status is 0 when every level was solved.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelText.h"
#include "solver/Solver.h"

namespace {

int countBoxes(const tarrik::TextLevel& level) {
    int n = 0;
    for (char c : level.cells) n += c == '$' || c == '*';
    return n;
}

const char* statusText(tarrik::SolveStatus s) {
    switch (s) {
        case tarrik::SolveStatus::Solved: return "solved";
        case tarrik::SolveStatus::Unsolvable: return "unsolvable";
        case tarrik::SolveStatus::GaveUp: return "gave up (node, memory or time budget spent)";
        case tarrik::SolveStatus::Cancelled: return "cancelled";
        case tarrik::SolveStatus::Invalid: return "invalid";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    tarrik::SolverLimits limits;
    std::string inPath, solutionsPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--nodes" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0' || n == 0) {
                std::cerr << "tarrik_solve: --nodes needs a positive number\n";
                return 2;
            }
            limits.maxNodes = n;
        } else if (arg == "--solutions" && i + 1 < argc) {
            solutionsPath = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && inPath.empty()) {
            inPath = arg;
        } else {
            std::cerr << "usage: tarrik_solve [--nodes N] [--solutions OUT] LEVELS.txt\n";
            return 2;
        }
    }
    if (inPath.empty()) {
        std::cerr << "usage: tarrik_solve [--nodes N] [--solutions OUT] LEVELS.txt\n";
        return 2;
    }
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::cerr << "tarrik_solve: cannot read " << inPath << '\n';
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const tarrik::LevelFile file = tarrik::readLevelText(text.str());
    if (!file.error.empty()) {
        std::cerr << "tarrik_solve: " << inPath << ": " << file.error << '\n';
        return 2;
    }

    struct Row {
        int boxes, pushes, moves, changes, difficulty;
        bool solved;
    };
    std::vector<Row> table;
    std::string solutions;
    double total = 0;
    bool allSolved = true;
    for (std::size_t i = 0; i < file.levels.size(); ++i) {
        const tarrik::TextLevel& level = file.levels[i];
        const tarrik::SolveResult r = tarrik::solveLevel(level, limits);
        total += r.seconds;
        // Our level file titles each level with its number; show other titles.
        const bool showTitle = !level.title.empty() && level.title != std::to_string(i + 1);
        std::printf("Level %zu%s%s%s: %s", i + 1, showTitle ? " (" : "", showTitle ? level.title.c_str() : "",
                    showTitle ? ")" : "", statusText(r.status));
        if (r.status == tarrik::SolveStatus::Invalid) std::printf(": %s", r.message.c_str());
        std::printf("\n  moves %d, pushes %d, nodes %zu, time %.3f s\n", r.moves, r.pushes, r.nodes, r.seconds);
        Row row{countBoxes(level), r.pushes, r.moves, 0, 0, r.status == tarrik::SolveStatus::Solved};
        if (row.solved) {
            std::printf("  %s\n", r.solution.c_str());
            const tarrik::SolutionStats stats = tarrik::replaySolution(level, r.solution);
            row.changes = stats.boxChanges;
            row.difficulty = tarrik::difficultyScore(stats, r.lowerBound);
        } else {
            allSolved = false;
        }
        solutions += r.solution + '\n';
        table.push_back(row);
    }
    std::printf("\n%5s %5s %6s %6s %8s %10s\n", "level", "boxes", "pushes", "moves", "changes", "difficulty");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& t = table[i];
        if (t.solved) {
            std::printf("%5zu %5d %6d %6d %8d %10d\n", i + 1, t.boxes, t.pushes, t.moves, t.changes, t.difficulty);
        } else {
            std::printf("%5zu %5d %6s %6s %8s %10s\n", i + 1, t.boxes, "-", "-", "-", "-");
        }
    }
    std::printf("total time %.3f s for %zu levels\n", total, table.size());
    if (!solutionsPath.empty()) {
        std::ofstream out(solutionsPath, std::ios::binary | std::ios::trunc);
        out << solutions;
        if (!out) {
            std::cerr << "tarrik_solve: cannot write " << solutionsPath << '\n';
            return 2;
        }
    }
    return allSolved ? 0 : 1;
}

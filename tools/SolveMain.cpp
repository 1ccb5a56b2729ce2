// tarrik_solve: solves every level of one or more collections in the
// common notation (read as the game's import reads them, at any size) and
// prints, per level, a solution in LURD with its moves, pushes, nodes
// searched and time, then a table of the ramp.
//
//   tarrik_solve [--any] [--seconds N] [--nodes N] [--solutions OUT] LEVELS...
//
// Without --any every solution has the fewest pushes; with it, the hint's
// search: push-optimal where that is quick, else any solution. --seconds
// limits each level (10 by default). --solutions writes one LURD line per
// level (an empty line for a level without a solution). The exit status is
// 0 when every level was solved.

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

constexpr const char* USAGE = "usage: tarrik_solve [--any] [--seconds N] [--nodes N] [--solutions OUT] LEVELS...\n";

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

// Why a board of a collection is not searched at all; nullptr when it is.
// A board too large for the game's grid is searched all the same.
const char* refusalText(const tarrik::CollectionLevel& entry) {
    using tarrik::LevelRefusal;
    if (entry.written.cells.empty()) {
        return entry.refusal == LevelRefusal::ForeignCharacter ? "a character outside the notation" : "a row too long";
    }
    switch (entry.refusal) {
        case LevelRefusal::None:
        case LevelRefusal::TooLarge: return nullptr;
        case LevelRefusal::NoMan: return "no man";
        case LevelRefusal::TwoMen: return "more than one man";
        case LevelRefusal::NoBoxes: return "no boxes";
        case LevelRefusal::BoxesAndGoalsDiffer: return "boxes and goals differ in number";
        case LevelRefusal::NotEnclosed: return "the man can walk out of the walls";
        case LevelRefusal::OutOfReach: return "a box or goal out of the man's reach";
        case LevelRefusal::ForeignCharacter: return "a character outside the notation";
    }
    return "?";
}

bool positiveNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
    tarrik::SolverLimits limits;
    bool any = false;
    std::string solutionsPath;
    std::vector<std::string> inPaths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double number = 0;
        if (arg == "--nodes" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0' || n == 0) {
                std::cerr << "tarrik_solve: --nodes needs a positive number\n";
                return 2;
            }
            limits.maxNodes = n;
        } else if (arg == "--seconds" && i + 1 < argc) {
            if (!positiveNumber(argv[++i], number)) {
                std::cerr << "tarrik_solve: --seconds needs a positive number\n";
                return 2;
            }
            limits.maxSeconds = number;
        } else if (arg == "--any") {
            any = true;
        } else if (arg == "--solutions" && i + 1 < argc) {
            solutionsPath = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            inPaths.push_back(arg);
        } else {
            std::cerr << USAGE;
            return 2;
        }
    }
    if (inPaths.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    std::vector<tarrik::CollectionLevel> levels;
    for (const std::string& path : inPaths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "tarrik_solve: cannot read " << path << '\n';
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        const std::size_t before = levels.size();
        tarrik::readLevelCollection(text.str(), [&](const tarrik::CollectionLevel& entry) { levels.push_back(entry); });
        if (levels.size() == before) {
            std::cerr << "tarrik_solve: " << path << ": no level in it\n";
            return 2;
        }
    }

    struct Row {
        int boxes, pushes, moves, changes, difficulty;
        bool solved;
    };
    std::vector<Row> table;
    std::string solutions;
    double total = 0;
    bool allSolved = true;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const tarrik::CollectionLevel& entry = levels[i];
        const tarrik::TextLevel& level = entry.written;
        // Our level file titles each level with its number; show other titles.
        const bool showTitle = !entry.title.empty() && entry.title != std::to_string(i + 1);
        std::printf("Level %zu%s%s%s: ", i + 1, showTitle ? " (" : "", showTitle ? entry.title.c_str() : "",
                    showTitle ? ")" : "");
        if (const char* refusal = refusalText(entry)) {
            std::printf("not searched: %s\n", refusal);
            allSolved = false;
            solutions += '\n';
            table.push_back(Row{countBoxes(level), 0, 0, 0, 0, false});
            continue;
        }
        const tarrik::SolveResult r = any ? tarrik::findSolution(level, limits) : tarrik::solveLevel(level, limits);
        total += r.seconds;
        std::printf("%s", statusText(r.status));
        if (r.status == tarrik::SolveStatus::Invalid) std::printf(": %s", r.message.c_str());
        if (r.status == tarrik::SolveStatus::Solved) std::printf(r.optimal ? " (fewest pushes)" : " (not proved optimal)");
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

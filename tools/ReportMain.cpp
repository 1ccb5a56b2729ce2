// tarrik_report: what each level of a file asks of the player and how it
// looks, one line a level, then the same figures per band of ten and the
// goals the built-in set is held to.
//
//   tarrik_report [--solutions FILE] LEVELS.txt
//
// Without --solutions every level is solved (push-optimal, then fewest
// moves); with it the stored solutions are replayed instead, and a line is
// marked BAD where one does not solve its level. Columns: the outline family
// (the title "N family" names it) and the idea the solution turns on; boxes,
// pushes and moves; the plain lower bound (every box its own shortest way)
// and the man-aware bound (the man's way round each box counted) with the
// pushes above it in percent of it; the floor the solution touches in
// percent; boxes starting on a goal and those of them the solution pushes
// off; box switches, lone pillars, sealed squares (floor inside the walls
// the man cannot reach) and the difficulty figure the set is ordered by.
// The exit status is 0 when every level was solved.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelShape.h"
#include "levels/LevelText.h"
#include "solver/Solver.h"
#include "tools/LevelFigures.h"

namespace {

struct Row {
    tarrik::SetLevel level;
    int pillars = 0, sealed = 0;
    double seconds = 0;
    std::size_t nodes = 0;
};

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

Row measure(const tarrik::TextLevel& level, const std::string* stored) {
    Row row;
    row.level.family = tarrik::outlineFamily(level.title);
    row.pillars = tarrik::lonePillars(level);
    row.sealed = tarrik::sealedSquares(level);
    std::string solution;
    if (stored) {
        solution = *stored;
    } else {
        const tarrik::SolveResult r = tarrik::solveLevel(level);
        row.seconds = r.seconds;
        row.nodes = r.nodes;
        if (r.status == tarrik::SolveStatus::Solved) solution = r.solution;
    }
    row.level.figures = tarrik::measureLevel(level, solution);
    return row;
}

void printBands(const std::vector<Row>& rows) {
    std::printf("\n%-7s %5s %17s %17s %6s %8s %8s %22s\n", "levels", "boxes", "gap % min/med/max",
                "touched % min/avg", "clear", "families", "switches", "difficulty min/avg/max");
    for (std::size_t first = 0; first < rows.size(); first += 10) {
        const std::size_t last = std::min(rows.size(), first + 10);
        std::vector<tarrik::SetLevel> band;
        int minBoxes = 1000, maxBoxes = 0, minDifficulty = 1 << 30, maxDifficulty = 0, clearing = 0;
        double minGap = 1e9, maxGap = -1e9, minTouched = 100, touched = 0, switches = 0, difficulty = 0;
        std::set<std::string> families;
        for (std::size_t i = first; i < last; ++i) {
            const tarrik::LevelFigures& f = rows[i].level.figures;
            band.push_back(rows[i].level);
            minBoxes = std::min(minBoxes, f.boxes);
            maxBoxes = std::max(maxBoxes, f.boxes);
            minGap = std::min(minGap, f.gapPercent());
            maxGap = std::max(maxGap, f.gapPercent());
            minTouched = std::min(minTouched, f.touchedPercent());
            touched += f.touchedPercent();
            clearing += f.leaveGoal > 0;
            switches += f.boxChanges;
            minDifficulty = std::min(minDifficulty, f.difficulty());
            maxDifficulty = std::max(maxDifficulty, f.difficulty());
            difficulty += f.difficulty();
            families.insert(rows[i].level.family);
        }
        const double n = static_cast<double>(last - first);
        const std::string span = std::to_string(first + 1) + "-" + std::to_string(last);
        const std::string boxes = std::to_string(minBoxes) + "-" + std::to_string(maxBoxes);
        char gap[48], touch[32], diff[48];
        std::snprintf(gap, sizeof gap, "%.0f/%.0f/%.0f", minGap, tarrik::medianGap(band), maxGap);
        std::snprintf(touch, sizeof touch, "%.0f/%.1f", minTouched, touched / n);
        std::snprintf(diff, sizeof diff, "%d/%.1f/%d", minDifficulty, difficulty / n, maxDifficulty);
        std::printf("%-7s %5s %17s %17s %6d %8zu %8.1f %22s\n", span.c_str(), boxes.c_str(), gap, touch, clearing,
                    families.size(), switches / n, diff);
    }
}

// The whole set's figures and the goals it misses.
void printTotals(const std::vector<Row>& rows) {
    std::vector<tarrik::SetLevel> set;
    std::map<std::string, int> families;
    std::map<std::string, int> ideas;
    double touched = 0;
    int clearing = 0, atBound = 0;
    for (const Row& r : rows) {
        set.push_back(r.level);
        touched += r.level.figures.touchedPercent();
        clearing += r.level.figures.leaveGoal > 0;
        atBound += r.level.figures.pushes == r.level.figures.manBound;
        ++families[r.level.family];
        ++ideas[r.level.figures.idea()];
    }
    if (rows.empty()) return;
    std::printf("\nmedian gap %.1f %%, levels at the man-aware bound %d, floor touched on average %.1f %%, "
                "levels where a box leaves its goal %d\n",
                tarrik::medianGap(set), atBound, touched / static_cast<double>(rows.size()), clearing);
    std::printf("families:");
    for (const auto& [name, count] : families) std::printf(" %s %d", name.c_str(), count);
    std::printf("\nideas:");
    for (const auto& [name, count] : ideas) std::printf(" %s %d", name.c_str(), count);
    std::printf("\n");
    const auto problems = tarrik::setProblems(set);
    std::printf("goals: %s\n", problems.empty() ? "all kept" : "missed");
    for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
}

int usage() {
    std::cerr << "usage: tarrik_report [--solutions FILE] LEVELS.txt\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string inPath, solutionsPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--solutions" && i + 1 < argc) {
            solutionsPath = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && inPath.empty()) {
            inPath = arg;
        } else {
            return usage();
        }
    }
    if (inPath.empty()) return usage();
    bool ok = false;
    const std::string text = readFile(inPath, ok);
    if (!ok) {
        std::cerr << "tarrik_report: cannot read " << inPath << '\n';
        return 2;
    }
    const tarrik::LevelFile file = tarrik::readLevelText(text);
    if (!file.error.empty()) {
        std::cerr << "tarrik_report: " << inPath << ": " << file.error << '\n';
        return 2;
    }
    std::vector<std::string> stored;
    if (!solutionsPath.empty()) {
        stored = lines(readFile(solutionsPath, ok));
        if (!ok) {
            std::cerr << "tarrik_report: cannot read " << solutionsPath << '\n';
            return 2;
        }
    }

    std::printf("%5s %-10s %-14s %5s %6s %6s %5s %7s %5s %7s %7s %8s %7s %6s %10s\n", "level", "family", "idea",
                "boxes", "pushes", "moves", "bound", "man-bnd", "gap%", "touch%", "on-goal", "switches", "pillars",
                "sealed", "difficulty");
    std::vector<Row> rows;
    bool allSolved = true;
    for (std::size_t i = 0; i < file.levels.size(); ++i) {
        const std::string* solution = nullptr;
        if (!solutionsPath.empty()) solution = i < stored.size() ? &stored[i] : &stored.emplace_back();
        const Row r = measure(file.levels[i], solution);
        const tarrik::LevelFigures& f = r.level.figures;
        allSolved = allSolved && f.solved;
        std::printf("%5zu %-10s %-14s %5d ", i + 1, r.level.family.c_str(), f.solved ? f.idea() : "-", f.boxes);
        const std::string onGoal = std::to_string(f.startOnGoal) + "/" + std::to_string(f.leaveGoal);
        if (f.solved) {
            std::printf("%6d %6d %5d %7d %5.0f %7.0f %7s %8d", f.pushes, f.moves, f.plainBound, f.manBound,
                        f.gapPercent(), f.touchedPercent(), onGoal.c_str(), f.boxChanges);
        } else {
            std::printf("%6s %6s %5d %7d %5s %7s %7s %8s", "BAD", "-", f.plainBound, f.manBound, "-", "-",
                        onGoal.c_str(), "-");
        }
        std::printf(" %7d %6d %10d", r.pillars, r.sealed, f.solved ? f.difficulty() : 0);
        if (solutionsPath.empty()) std::printf("   %zu nodes, %.2f s", r.nodes, r.seconds);
        std::printf("\n");
        rows.push_back(r);
    }
    printBands(rows);
    printTotals(rows);
    return allSolved ? 0 : 1;
}

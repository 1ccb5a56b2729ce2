// tarrik_report: what each level of a file asks of the player and how it
// looks, one line a level, then the same figures per band of ten.
//
//   tarrik_report [--solutions FILE] LEVELS.txt
//
// Without --solutions every level is solved (push-optimal, then fewest
// moves); with it the stored solutions are replayed instead, and a line is
// marked BAD where one does not solve its level. Columns: boxes, pushes and
// moves of the solution, the plain lower bound (every box its own shortest
// way) and the pushes above it, the solver's starting bound (the man's way
// round the boxes counted), box switches, lone pillars and sealed squares
// (floor inside the walls the man cannot reach). A title "N style" names
// the room style. The exit status is 0 when every level was solved.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelShape.h"
#include "levels/LevelText.h"
#include "solver/Solver.h"

namespace {

struct Row {
    std::string style;
    int boxes = 0, pushes = 0, moves = 0, bound = 0, searchBound = 0, switches = 0, pillars = 0, sealed = 0;
    bool solved = false;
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

// The room style in a title "N style"; "-" when the title names none.
std::string styleOf(const std::string& title) {
    const std::size_t space = title.find(' ');
    return space == std::string::npos ? "-" : title.substr(space + 1);
}

Row measure(const tarrik::TextLevel& level, const std::string* stored) {
    Row row;
    row.style = styleOf(level.title);
    for (char c : level.cells) row.boxes += c == '$' || c == '*';
    row.pillars = tarrik::lonePillars(level);
    row.sealed = tarrik::sealedSquares(level);
    std::vector<int> boxes;
    int man = -1;
    for (int i = 0; i < level.height * level.width; ++i) {
        const char c = level.cells[static_cast<std::size_t>(i)];
        if (c == '$' || c == '*') boxes.push_back(i);
        if (c == '@' || c == '+') man = i;
    }
    const tarrik::PositionBounds bounds(level);
    row.bound = std::max(0, bounds.bound(boxes, -1));
    row.searchBound = std::max(0, bounds.bound(boxes, man));
    std::string solution;
    if (stored) {
        solution = *stored;
    } else {
        const tarrik::SolveResult r = tarrik::solveLevel(level);
        row.seconds = r.seconds;
        row.nodes = r.nodes;
        if (r.status != tarrik::SolveStatus::Solved) return row;
        solution = r.solution;
    }
    const tarrik::SolutionStats stats = tarrik::replaySolution(level, solution);
    row.solved = stats.legal && stats.solved;
    row.pushes = stats.pushes;
    row.moves = stats.moves;
    row.switches = stats.boxChanges;
    return row;
}

void printBands(const std::vector<Row>& rows) {
    std::printf("\n%-7s %5s %15s %15s %9s %6s %7s %6s\n", "levels", "boxes", "pushes min/avg/max",
                "above min/avg/max", "switches", "styles", "pillars", "sealed");
    for (std::size_t first = 0; first < rows.size(); first += 10) {
        const std::size_t last = std::min(rows.size(), first + 10);
        int minBoxes = 1000, maxBoxes = 0, minPushes = 100000, maxPushes = 0, minAbove = 100000, maxAbove = 0;
        int pillars = 0, sealed = 0;
        double pushes = 0, above = 0, switches = 0;
        std::set<std::string> styles;
        for (std::size_t i = first; i < last; ++i) {
            const Row& r = rows[i];
            minBoxes = std::min(minBoxes, r.boxes);
            maxBoxes = std::max(maxBoxes, r.boxes);
            minPushes = std::min(minPushes, r.pushes);
            maxPushes = std::max(maxPushes, r.pushes);
            minAbove = std::min(minAbove, r.pushes - r.bound);
            maxAbove = std::max(maxAbove, r.pushes - r.bound);
            pushes += r.pushes;
            above += r.pushes - r.bound;
            switches += r.switches;
            pillars += r.pillars;
            sealed += r.sealed;
            if (r.style != "-") styles.insert(r.style);
        }
        const double n = static_cast<double>(last - first);
        const std::string span = std::to_string(first + 1) + "-" + std::to_string(last);
        const std::string boxes = std::to_string(minBoxes) + "-" + std::to_string(maxBoxes);
        char push[32], abv[32];
        std::snprintf(push, sizeof push, "%d/%.1f/%d", minPushes, pushes / n, maxPushes);
        std::snprintf(abv, sizeof abv, "%d/%.1f/%d", minAbove, above / n, maxAbove);
        std::printf("%-7s %5s %15s %15s %9.1f %6zu %7d %6d\n", span.c_str(), boxes.c_str(), push, abv, switches / n,
                    styles.size(), pillars, sealed);
    }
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

    std::printf("%5s %-9s %5s %6s %6s %5s %5s %7s %8s %7s %6s\n", "level", "style", "boxes", "pushes", "moves",
                "bound", "above", "man-bnd", "switches", "pillars", "sealed");
    std::vector<Row> rows;
    bool allSolved = true;
    for (std::size_t i = 0; i < file.levels.size(); ++i) {
        const std::string* solution = nullptr;
        if (!solutionsPath.empty()) solution = i < stored.size() ? &stored[i] : &stored.emplace_back();
        const Row r = measure(file.levels[i], solution);
        allSolved = allSolved && r.solved;
        std::printf("%5zu %-9s %5d ", i + 1, r.style.c_str(), r.boxes);
        if (r.solved) {
            std::printf("%6d %6d %5d %5d %7d %8d", r.pushes, r.moves, r.bound, r.pushes - r.bound, r.searchBound,
                        r.switches);
        } else {
            std::printf("%6s %6s %5d %5s %7d %8s", "BAD", "-", r.bound, "-", r.searchBound, "-");
        }
        std::printf(" %7d %6d", r.pillars, r.sealed);
        if (solutionsPath.empty()) std::printf("   %zu nodes, %.2f s", r.nodes, r.seconds);
        std::printf("\n");
        rows.push_back(r);
    }
    printBands(rows);
    return allSolved ? 0 : 1;
}

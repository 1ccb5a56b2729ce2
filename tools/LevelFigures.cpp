/*
 * Measures what a solution asks of a level, and checks a whole level set against fixed goals.
 * measureLevel scans the grid for boxes, goals and the man and asks PositionBounds for two lower
 * bounds. It then replays the LURD letters, keeping one BoxTrack per box and judging each push by
 * cached lone-box push distances from pushDistances. After the replay it totals the per-box flags
 * and counts touched floor through touchedSquares, a separate replay that ignores letter case. The
 * LevelFigures methods derive percentages, a difficulty figure and an idea label from those
 * counts, and setProblems applies them to an ordered set, together with medianGap and the mean
 * difficulty of ten-level bands.
 */
#include "tools/LevelFigures.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "levels/LevelShape.h"
#include "solver/Solver.h"

namespace tarrik {

namespace {

// Pushes a box alone on the level needs from `from` to every square: a push
// needs a square to stand on behind the box and floor in front of it.
std::vector<int> pushDistances(const TextLevel& level, int from) {
    // Breadth-first search over flat indices row*width+col that ignores the man's reach and every
    // other box; squares no push sequence reaches stay INT_MAX. Example in the test's open room
    // (width 6): a box on 14 has the man's square 13 and floor 15 open, so 15 gets 1, then 16 gets
    // 2.
    const int w = level.width, n = level.height * w;
    auto open = [&](int r, int c) { return r >= 0 && c >= 0 && r < level.height && c < w && level.at(r, c) != '#'; };
    std::vector<int> dist(static_cast<std::size_t>(n), INT_MAX);
    std::vector<int> queue{from};
    dist[static_cast<std::size_t>(from)] = 0;
    const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const int x = queue[k], r = x / w, c = x % w;
        for (int d = 0; d < 4; ++d) {
            // Direction d moves the box by (dr, dc) with the man on the opposite side. Both the
            // square behind and the square in front must lie inside the grid and not be a wall.
            if (!open(r - dr[d], c - dc[d]) || !open(r + dr[d], c + dc[d])) continue;
            const int y = x + dr[d] * w + dc[d];
            // The queue is processed in order of distance, so the first time a square is reached
            // gives its fewest pushes; squares already set are skipped.
            if (dist[static_cast<std::size_t>(y)] != INT_MAX) continue;
            dist[static_cast<std::size_t>(y)] = dist[static_cast<std::size_t>(x)] + 1;
            queue.push_back(y);
        }
    }
    return dist;
}

}  // namespace

double LevelFigures::gapPercent() const {
    // A bound of zero yields 0 instead of dividing. The result is negative when pushes fall below
    // the bound, as for a replay that stops early. Example: 4 pushes over a bound of 2 gives 100.
    return manBound > 0 ? 100.0 * (pushes - manBound) / manBound : 0.0;
}

double LevelFigures::touchedPercent() const { return floor > 0 ? 100.0 * touched / floor : 0.0; }

// Example: 4 pushes on a bound of 2 with no box changes gives 3*2+0 = 6; pushes under the bound
// add nothing.
int LevelFigures::difficulty() const { return 3 * std::max(0, pushes - manBound) + boxChanges; }

// The checks run in a fixed priority, so a level where a box leaves its goal is "clear a goal"
// even if it also has reversals, parking or roundabouts.
const char* LevelFigures::idea() const {
    if (leaveGoal > 0) return "clear a goal";
    if (reversals > 0) return "past and back";
    if (parked > 0) return "park";
    if (roundabout > 0) return "long way round";
    return "order";
}

LevelFigures measureLevel(const TextLevel& level, std::string_view lurd) {
    LevelFigures f;
    const int w = level.width, n = level.height * w;
    // boxAt maps each square to the index of the box on it, or -1. Box indices follow scan order
    // and also index startCells and track.
    std::vector<int> boxAt(static_cast<std::size_t>(n), -1);
    std::vector<int> startCells, goals;
    int man = -1;
    for (int i = 0; i < n; ++i) {
        const char c = level.cells[static_cast<std::size_t>(i)];
        if (c == '$' || c == '*') {
            boxAt[static_cast<std::size_t>(i)] = static_cast<int>(startCells.size());
            startCells.push_back(i);
            f.startOnGoal += c == '*';
        }
        // '*' is a box on a goal and '+' a man on a goal, so '+' also marks the man.
        if (c == '.' || c == '*' || c == '+') goals.push_back(i);
        if (c == '@' || c == '+') man = i;
    }
    f.boxes = static_cast<int>(startCells.size());
    // Without a man the result carries only boxes and startOnGoal, and solved stays false.
    if (man < 0) return f;
    const PositionBounds bounds(level);
    // PositionBounds gets -1 for the plain bound and the man's square for the man-aware one; a
    // negative result is clamped to 0.
    f.plainBound = std::max(0, bounds.bound(startCells, -1));
    f.manBound = std::max(0, bounds.bound(startCells, man));

    // The nearest goal of a square, by a lone box's pushes; computed when asked.
    std::map<int, int> goalDistance;
    // The first query for a square runs pushDistances from it and keeps the minimum over all
    // goals, or INT_MAX when no goal is reachable. The map caches that value, so repeated pushes
    // from one square cost a single search.
    auto toGoal = [&](int cell) {
        const auto it = goalDistance.find(cell);
        if (it != goalDistance.end()) return it->second;
        const std::vector<int> d = pushDistances(level, cell);
        int best = INT_MAX;
        for (int g : goals) best = std::min(best, d[static_cast<std::size_t>(g)]);
        return goalDistance[cell] = best;
    };

    // One record per box in boxAt's order. reversed, leftGoal and parked only ever turn true; away
    // and waited change with each push.
    struct BoxTrack {
        int cell = 0, pushes = 0;
        std::vector<int> visited;   // squares it has stood on
        bool reversed = false, leftGoal = false;
        bool away = false;          // its last push took it farther from every goal
        bool waited = false;        // another box was pushed while it stood away
        bool parked = false;
    };
    std::vector<BoxTrack> track(startCells.size());
    for (std::size_t b = 0; b < startCells.size(); ++b) track[b].cell = startCells[b];
    int lastBox = -1;
    bool legal = true;
    // The first illegal letter ends the replay with legal false, and the figures gathered up to it
    // are kept.
    for (char ch : lurd) {
        // OR-ing 0x20 lowercases ASCII letters, so 'R' and 'r' pick the same direction; the case
        // is read separately as push or walk.
        const char lower = static_cast<char>(ch | 0x20);
        const int d = lower == 'u' ? 0 : lower == 'd' ? 1 : lower == 'l' ? 2 : lower == 'r' ? 3 : -1;
        if (d < 0) {
            legal = false;
            break;
        }
        const int step = d == 0 ? -w : d == 1 ? w : d == 2 ? -1 : 1;
        const int to = man + step;
        const bool push = ch >= 'A' && ch <= 'Z';
        if (to < 0 || to >= n || level.cells[static_cast<std::size_t>(to)] == '#') {
            legal = false;
            break;
        }
        const int box = boxAt[static_cast<std::size_t>(to)];
        // A walk must land on an empty square and a push on a box. A lowercase step into a box and
        // an uppercase step onto floor both end the replay.
        if ((box >= 0) != push) {
            legal = false;
            break;
        }
        if (push) {
            const int beyond = to + step;
            if (beyond < 0 || beyond >= n || level.cells[static_cast<std::size_t>(beyond)] == '#' ||
                boxAt[static_cast<std::size_t>(beyond)] >= 0) {
                legal = false;
                break;
            }
            BoxTrack& t = track[static_cast<std::size_t>(box)];
            // Switching to a different box counts one box change, and every box then standing away
            // is marked as waited; pushing it again later makes it parked. The first push never
            // counts as a change, since lastBox is still -1.
            if (lastBox >= 0 && lastBox != box) {
                ++f.boxChanges;
                for (BoxTrack& other : track) other.waited = other.waited || other.away;
            }
            lastBox = box;
            // visited holds the squares this box has been pushed off, so landing on one of them is
            // a reversal. Example: R then L in the open room takes the box from 14 to 15 and back
            // onto 14.
            t.reversed = t.reversed || std::find(t.visited.begin(), t.visited.end(), beyond) != t.visited.end();
            t.visited.push_back(to);
            // This must come before the reset of waited below. A box marked waited while it stood
            // away and another box moved becomes parked on its next push.
            if (t.waited) t.parked = true;
            // A push is away when it raises the lone-box push count to the nearest goal, for
            // instance from 1 to 2.
            t.away = toGoal(beyond) > toGoal(to);
            t.waited = false;
            // On a box's first push, to is its starting square, so this flags a box that began on
            // a goal and is pushed off it.
            if (t.pushes == 0 && std::find(goals.begin(), goals.end(), to) != goals.end()) t.leftGoal = true;
            ++t.pushes;
            ++f.pushes;
            boxAt[static_cast<std::size_t>(to)] = -1;
            boxAt[static_cast<std::size_t>(beyond)] = box;
            t.cell = beyond;
        }
        // Every letter counts as one move, whether it pushes or walks.
        man = to;
        ++f.moves;
    }
    // Boxes are tested where the replay stopped, so a broken replay can still leave every box
    // home; solved therefore also needs legal. A level with no boxes counts as home.
    bool home = true;
    for (std::size_t b = 0; b < track.size(); ++b) {
        const BoxTrack& t = track[b];
        home = home && std::find(goals.begin(), goals.end(), t.cell) != goals.end();
        f.leaveGoal += t.leftGoal;
        f.reversals += t.reversed;
        f.parked += t.parked;
        // Shortest pushes on the empty level from the box's start to where it ended. When that is
        // INT_MAX the box never counts as roundabout, and an unpushed box has 0 pushes against 0.
        const int shortest = pushDistances(level, startCells[b])[static_cast<std::size_t>(t.cell)];
        f.roundabout += t.pushes > shortest;
    }
    f.solved = legal && home;
    // floor counts the squares of manArea, and touched counts only those that touchedSquares also
    // marks, so marked squares outside the area never count.
    const std::vector<bool> area = manArea(level);
    const std::vector<bool> used = touchedSquares(level, lurd);
    for (int i = 0; i < n; ++i) {
        f.floor += area[static_cast<std::size_t>(i)];
        f.touched += area[static_cast<std::size_t>(i)] && used[static_cast<std::size_t>(i)];
    }
    return f;
}

// Replays independently of measureLevel and ignores letter case, so here a lowercase step into a
// box pushes it. It stops at the first letter that is no direction or at a blocked step, and keeps
// the squares marked so far.
std::vector<bool> touchedSquares(const TextLevel& level, std::string_view lurd) {
    const int w = level.width, n = level.height * w;
    std::vector<bool> box(static_cast<std::size_t>(n), false), used(static_cast<std::size_t>(n), false);
    int man = -1;
    for (int i = 0; i < n; ++i) {
        const char c = level.cells[static_cast<std::size_t>(i)];
        box[static_cast<std::size_t>(i)] = c == '$' || c == '*';
        // The starting squares of the boxes and the man count as touched before any move.
        used[static_cast<std::size_t>(i)] = box[static_cast<std::size_t>(i)];
        if (c == '@' || c == '+') man = i;
    }
    if (man < 0) return used;
    used[static_cast<std::size_t>(man)] = true;
    auto blocked = [&](int i) { return i < 0 || i >= n || level.cells[static_cast<std::size_t>(i)] == '#'; };
    for (char ch : lurd) {
        const char lower = static_cast<char>(ch | 0x20);
        const int step = lower == 'u' ? -w : lower == 'd' ? w : lower == 'l' ? -1 : lower == 'r' ? 1 : 0;
        const int to = man + step;
        if (step == 0 || blocked(to)) break;
        if (box[static_cast<std::size_t>(to)]) {
            const int beyond = to + step;
            if (blocked(beyond) || box[static_cast<std::size_t>(beyond)]) break;
            box[static_cast<std::size_t>(to)] = false;
            box[static_cast<std::size_t>(beyond)] = true;
            // The square a box is pushed onto is marked here; the square it leaves was already
            // marked as a start square or an earlier push target.
            used[static_cast<std::size_t>(beyond)] = true;
        }
        man = to;
        used[static_cast<std::size_t>(man)] = true;
    }
    return used;
}

std::string outlineFamily(const std::string& title) {
    // Returns the text between the first and second space: "23 comb by hand" gives "comb", and a
    // title that ends right after its first space gives an empty string.
    const std::size_t space = title.find(' ');
    if (space == std::string::npos) return "-";
    const std::size_t end = title.find(' ', space + 1);
    return title.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
}

}  // namespace tarrik

namespace tarrik {

namespace {

// setProblems checks against these thresholds, and its message texts repeat the same numbers, so
// changing a threshold means changing its message too.
constexpr int MIN_BOXES = 3, MAX_BOXES = 8;
constexpr int FIRST_INTERACTING = 21, FIRST_HARD = 61;
constexpr double INTERACTING_GAP = 15, HARD_GAP = 20, MEDIAN_GAP = 20;
constexpr double MIN_TOUCHED = 85, MEAN_TOUCHED = 95;
constexpr int CLEAR_A_GOAL_LEVELS = 15;
constexpr int MAX_PER_FAMILY = 10;
constexpr std::size_t BAND = 10;

// Joins the numbers with single spaces, e.g. {5, 12} gives "5 12".
std::string listed(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) {
        if (!out.empty()) out += ' ';
        out += std::to_string(n);
    }
    return out;
}

}  // namespace

double medianGap(const std::vector<SetLevel>& set) {
    std::vector<double> gaps;
    for (const SetLevel& l : set) gaps.push_back(l.figures.gapPercent());
    if (gaps.empty()) return 0;
    std::sort(gaps.begin(), gaps.end());
    const std::size_t mid = gaps.size() / 2;
    // An odd count takes the middle value, an even count averages the two middle ones: gaps 10,
    // 20, 20, 30 give 20.
    return gaps.size() % 2 ? gaps[mid] : (gaps[mid - 1] + gaps[mid]) / 2;
}

std::vector<std::string> setProblems(const std::vector<SetLevel>& set) {
    std::vector<std::string> problems;
    std::vector<int> unsolved, boxes, gap15, gap20, touched;
    double touchedSum = 0;
    int clearing = 0;
    std::map<std::string, int> families;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const LevelFigures& f = set[i].figures;
        // Levels are numbered from 1 in set order.
        const int number = static_cast<int>(i) + 1;
        if (!f.solved) unsolved.push_back(number);
        if (f.boxes < MIN_BOXES || f.boxes > MAX_BOXES) boxes.push_back(number);
        // Each level gets at most one gap check: levels 61 and on are held to 20 %, 21 to 60 to 15
        // %, and 1 to 20 to none.
        if (number >= FIRST_HARD && f.gapPercent() < HARD_GAP) gap20.push_back(number);
        else if (number >= FIRST_INTERACTING && f.gapPercent() < INTERACTING_GAP) gap15.push_back(number);
        if (f.touchedPercent() < MIN_TOUCHED) touched.push_back(number);
        touchedSum += f.touchedPercent();
        clearing += f.leaveGoal > 0;
        ++families[set[i].family];
    }
    if (!unsolved.empty()) problems.push_back("not solved by their solutions: " + listed(unsolved));
    if (!boxes.empty()) problems.push_back("fewer than 3 or more than 8 boxes: " + listed(boxes));
    if (!gap15.empty()) problems.push_back("less than 15 % above the man-aware bound: " + listed(gap15));
    if (!gap20.empty()) problems.push_back("less than 20 % above the man-aware bound: " + listed(gap20));
    // The set-wide checks skip an empty set. The goal-clearing count below does not, so an empty
    // set reports 0 levels.
    if (!set.empty() && medianGap(set) < MEDIAN_GAP) {
        problems.push_back("median gap " + std::to_string(medianGap(set)) + " % is below 20 %");
    }
    if (!touched.empty()) problems.push_back("less than 85 % of the floor touched: " + listed(touched));
    if (!set.empty() && touchedSum / static_cast<double>(set.size()) < MEAN_TOUCHED) {
        problems.push_back("floor touched on average " + std::to_string(touchedSum / static_cast<double>(set.size())) +
                           " % is below 95 %");
    }
    if (clearing < CLEAR_A_GOAL_LEVELS) {
        problems.push_back("only " + std::to_string(clearing) + " levels where a box must leave its goal");
    }
    // Families are reported in std::map order, sorted by name.
    for (const auto& [family, count] : families) {
        if (count > MAX_PER_FAMILY) problems.push_back("outline family " + family + " used " + std::to_string(count) + " times");
    }
    double previous = -1;
    // Bands of ten start at level 1 and the last may be shorter: 25 levels give 1-10, 11-20,
    // 21-25. previous starts at -1 and difficulty is never negative, so the first band always
    // passes; each later band's mean must be strictly greater than the one before.
    for (std::size_t first = 0; first < set.size(); first += BAND) {
        const std::size_t last = std::min(set.size(), first + BAND);
        double sum = 0;
        for (std::size_t i = first; i < last; ++i) sum += set[i].figures.difficulty();
        const double mean = sum / static_cast<double>(last - first);
        if (mean <= previous) {
            problems.push_back("levels " + std::to_string(first + 1) + "-" + std::to_string(last) +
                               " are not harder than the band before");
        }
        previous = mean;
    }
    return problems;
}

}  // namespace tarrik

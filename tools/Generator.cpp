#include "tools/Generator.h"

#include "solver/Assignment.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

namespace tarrik {

namespace {

constexpr int MAX_INTERIOR_ROWS = 12;
constexpr int MAX_INTERIOR_COLS = 14;
constexpr int FAR = 1 << 20;

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

// Small wall shapes stamped into an open room; '#' is wall, '.' leaves the
// cell as it is.
const std::vector<std::vector<std::string>>& wallTemplates() {
    static const std::vector<std::vector<std::string>> t = {
        {"#"},
        {"##"},
        {"###"},
        {"##", "##"},
        {"#.", "##"},
        {"###", ".#."},
        {"#.", "#.", "##"},
        {"##.", ".##"},
        {"#.#"},
        {"#..", "..#"},
        {"##", "#."},
        {"###", "#.."},
    };
    return t;
}

// A rectangular grid of walls and floor with a wall ring; cells are indexed
// row * w + col, and the four neighbours of a cell are at i + step[d].
struct Room {
    int h = 0;
    int w = 0;
    std::vector<std::uint8_t> wall;
    std::array<int, 4> step{};

    Room(int rows, int cols) : h(rows), w(cols), wall(static_cast<std::size_t>(rows * cols), 0) {
        step = {-w, w, -1, 1};
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                if (r == 0 || c == 0 || r == h - 1 || c == w - 1) wall[static_cast<std::size_t>(r * w + c)] = 1;
            }
        }
    }
    bool isWall(int i) const { return wall[static_cast<std::size_t>(i)] != 0; }
    int wallNeighbours(int i) const {
        int n = 0;
        for (int s : step) n += isWall(i + s);
        return n;
    }
    int floorCount() const {
        return static_cast<int>(std::count(wall.begin(), wall.end(), std::uint8_t{0}));
    }
};

// Cells reachable from `start` without crossing walls or boxes, in
// breadth-first order.
std::vector<int> reach(const Room& room, const std::vector<std::uint8_t>& box, int start) {
    std::vector<std::uint8_t> seen(room.wall.size(), 0);
    std::vector<int> out{start};
    seen[static_cast<std::size_t>(start)] = 1;
    for (std::size_t k = 0; k < out.size(); ++k) {
        for (int s : room.step) {
            const int j = out[k] + s;
            if (seen[static_cast<std::size_t>(j)] || room.isWall(j) || box[static_cast<std::size_t>(j)]) continue;
            seen[static_cast<std::size_t>(j)] = 1;
            out.push_back(j);
        }
    }
    return out;
}

bool hasOpenBlock(const Room& room, int size) {
    for (int r = 1; r + size <= room.h - 1; ++r) {
        for (int c = 1; c + size <= room.w - 1; ++c) {
            bool open = true;
            for (int i = 0; i < size && open; ++i) {
                for (int j = 0; j < size && open; ++j) open = !room.isWall((r + i) * room.w + c + j);
            }
            if (open) return true;
        }
    }
    return false;
}

// Fills every floor cell outside the largest connected floor area.
void keepLargestArea(Room& room) {
    std::vector<int> label(room.wall.size(), -1);
    std::vector<int> sizes;
    const std::vector<std::uint8_t> noBoxes(room.wall.size(), 0);
    for (int i = 0; i < room.h * room.w; ++i) {
        if (room.isWall(i) || label[static_cast<std::size_t>(i)] >= 0) continue;
        const auto area = reach(room, noBoxes, i);
        for (int j : area) label[static_cast<std::size_t>(j)] = static_cast<int>(sizes.size());
        sizes.push_back(static_cast<int>(area.size()));
    }
    if (sizes.empty()) return;
    const int best = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i) && label[static_cast<std::size_t>(i)] != best) room.wall[static_cast<std::size_t>(i)] = 1;
    }
}

std::optional<Room> makeRoom(Rng& rng, int rows, int cols) {
    Room room(rows + 2, cols + 2);
    // Irregular outline: wall off some corners.
    for (int corner = 0; corner < 4; ++corner) {
        if (!rng.chance(55)) continue;
        const int ch = 1 + rng.below(std::max(1, rows / 3));
        const int cw = 1 + rng.below(std::max(1, cols / 3));
        for (int r = 0; r < ch; ++r) {
            for (int c = 0; c < cw; ++c) {
                const int rr = corner < 2 ? 1 + r : rows - r;
                const int cc = corner % 2 == 0 ? 1 + c : cols - c;
                room.wall[static_cast<std::size_t>(rr * room.w + cc)] = 1;
            }
        }
    }
    // Break every open 3 x 3 block with a wall template placed across it.
    const auto& templates = wallTemplates();
    for (int guard = 0; guard < 400; ++guard) {
        std::vector<int> open;
        for (int r = 1; r + 3 <= room.h - 1; ++r) {
            for (int c = 1; c + 3 <= room.w - 1; ++c) {
                bool all = true;
                for (int i = 0; i < 3 && all; ++i) {
                    for (int j = 0; j < 3 && all; ++j) all = !room.isWall((r + i) * room.w + c + j);
                }
                if (all) open.push_back(r * room.w + c);
            }
        }
        if (open.empty()) break;
        const int at = open[static_cast<std::size_t>(rng.below(static_cast<int>(open.size())))];
        const auto& shape = templates[static_cast<std::size_t>(rng.below(static_cast<int>(templates.size())))];
        const int turn = rng.below(8);
        const int sh = static_cast<int>(shape.size()), sw = static_cast<int>(shape[0].size());
        const int th = (turn & 1) ? sw : sh, tw = (turn & 1) ? sh : sw;
        const int r0 = at / room.w + rng.below(std::max(1, 4 - th)), c0 = at % room.w + rng.below(std::max(1, 4 - tw));
        for (int i = 0; i < th; ++i) {
            for (int j = 0; j < tw; ++j) {
                int si = i, sj = j;
                if (turn & 1) std::swap(si, sj);
                if (turn & 2) si = sh - 1 - si;
                if (turn & 4) sj = sw - 1 - sj;
                if (shape[static_cast<std::size_t>(si)][static_cast<std::size_t>(sj)] != '#') continue;
                const int r = r0 + i, c = c0 + j;
                if (r < 1 || c < 1 || r >= room.h - 1 || c >= room.w - 1) continue;
                room.wall[static_cast<std::size_t>(r * room.w + c)] = 1;
            }
        }
    }
    if (hasOpenBlock(room, 3)) return std::nullopt;
    keepLargestArea(room);
    // A dead-end corridor cell with a single way in serves only as a goal
    // niche; too many of them make a maze, not a room.
    int deadEnds = 0;
    for (int i = 0; i < room.h * room.w; ++i) deadEnds += !room.isWall(i) && room.wallNeighbours(i) >= 3;
    const int floor = room.floorCount();
    if (floor < rows * cols * 2 / 5 || deadEnds > 2 + rows * cols / 30) return std::nullopt;
    return room;
}

// Push distance from every cell to its nearest goal, ignoring other boxes.
std::vector<int> nearestGoalDistance(const Room& room, const std::vector<int>& goals) {
    std::vector<int> dist(room.wall.size(), FAR);
    std::vector<int> queue;
    for (int g : goals) {
        dist[static_cast<std::size_t>(g)] = 0;
        queue.push_back(g);
    }
    for (std::size_t k = 0; k < queue.size(); ++k) {
        const int x = queue[k];
        for (int s : room.step) {
            const int y = x + s, z = x + 2 * s;
            if (room.isWall(y) || z < 0 || z >= static_cast<int>(room.wall.size()) || room.isWall(z)) continue;
            if (dist[static_cast<std::size_t>(y)] != FAR) continue;
            dist[static_cast<std::size_t>(y)] = dist[static_cast<std::size_t>(x)] + 1;
            queue.push_back(y);
        }
    }
    return dist;
}

// Push distance from every cell to each goal in turn, ignoring other boxes:
// a pull from x to y needs the man on y and room for him to step back.
std::vector<std::vector<int>> distancesToEachGoal(const Room& room, const std::vector<int>& goals) {
    std::vector<std::vector<int>> all;
    for (int g : goals) all.push_back(nearestGoalDistance(room, {g}));
    return all;
}

// The least pushes the boxes need with every box on its own goal and the
// other boxes ignored; FAR when some box can reach no goal left to it.
int matchingBound(const std::vector<std::vector<int>>& toGoal, const std::vector<int>& boxes) {
    const int n = static_cast<int>(boxes.size());
    std::array<int, MAX_ASSIGNMENT * MAX_ASSIGNMENT> cost{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int d = toGoal[static_cast<std::size_t>(j)][static_cast<std::size_t>(boxes[static_cast<std::size_t>(i)])];
            cost[static_cast<std::size_t>(i * n + j)] = d >= FAR ? NO_PAIR : d;
        }
    }
    const int total = minCostAssignment(cost.data(), n);
    return total < 0 ? FAR : total;
}

std::optional<std::vector<int>> placeGoals(Rng& rng, const Room& room, int count) {
    std::vector<int> cells;
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i)) cells.push_back(i);
    }
    if (static_cast<int>(cells.size()) < count * 3) return std::nullopt;
    std::vector<std::uint8_t> goal(room.wall.size(), 0);
    std::vector<int> goals;
    // Some levels gather the goals in one store room, others scatter them.
    const int clustered = rng.below(3) == 0 ? 0 : 1 + rng.below(count);
    if (clustered > 0) {
        const int seed = cells[static_cast<std::size_t>(rng.below(static_cast<int>(cells.size())))];
        goal[static_cast<std::size_t>(seed)] = 1;
        goals.push_back(seed);
        for (int guard = 0; static_cast<int>(goals.size()) < clustered && guard < 200; ++guard) {
            const int from = goals[static_cast<std::size_t>(rng.below(static_cast<int>(goals.size())))];
            const int to = from + room.step[static_cast<std::size_t>(rng.below(4))];
            if (room.isWall(to) || goal[static_cast<std::size_t>(to)]) continue;
            goal[static_cast<std::size_t>(to)] = 1;
            goals.push_back(to);
        }
    }
    for (int guard = 0; static_cast<int>(goals.size()) < count && guard < 1000; ++guard) {
        const int at = cells[static_cast<std::size_t>(rng.below(static_cast<int>(cells.size())))];
        if (goal[static_cast<std::size_t>(at)]) continue;
        goal[static_cast<std::size_t>(at)] = 1;
        goals.push_back(at);
    }
    if (static_cast<int>(goals.size()) != count) return std::nullopt;
    std::sort(goals.begin(), goals.end());
    return goals;
}

struct FarState {
    std::vector<int> boxes;
    int man = 0;
    int score = 0;
};

std::uint64_t cellKey(int cell, int salt) {
    std::uint64_t z = static_cast<std::uint64_t>(cell) * 0x9e3779b97f4a7c15ull + static_cast<std::uint64_t>(salt) * 0xd1b54a32d192ed03ull;
    z = (z ^ (z >> 31)) * 0xbf58476d1ce4e5b9ull;
    return z ^ (z >> 29);
}

// Random pull walks from the solved position. Each walk starts the man on a
// random free cell; a pull moves a box one cell towards the man while he
// steps back. Keeps the few best far states: every box off its goal, far
// from the goals (summed nearest-goal distances, within the push range
// wanted) and reached with many box changes and box lines.
std::vector<FarState> pullAway(Rng& rng, const Room& room, const std::vector<int>& goals,
                               const GeneratorSettings& settings) {
    const auto dist = nearestGoalDistance(room, goals);
    const auto toGoal = distancesToEachGoal(room, goals);
    std::vector<std::uint8_t> isGoal(room.wall.size(), 0);
    for (int g : goals) isGoal[static_cast<std::size_t>(g)] = 1;
    std::vector<int> freeCells;
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i) && !isGoal[static_cast<std::size_t>(i)]) freeCells.push_back(i);
    }
    std::vector<FarState> best;
    std::unordered_set<std::uint64_t> kept;
    for (int walk = 0; walk < settings.walks; ++walk) {
        std::vector<std::uint8_t> box(room.wall.size(), 0);
        for (int g : goals) box[static_cast<std::size_t>(g)] = 1;
        std::vector<int> boxes = goals;
        int man = freeCells[static_cast<std::size_t>(rng.below(static_cast<int>(freeCells.size())))];
        std::uint64_t boxHash = 0;
        for (int b : boxes) boxHash ^= cellKey(b, 1);
        std::unordered_set<std::uint64_t> visited{boxHash ^ cellKey(man, 2)};
        int lastBox = -1, lastDir = -1, changes = 0, lines = 0;
        // The walk's earlier positions. Pulling a box into a corridor can
        // shut the man in behind it; the walk then steps back a few pulls
        // instead of ending with most boxes still on their goals.
        struct Step {
            std::vector<int> boxes;
            int man, lastBox, lastDir, changes, lines;
            std::uint64_t boxHash;
        };
        std::vector<Step> trail;
        for (int pull = 0; pull < settings.walkLength; ++pull) {
            const auto area = reach(room, box, man);
            struct Pull {
                int from, to, back, dir;
            };
            std::vector<Pull> pulls;
            std::vector<int> offGoal;  // pulls that take a box off its goal
            int keepOn = -1;
            for (int p : area) {
                for (int d = 0; d < 4; ++d) {
                    const int s = room.step[static_cast<std::size_t>(d)];
                    const int b = p + s, back = p - s;
                    if (!box[static_cast<std::size_t>(b)] || room.isWall(back) || box[static_cast<std::size_t>(back)]) continue;
                    const std::uint64_t h = boxHash ^ cellKey(b, 1) ^ cellKey(p, 1) ^ cellKey(back, 2);
                    if (visited.count(h)) continue;
                    if (b == lastBox && d == lastDir) keepOn = static_cast<int>(pulls.size());
                    if (isGoal[static_cast<std::size_t>(b)]) offGoal.push_back(static_cast<int>(pulls.size()));
                    pulls.push_back({b, p, back, d});
                }
            }
            if (pulls.empty()) {
                if (trail.empty()) break;
                const std::size_t back = std::min(trail.size(), static_cast<std::size_t>(1 + rng.below(3)));
                const Step& to = trail[trail.size() - back];
                for (int b : boxes) box[static_cast<std::size_t>(b)] = 0;
                boxes = to.boxes;
                for (int b : boxes) box[static_cast<std::size_t>(b)] = 1;
                man = to.man;
                lastBox = to.lastBox;
                lastDir = to.lastDir;
                changes = to.changes;
                lines = to.lines;
                boxHash = to.boxHash;
                trail.resize(trail.size() - back);
                continue;
            }
            trail.push_back({boxes, man, lastBox, lastDir, changes, lines, boxHash});
            // Keep pulling the same box along its line now and then, and
            // favour boxes still on a goal, so that every box gets moved.
            int pick = rng.below(static_cast<int>(pulls.size()));
            if (keepOn >= 0 && rng.chance(45)) {
                pick = keepOn;
            } else if (!offGoal.empty() && rng.chance(70)) {
                pick = offGoal[static_cast<std::size_t>(rng.below(static_cast<int>(offGoal.size())))];
            }
            const Pull chosen = pulls[static_cast<std::size_t>(pick)];
            box[static_cast<std::size_t>(chosen.from)] = 0;
            box[static_cast<std::size_t>(chosen.to)] = 1;
            *std::find(boxes.begin(), boxes.end(), chosen.from) = chosen.to;
            boxHash ^= cellKey(chosen.from, 1) ^ cellKey(chosen.to, 1);
            man = chosen.back;
            visited.insert(boxHash ^ cellKey(man, 2));
            if (lastBox >= 0 && lastBox != chosen.from) ++changes;
            if (lastBox != chosen.from || lastDir != chosen.dir) ++lines;
            lastBox = chosen.to;
            lastDir = chosen.dir;

            bool offGoals = true;
            int far = 0;
            for (int b : boxes) {
                offGoals = offGoals && !isGoal[static_cast<std::size_t>(b)];
                far += dist[static_cast<std::size_t>(b)];
            }
            // Boxes this far from the goals only drift further; start afresh.
            if (far > settings.maxPushes + settings.maxPushes / 3) break;
            if (!offGoals || far > settings.maxPushes || kept.count(boxHash)) continue;
            const int bound = matchingBound(toGoal, boxes);
            if (bound > settings.maxPushes || bound * 3 < settings.minPushes * 2) continue;
            const int score = 2 * bound + 2 * std::min(changes, bound) + std::min(lines, bound);
            if (best.size() < 3 || score > best.back().score) {
                kept.insert(boxHash);
                best.push_back({boxes, man, score});
                std::sort(best.begin(), best.end(), [](const FarState& a, const FarState& b) { return a.score > b.score; });
                if (best.size() > 3) best.pop_back();
            }
        }
    }
    return best;
}

TextLevel toText(const Room& room, const std::vector<int>& goals, const std::vector<int>& boxes, int man) {
    TextLevel level;
    // Walls that touch no floor, even diagonally, are left out of the picture.
    auto nearFloor = [&](int r, int c) {
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if (rr >= 0 && cc >= 0 && rr < room.h && cc < room.w && !room.isWall(rr * room.w + cc)) return true;
            }
        }
        return false;
    };
    int top = room.h, bottom = -1, left = room.w, right = -1;
    for (int r = 0; r < room.h; ++r) {
        for (int c = 0; c < room.w; ++c) {
            if (!nearFloor(r, c)) continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    level.height = bottom - top + 1;
    level.width = right - left + 1;
    level.cells.assign(static_cast<std::size_t>(level.height * level.width), ' ');
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            const int i = r * room.w + c;
            char ch = ' ';
            if (room.isWall(i)) {
                ch = nearFloor(r, c) ? '#' : ' ';
            } else {
                const bool g = std::find(goals.begin(), goals.end(), i) != goals.end();
                const bool b = std::find(boxes.begin(), boxes.end(), i) != boxes.end();
                ch = b ? (g ? '*' : '$') : (g ? '.' : ' ');
                if (i == man) ch = g ? '+' : '@';
            }
            level.at(r - top, c - left) = ch;
        }
    }
    return level;
}

// The man may stand anywhere he can walk to; a stored level cannot hold him
// on a goal, so he starts on the nearest free floor cell instead.
int startCell(const Room& room, const std::vector<int>& goals, const std::vector<int>& boxes, int man) {
    std::vector<std::uint8_t> box(room.wall.size(), 0);
    for (int b : boxes) box[static_cast<std::size_t>(b)] = 1;
    for (int cell : reach(room, box, man)) {
        if (std::find(goals.begin(), goals.end(), cell) == goals.end()) return cell;
    }
    return -1;
}

// Cells of the level the solution puts the man or a box on.
std::vector<std::uint8_t> usedCells(const TextLevel& level, const std::string& lurd) {
    std::vector<std::uint8_t> used(level.cells.size(), 0);
    std::vector<char> cells = level.cells;
    int man = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == '@' || cells[i] == '+') man = static_cast<int>(i);
        if (cells[i] == '$' || cells[i] == '*' || cells[i] == '@' || cells[i] == '+') used[i] = 1;
    }
    for (char ch : lurd) {
        const char lower = static_cast<char>(ch | 0x20);
        const int s = lower == 'u' ? -level.width : lower == 'd' ? level.width : lower == 'l' ? -1 : 1;
        man += s;
        used[static_cast<std::size_t>(man)] = 1;
        if (ch >= 'A' && ch <= 'Z') used[static_cast<std::size_t>(man + s)] = 1;
    }
    return used;
}

}  // namespace

Attempt generateLevel(std::uint64_t seed, const GeneratorSettings& settings) {
    Attempt attempt;
    Rng rng(seed);
    const int rows = std::clamp(settings.rows, 3, MAX_INTERIOR_ROWS);
    const int cols = std::clamp(settings.cols, 3, MAX_INTERIOR_COLS);
    auto room = makeRoom(rng, rows, cols);
    if (!room) {
        attempt.rejection = Rejection::Room;
        return attempt;
    }
    const auto goals = placeGoals(rng, *room, settings.boxes);
    if (!goals) {
        attempt.rejection = Rejection::Goals;
        return attempt;
    }
    const auto far = pullAway(rng, *room, *goals, settings);
    attempt.rejection = Rejection::NoFarState;
    std::optional<GeneratedLevel> best;
    SolverLimits limits;
    limits.maxNodes = settings.solverNodes;
    for (const FarState& state : far) {
        const int man = startCell(*room, *goals, state.boxes, state.man);
        if (man < 0) continue;
        Room trimmed = *room;
        TextLevel level = toText(trimmed, *goals, state.boxes, man);
        SolveResult solved = solveLevel(level, limits);
        if (solved.status != SolveStatus::Solved) {
            attempt.rejection = Rejection::Solver;
            continue;
        }
        if (solved.pushes < settings.minPushes || solved.pushes > settings.maxPushes) {
            attempt.rejection = Rejection::PushRange;
            continue;
        }
        // Wall up unused dead ends; what stays unused afterwards is a pocket.
        {
            const auto used = usedCells(level, solved.solution);
            // Map the level's cells back to the room by re-rendering: the
            // picture is cropped, so find the offset of the man.
            int manInLevel = 0;
            for (std::size_t i = 0; i < level.cells.size(); ++i) {
                if (level.cells[i] == '@') manInLevel = static_cast<int>(i);
            }
            const int dr = man / trimmed.w - manInLevel / level.width;
            const int dc = man % trimmed.w - manInLevel % level.width;
            auto usedAt = [&](int cell) {
                const int r = cell / trimmed.w - dr, c = cell % trimmed.w - dc;
                return r >= 0 && c >= 0 && r < level.height && c < level.width &&
                       used[static_cast<std::size_t>(r * level.width + c)];
            };
            for (bool changed = true; changed;) {
                changed = false;
                for (int i = 0; i < trimmed.h * trimmed.w; ++i) {
                    if (trimmed.isWall(i) || usedAt(i) || trimmed.wallNeighbours(i) < 3) continue;
                    trimmed.wall[static_cast<std::size_t>(i)] = 1;
                    changed = true;
                }
            }
            int unused = 0;
            for (int i = 0; i < trimmed.h * trimmed.w; ++i) unused += !trimmed.isWall(i) && !usedAt(i);
            if (unused * 8 > trimmed.floorCount()) {
                attempt.rejection = Rejection::Pockets;
                continue;
            }
        }
        level = toText(trimmed, *goals, state.boxes, man);
        solved = solveLevel(level, limits);
        if (solved.status != SolveStatus::Solved) {
            attempt.rejection = Rejection::Solver;
            continue;
        }
        if (greedySolves(level)) {
            attempt.rejection = Rejection::Greedy;
            continue;
        }
        GeneratedLevel g;
        g.level = level;
        g.stats = replaySolution(level, solved.solution);
        g.difficulty = difficultyScore(g.stats, solved.lowerBound);
        g.solve = std::move(solved);
        if (!best || g.difficulty > best->difficulty) best = std::move(g);
    }
    if (best) {
        attempt.rejection = Rejection::None;
        attempt.level = std::move(best);
    }
    return attempt;
}

bool greedySolves(const TextLevel& level) {
    Room room(level.height + 2, level.width + 2);
    std::vector<std::uint8_t> box(room.wall.size(), 0);
    std::vector<int> goals, boxes;
    int man = -1;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const int i = (r + 1) * room.w + c + 1;
            const char ch = level.at(r, c);
            room.wall[static_cast<std::size_t>(i)] = ch == '#';
            if (ch == '.' || ch == '*' || ch == '+') goals.push_back(i);
            if (ch == '$' || ch == '*') {
                box[static_cast<std::size_t>(i)] = 1;
                boxes.push_back(i);
            }
            if (ch == '@' || ch == '+') man = i;
        }
    }
    if (man < 0) return false;
    const auto dist = nearestGoalDistance(room, goals);
    std::vector<std::uint8_t> isGoal(room.wall.size(), 0);
    for (int g : goals) isGoal[static_cast<std::size_t>(g)] = 1;
    std::uint64_t boxHash = 0;
    for (int b : boxes) boxHash ^= cellKey(b, 1);
    std::unordered_set<std::uint64_t> visited;
    for (int guard = 0; guard < 2000; ++guard) {
        if (std::all_of(boxes.begin(), boxes.end(), [&](int b) { return isGoal[static_cast<std::size_t>(b)] != 0; })) {
            return true;
        }
        const auto area = reach(room, box, man);
        visited.insert(boxHash ^ cellKey(*std::min_element(area.begin(), area.end()), 2));
        int bestFrom = -1, bestTo = -1, bestGain = FAR;
        for (int p : area) {
            for (int s : room.step) {
                const int b = p + s, t = b + s;
                if (!box[static_cast<std::size_t>(b)] || room.isWall(t) || box[static_cast<std::size_t>(t)]) continue;
                if (dist[static_cast<std::size_t>(t)] >= FAR) continue;
                const int gain = dist[static_cast<std::size_t>(t)] - dist[static_cast<std::size_t>(b)];
                if (gain >= bestGain) continue;
                box[static_cast<std::size_t>(b)] = 0;
                box[static_cast<std::size_t>(t)] = 1;
                const auto next = reach(room, box, b);
                const std::uint64_t h = boxHash ^ cellKey(b, 1) ^ cellKey(t, 1) ^
                                        cellKey(*std::min_element(next.begin(), next.end()), 2);
                box[static_cast<std::size_t>(t)] = 0;
                box[static_cast<std::size_t>(b)] = 1;
                if (visited.count(h)) continue;
                bestFrom = b;
                bestTo = t;
                bestGain = gain;
            }
        }
        if (bestFrom < 0) return false;
        box[static_cast<std::size_t>(bestFrom)] = 0;
        box[static_cast<std::size_t>(bestTo)] = 1;
        *std::find(boxes.begin(), boxes.end(), bestFrom) = bestTo;
        boxHash ^= cellKey(bestFrom, 1) ^ cellKey(bestTo, 1);
        man = bestFrom;
    }
    return false;
}

std::string canonicalForm(const TextLevel& level) {
    const int h = level.height, w = level.width;
    int man = -1;
    for (int i = 0; i < h * w; ++i) {
        if (level.cells[static_cast<std::size_t>(i)] == '@' || level.cells[static_cast<std::size_t>(i)] == '+') man = i;
    }
    if (man < 0) return writeLevelText(level);
    // Cells inside the walls, and the ones among them the man can walk to
    // without moving a box: where exactly he stands inside that area does
    // not change the puzzle.
    auto flood = [&](bool boxesBlock) {
        std::vector<std::uint8_t> seen(static_cast<std::size_t>(h * w), 0);
        std::vector<int> todo{man};
        seen[static_cast<std::size_t>(man)] = 1;
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            const int r = i / w, c = i % w;
            const int nr[4] = {r - 1, r + 1, r, r}, nc[4] = {c, c, c - 1, c + 1};
            for (int d = 0; d < 4; ++d) {
                if (nr[d] < 0 || nc[d] < 0 || nr[d] >= h || nc[d] >= w) continue;
                const int j = nr[d] * w + nc[d];
                const char ch = level.cells[static_cast<std::size_t>(j)];
                if (seen[static_cast<std::size_t>(j)] || ch == '#' || (boxesBlock && (ch == '$' || ch == '*'))) continue;
                seen[static_cast<std::size_t>(j)] = 1;
                todo.push_back(j);
            }
        }
        return seen;
    };
    const auto inside = flood(false);
    const auto walk = flood(true);
    std::vector<char> pic(static_cast<std::size_t>(h * w), '#');
    for (int i = 0; i < h * w; ++i) {
        if (!inside[static_cast<std::size_t>(i)]) continue;
        const char ch = level.cells[static_cast<std::size_t>(i)];
        const bool goal = ch == '.' || ch == '*' || ch == '+';
        if (ch == '$' || ch == '*') {
            pic[static_cast<std::size_t>(i)] = goal ? '*' : '$';
        } else if (walk[static_cast<std::size_t>(i)]) {
            pic[static_cast<std::size_t>(i)] = goal ? 'g' : 'm';
        } else {
            pic[static_cast<std::size_t>(i)] = goal ? '.' : ' ';
        }
    }
    std::string best;
    for (int t = 0; t < 8; ++t) {
        const bool swapAxes = t & 1;
        const int th = swapAxes ? w : h, tw = swapAxes ? h : w;
        std::string s = std::to_string(th) + "x" + std::to_string(tw) + ":";
        for (int r = 0; r < th; ++r) {
            for (int c = 0; c < tw; ++c) {
                int sr = swapAxes ? c : r, sc = swapAxes ? r : c;
                if (t & 2) sr = h - 1 - sr;
                if (t & 4) sc = w - 1 - sc;
                s.push_back(pic[static_cast<std::size_t>(sr * w + sc)]);
            }
        }
        if (best.empty() || s < best) best = s;
    }
    return best;
}

}  // namespace tarrik

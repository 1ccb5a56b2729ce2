#include "tools/Generator.h"

#include "levels/LevelShape.h"
#include "tools/LevelFigures.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarrik {

namespace {

constexpr int MAX_INTERIOR_ROWS = 12;
constexpr int MAX_INTERIOR_COLS = 14;
constexpr int FAR = 1 << 20;

// Push distance from every cell to its nearest goal, ignoring other boxes:
// a pull from x to y needs the man on y and room for him to step back.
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

// Goals gathered in the room's goal area, far enough apart for the man to
// walk between them, or spread over the whole room.
std::optional<std::vector<int>> placeGoals(Rng& rng, const ComposedRoom& composed, int count) {
    const Room& room = composed.room;
    std::vector<int> cells;
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i)) cells.push_back(i);
    }
    if (static_cast<int>(cells.size()) < count * 3) return std::nullopt;
    std::vector<std::uint8_t> goal(room.wall.size(), 0);
    std::vector<int> goals;
    const bool gathered = static_cast<int>(composed.goalArea.size()) >= 3 * count && rng.chance(70);
    if (gathered) {
        // Spread over the goal area, leaving the man room to walk between
        // the goals (a packed block of boxes could not be pulled apart).
        std::vector<int> area = composed.goalArea;
        for (int k = static_cast<int>(area.size()) - 1; k > 0; --k) {
            std::swap(area[static_cast<std::size_t>(k)], area[static_cast<std::size_t>(rng.below(k + 1))]);
        }
        for (int cell : area) {
            if (static_cast<int>(goals.size()) >= count) break;
            int touching = 0;
            for (int st : room.step) touching += goal[static_cast<std::size_t>(cell + st)];
            if (touching > 1) continue;
            goal[static_cast<std::size_t>(cell)] = 1;
            goals.push_back(cell);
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

// The room as a level on its full grid (cell i of the level is cell i of
// the room), so the solver's tables can be asked about room cells.
TextLevel roomLevel(const Room& room, const std::vector<int>& goals, const std::vector<int>& boxes, int man) {
    TextLevel level;
    level.height = room.h;
    level.width = room.w;
    level.cells.assign(room.wall.size(), ' ');
    for (std::size_t i = 0; i < room.wall.size(); ++i) level.cells[i] = room.wall[i] ? '#' : ' ';
    for (int g : goals) level.cells[static_cast<std::size_t>(g)] = '.';
    for (int b : boxes) level.cells[static_cast<std::size_t>(b)] = level.cells[static_cast<std::size_t>(b)] == '.' ? '*' : '$';
    level.cells[static_cast<std::size_t>(man)] = level.cells[static_cast<std::size_t>(man)] == '.' ? '+' : '@';
    return level;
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
// steps back. Keeps the best far states: every box off its goal, far from
// the goals by the solver's bound, farther still where the man has to walk
// round the boxes (that part of the bound is a detour the player cannot
// avoid), reached with many box changes and box lines.
std::vector<FarState> pullAway(Rng& rng, const Room& room, const std::vector<int>& goals,
                               const GeneratorSettings& settings) {
    const auto dist = nearestGoalDistance(room, goals);
    std::vector<std::uint8_t> isGoal(room.wall.size(), 0);
    for (int g : goals) isGoal[static_cast<std::size_t>(g)] = 1;
    std::vector<int> freeCells;
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i) && !isGoal[static_cast<std::size_t>(i)]) freeCells.push_back(i);
    }
    const PositionBounds bounds(roomLevel(room, goals, goals, freeCells.front()));
    const int wanted = std::max(1, settings.candidates);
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
            const auto area = reachFrom(room, box, man);
            struct Pull {
                int from, to, back, dir;
            };
            std::vector<Pull> pulls;
            std::vector<int> offGoal;  // pulls that take a box off its goal
            std::vector<int> outward;  // pulls that take a box farther from the goals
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
                    if (dist[static_cast<std::size_t>(p)] > dist[static_cast<std::size_t>(b)]) {
                        outward.push_back(static_cast<int>(pulls.size()));
                    }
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
            } else if (!outward.empty() && rng.chance(settings.outwardPercent)) {
                pick = outward[static_cast<std::size_t>(rng.below(static_cast<int>(outward.size())))];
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

            int onGoal = 0, far = 0;
            for (int b : boxes) {
                onGoal += isGoal[static_cast<std::size_t>(b)];
                far += dist[static_cast<std::size_t>(b)];
            }
            // Boxes this far from the goals only drift further; start afresh.
            if (far > settings.maxPushes + settings.maxPushes / 3) break;
            if (onGoal > settings.onGoalBoxes || kept.count(boxHash ^ cellKey(man, 2))) continue;
            const int plain = bounds.bound(boxes, -1);
            const int withMan = bounds.bound(boxes, man);
            if (plain < 0 || withMan < 0 || withMan > settings.maxPushes || withMan * 3 < settings.minPushes * 2) continue;
            const int detour = withMan - plain;
            const int score = 2 * withMan + 4 * std::min(detour, 2 * settings.minDetour + 4) +
                              2 * std::min(changes, withMan) + std::min(lines, withMan);
            if (static_cast<int>(best.size()) < wanted || score > best.back().score) {
                kept.insert(boxHash ^ cellKey(man, 2));
                best.push_back({boxes, man, score});
                std::sort(best.begin(), best.end(), [](const FarState& a, const FarState& b) { return a.score > b.score; });
                if (static_cast<int>(best.size()) > wanted) best.pop_back();
            }
        }
    }
    return best;
}

// A beam search backwards from the solved position: every pull of every
// kept position, the widest-scoring few kept for the next round. A position
// scores by the solver's bound (the man's way round the boxes counted),
// more for the part of it the plain bound misses, less for each box still on
// a goal, with a little noise from the seed so that rooms alike still give
// different levels. Returns the best positions seen with every box off its
// goal and the bound in the wanted range, the best first.
std::vector<FarState> pullFar(Rng& rng, const Room& room, const std::vector<int>& goals,
                              const GeneratorSettings& settings) {
    std::vector<std::uint8_t> isGoal(room.wall.size(), 0);
    for (int g : goals) isGoal[static_cast<std::size_t>(g)] = 1;
    std::vector<int> freeCells;
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i) && !isGoal[static_cast<std::size_t>(i)]) freeCells.push_back(i);
    }
    if (freeCells.empty()) return {};
    const PositionBounds bounds(roomLevel(room, goals, goals, freeCells.front()));
    struct State {
        std::vector<int> boxes;  // sorted
        int man = 0;             // top-left square of the man's area
        int score = 0;
    };
    std::vector<std::uint8_t> box(room.wall.size(), 0);
    auto topLeft = [&](int start) {
        const auto area = reachFrom(room, box, start);
        return *std::min_element(area.begin(), area.end());
    };
    auto stateKey = [](const std::vector<int>& boxes, int man) {
        std::uint64_t h = cellKey(man, 2);
        for (int b : boxes) h ^= cellKey(b, 1);
        return h;
    };
    // The solved position with the man in each area the boxes leave him.
    std::vector<State> beam;
    std::unordered_set<std::uint64_t> seen;
    for (int g : goals) box[static_cast<std::size_t>(g)] = 1;
    for (int cell : freeCells) {
        const int man = topLeft(cell);
        if (seen.insert(stateKey(goals, man)).second) beam.push_back({goals, man, 0});
    }
    for (int g : goals) box[static_cast<std::size_t>(g)] = 0;
    const int wanted = std::max(1, settings.candidates);
    std::vector<FarState> best;
    const int depth = settings.maxPushes + settings.maxPushes / 2;
    for (int round = 0; round < depth && !beam.empty(); ++round) {
        std::vector<State> next;
        for (const State& st : beam) {
            for (int b : st.boxes) box[static_cast<std::size_t>(b)] = 1;
            const auto area = reachFrom(room, box, st.man);
            for (int p : area) {
                for (int d = 0; d < 4; ++d) {
                    const int s = room.step[static_cast<std::size_t>(d)];
                    const int b = p + s, back = p - s;
                    if (!box[static_cast<std::size_t>(b)] || room.isWall(back) || box[static_cast<std::size_t>(back)]) continue;
                    std::vector<int> boxes = st.boxes;
                    *std::find(boxes.begin(), boxes.end(), b) = p;
                    std::sort(boxes.begin(), boxes.end());
                    box[static_cast<std::size_t>(b)] = 0;
                    box[static_cast<std::size_t>(p)] = 1;
                    const int man = topLeft(back);
                    box[static_cast<std::size_t>(p)] = 0;
                    box[static_cast<std::size_t>(b)] = 1;
                    if (!seen.insert(stateKey(boxes, man)).second) continue;
                    const int plain = bounds.bound(boxes, -1);
                    const int withMan = bounds.bound(boxes, man);
                    if (plain < 0 || withMan < 0 || withMan > settings.maxPushes) continue;
                    int onGoal = 0;
                    for (int x : boxes) onGoal += isGoal[static_cast<std::size_t>(x)];
                    const int score = settings.beamDistance * withMan + settings.beamDetour * (withMan - plain) -
                                      settings.beamOnGoal * onGoal + rng.below(4);
                    next.push_back({std::move(boxes), man, score});
                }
            }
            for (int b : st.boxes) box[static_cast<std::size_t>(b)] = 0;
        }
        std::sort(next.begin(), next.end(), [](const State& a, const State& b) { return a.score > b.score; });
        if (static_cast<int>(next.size()) > settings.beamWidth) next.resize(static_cast<std::size_t>(settings.beamWidth));
        for (const State& st : next) {
            int onGoal = 0;
            for (int x : st.boxes) onGoal += isGoal[static_cast<std::size_t>(x)];
            const int withMan = bounds.bound(st.boxes, st.man);
            if (onGoal > settings.onGoalBoxes || withMan < settings.minPushes - settings.beamSlack ||
                withMan - bounds.bound(st.boxes, -1) < settings.minDetour / 3) {
                continue;
            }
            if (static_cast<int>(best.size()) == wanted && st.score <= best.back().score) continue;
            // Candidates differ in a third of their boxes or more; a better
            // one replaces the one it is too close to.
            auto near = std::find_if(best.begin(), best.end(), [&](const FarState& f) {
                int same = 0;
                for (int x : st.boxes) same += std::binary_search(f.boxes.begin(), f.boxes.end(), x);
                return 3 * (static_cast<int>(st.boxes.size()) - same) < static_cast<int>(st.boxes.size());
            });
            if (near != best.end()) {
                if (near->score >= st.score) continue;
                best.erase(near);
            }
            best.push_back({st.boxes, st.man, st.score});
            std::sort(best.begin(), best.end(), [](const FarState& a, const FarState& b) { return a.score > b.score; });
            if (static_cast<int>(best.size()) > wanted) best.pop_back();
        }
        beam = std::move(next);
    }
    return best;
}

// The level's picture: the room cropped to its floor and the walls round
// it. Walls that touch no floor, even diagonally, and can be reached from
// beyond the room through such walls are outside; a wall mass enclosed by
// floor stays wall, so no hole opens inside the room.
TextLevel toText(const Room& room, const std::vector<int>& goals, const std::vector<int>& boxes, int man) {
    auto nearFloor = [&](int r, int c) {
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (!room.isWall(r + dr, c + dc)) return true;
            }
        }
        return false;
    };
    std::vector<std::uint8_t> outside(room.wall.size(), 0);
    std::vector<int> todo;
    for (int r = 0; r < room.h; ++r) {
        for (int c = 0; c < room.w; ++c) {
            if ((r == 0 || c == 0 || r == room.h - 1 || c == room.w - 1) && !nearFloor(r, c)) {
                outside[static_cast<std::size_t>(r * room.w + c)] = 1;
                todo.push_back(r * room.w + c);
            }
        }
    }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int r = i / room.w, c = i % room.w;
        const int nr[4] = {r - 1, r + 1, r, r}, nc[4] = {c, c, c - 1, c + 1};
        for (int d = 0; d < 4; ++d) {
            if (nr[d] < 0 || nc[d] < 0 || nr[d] >= room.h || nc[d] >= room.w) continue;
            const int j = nr[d] * room.w + nc[d];
            if (outside[static_cast<std::size_t>(j)] || !room.isWall(j) || nearFloor(nr[d], nc[d])) continue;
            outside[static_cast<std::size_t>(j)] = 1;
            todo.push_back(j);
        }
    }
    // A slot of outside one square wide reaching into the walls is walled
    // up: the room reads as one block of wall round its floor.
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < room.h; ++r) {
            for (int c = 0; c < room.w; ++c) {
                const int i = r * room.w + c;
                if (!outside[static_cast<std::size_t>(i)]) continue;
                auto in = [&](int rr, int cc) {
                    return rr >= 0 && cc >= 0 && rr < room.h && cc < room.w && !outside[static_cast<std::size_t>(rr * room.w + cc)];
                };
                if ((in(r - 1, c) && in(r + 1, c)) || (in(r, c - 1) && in(r, c + 1))) {
                    outside[static_cast<std::size_t>(i)] = 0;
                    changed = true;
                }
            }
        }
    }
    int top = room.h, bottom = -1, left = room.w, right = -1;
    for (int r = 0; r < room.h; ++r) {
        for (int c = 0; c < room.w; ++c) {
            if (outside[static_cast<std::size_t>(r * room.w + c)]) continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    TextLevel level;
    level.height = bottom - top + 1;
    level.width = right - left + 1;
    level.cells.assign(static_cast<std::size_t>(level.height * level.width), ' ');
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            const int i = r * room.w + c;
            char ch = ' ';
            if (outside[static_cast<std::size_t>(i)]) {
                ch = ' ';
            } else if (room.isWall(i)) {
                ch = '#';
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
    for (int cell : reachFrom(room, box, man)) {
        if (std::find(goals.begin(), goals.end(), cell) == goals.end()) return cell;
    }
    return -1;
}

// The level with floor the solution never touches walled up, square by
// square from the outline inwards while the man's area stays in one piece:
// the room shrinks to what its puzzle uses and no wall mass grows inside it.
// The solution still solves the walled-up level with the same pushes, and
// no other solution can take fewer.
TextLevel trimUntouched(const TextLevel& level, std::string_view lurd) {
    const std::vector<bool> area = manArea(level);
    const std::vector<bool> touched = touchedSquares(level, lurd);
    Room room(level.height, level.width, true);
    std::vector<int> goals, boxes;
    int man = -1;
    auto cellOf = [&](int i) { return (i / level.width + 1) * room.w + i % level.width + 1; };
    for (int i = 0; i < level.height * level.width; ++i) {
        const char ch = level.cells[static_cast<std::size_t>(i)];
        if (area[static_cast<std::size_t>(i)]) room.wall[static_cast<std::size_t>(cellOf(i))] = 0;
        if (ch == '.' || ch == '*' || ch == '+') goals.push_back(cellOf(i));
        if (ch == '$' || ch == '*') boxes.push_back(cellOf(i));
        if (ch == '@' || ch == '+') man = cellOf(i);
    }
    const std::vector<std::uint8_t> none(room.wall.size(), 0);
    for (bool changed = true; changed;) {
        changed = false;
        // Walls joined to the edge of the grid: the outline.
        std::vector<std::uint8_t> outline(room.wall.size(), 0);
        std::vector<int> todo;
        for (int i = 0; i < room.h * room.w; ++i) {
            const int r = i / room.w, c = i % room.w;
            if (r == 0 || c == 0 || r == room.h - 1 || c == room.w - 1) {
                outline[static_cast<std::size_t>(i)] = 1;
                todo.push_back(i);
            }
        }
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            for (int st : room.step) {
                const int j = i + st;
                if (j < 0 || j >= room.h * room.w || outline[static_cast<std::size_t>(j)] || !room.isWall(j)) continue;
                outline[static_cast<std::size_t>(j)] = 1;
                todo.push_back(j);
            }
        }
        for (int i = 0; i < level.height * level.width; ++i) {
            const int cell = cellOf(i);
            if (!area[static_cast<std::size_t>(i)] || touched[static_cast<std::size_t>(i)] || room.isWall(cell)) continue;
            bool onOutline = false;
            for (int st : room.step) onOutline = onOutline || outline[static_cast<std::size_t>(cell + st)];
            if (!onOutline) continue;
            room.wall[static_cast<std::size_t>(cell)] = 1;
            if (static_cast<int>(reachFrom(room, none, man).size()) != room.floorCount()) {
                room.wall[static_cast<std::size_t>(cell)] = 0;
                continue;
            }
            outline[static_cast<std::size_t>(cell)] = 1;
            changed = true;
        }
    }
    return toText(room, goals, boxes, man);
}

}  // namespace

Attempt generateLevel(std::uint64_t seed, const GeneratorSettings& settings) {
    Attempt attempt;
    Rng rng(seed);
    const int rows = std::clamp(settings.rows, 3, MAX_INTERIOR_ROWS);
    const int cols = std::clamp(settings.cols, 3, MAX_INTERIOR_COLS);
    const auto composed = composeRoom(rng, settings.style, rows, cols);
    if (!composed) {
        attempt.rejection = Rejection::Room;
        return attempt;
    }
    const Room& room = composed->room;
    const auto goals = placeGoals(rng, *composed, settings.boxes);
    if (!goals) {
        attempt.rejection = Rejection::Goals;
        return attempt;
    }
    const auto far = settings.beamWidth > 0 ? pullFar(rng, room, *goals, settings) : pullAway(rng, room, *goals, settings);
    attempt.rejection = Rejection::NoFarState;
    std::optional<GeneratedLevel> best;
    SolverLimits limits;
    limits.maxNodes = settings.solverNodes;
    for (const FarState& state : far) {
        const int man = startCell(room, *goals, state.boxes, state.man);
        if (man < 0) continue;
        TextLevel level = toText(room, *goals, state.boxes, man);
        SolveResult solved = solveLevel(level, limits);
        if (solved.status != SolveStatus::Solved) {
            attempt.rejection = Rejection::Solver;
            continue;
        }
        if (solved.pushes < settings.minPushes || solved.pushes > settings.maxPushes) {
            attempt.rejection = Rejection::PushRange;
            continue;
        }
        if (solved.pushes - solved.lowerBound < settings.minDetour) {
            attempt.rejection = Rejection::Detour;
            continue;
        }
        if (greedySolves(level)) {
            attempt.rejection = Rejection::Greedy;
            continue;
        }
        if (settings.trim) {
            level = trimUntouched(level, solved.solution);
            solved = solveLevel(level, limits);
            if (solved.status != SolveStatus::Solved) {
                attempt.rejection = Rejection::Solver;
                continue;
            }
        }
        GeneratedLevel g;
        g.figures = measureLevel(level, solved.solution);
        if (g.figures.gapPercent() < settings.minGapPercent) {
            attempt.rejection = Rejection::Gap;
            continue;
        }
        if (g.figures.touchedPercent() < settings.minTouchedPercent) {
            attempt.rejection = Rejection::Unused;
            continue;
        }
        if (settings.onGoalBoxes > 0 && g.figures.leaveGoal == 0) {
            attempt.rejection = Rejection::StaysOnGoal;
            continue;
        }
        g.level = level;
        g.style = settings.style;
        g.stats = replaySolution(level, solved.solution);
        g.solve = std::move(solved);
        if (!best || g.figures.difficulty() > best->figures.difficulty()) best = std::move(g);
    }
    if (best) {
        attempt.rejection = Rejection::None;
        attempt.level = std::move(best);
    }
    return attempt;
}

bool greedySolves(const TextLevel& level) {
    Room room(level.height, level.width);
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
        const auto area = reachFrom(room, box, man);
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
                const auto next = reachFrom(room, box, b);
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

}  // namespace tarrik

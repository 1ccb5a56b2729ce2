#include "solver/Solver.h"

#include "solver/Assignment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarrik {

namespace {

// Squares the man can reach are numbered row-major, so the lowest number he
// can reach is the top-left one. A level with more reachable squares than
// this is refused rather than searched.
constexpr int MAX_SQUARES = 256;
constexpr int MAX_BOXES = MAX_ASSIGNMENT;
constexpr int UNREACHABLE = 1 << 20;

using Bits = std::array<std::uint64_t, MAX_SQUARES / 64>;
inline bool has(const Bits& b, int i) { return (b[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u; }
inline void put(Bits& b, int i) { b[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63); }
inline void drop(Bits& b, int i) { b[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }

// Seconds on the wall clock, or the searching thread's processor time.
double secondsNow(bool cpuTime) {
    if (cpuTime) {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Directions are searched by their index; d ^ 1 is the opposite.
constexpr Direction directionAt(int d) { return static_cast<Direction>(d); }

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The level reduced to the squares the man can ever stand on or push to.
struct Maze {
    int squares = 0;
    std::vector<std::array<int, 4>> next;  // -1 where a wall is
    Bits goals{};
    Bits boxes{};
    int boxCount = 0;
    int man = 0;
    std::vector<int> goalList;
    std::vector<std::uint8_t> dead;            // no goal can be reached from here
    std::vector<std::vector<int>> goalDistance;  // [goal][square]: pushes ignoring other boxes
    // side[u * squares + x]: with square u blocked, which part of the level
    // square x lies in, named by the direction from u of the first
    // neighbour of u in that part (0..3); NO_SIDE for x == u.
    std::vector<std::uint8_t> side;
    // [goal][u * 4 + side]: pushes that bring a box from u to the goal with
    // the man starting on that side of it, other boxes ignored. Stronger
    // than goalDistance where the man cannot get round a box.
    std::vector<std::vector<int>> sideDistance;
    std::vector<int> squareOfCell;  // level cell -> square, -1 outside the man's area
    std::string error;
};

constexpr std::uint8_t NO_SIDE = 0xff;

void findSides(Maze& m) {
    const auto n = static_cast<std::size_t>(m.squares);
    m.side.assign(n * n, NO_SIDE);
    std::vector<int> queue;
    for (int u = 0; u < m.squares; ++u) {
        std::uint8_t* part = &m.side[static_cast<std::size_t>(u) * n];
        for (int d = 0; d < 4; ++d) {
            const int first = m.next[static_cast<std::size_t>(u)][static_cast<std::size_t>(d)];
            if (first < 0 || part[first] != NO_SIDE) continue;
            part[first] = static_cast<std::uint8_t>(d);
            queue.assign(1, first);
            for (std::size_t qi = 0; qi < queue.size(); ++qi) {
                for (int y : m.next[static_cast<std::size_t>(queue[qi])]) {
                    if (y < 0 || y == u || part[y] != NO_SIDE) continue;
                    part[y] = static_cast<std::uint8_t>(d);
                    queue.push_back(y);
                }
            }
        }
    }
}

// Backwards from the goal over (box square, man's side) states: a push in
// direction d from u to t needs the man on the square before u, in its side
// of u, and leaves him on u, in that side of t.
std::vector<int> sideDistances(const Maze& m, int goal) {
    const auto n = static_cast<std::size_t>(m.squares);
    std::vector<int> dist(n * 4, UNREACHABLE);
    std::vector<int> queue;
    for (int d = 0; d < 4; ++d) {
        const int y = m.next[static_cast<std::size_t>(goal)][static_cast<std::size_t>(d)];
        if (y < 0 || m.side[static_cast<std::size_t>(goal) * n + static_cast<std::size_t>(y)] != d) continue;
        dist[static_cast<std::size_t>(goal * 4 + d)] = 0;
        queue.push_back(goal * 4 + d);
    }
    for (std::size_t qi = 0; qi < queue.size(); ++qi) {
        const int t = queue[qi] / 4, sideOfT = queue[qi] % 4;
        for (int d = 0; d < 4; ++d) {
            const int u = m.next[static_cast<std::size_t>(t)][static_cast<std::size_t>(d ^ 1)];
            if (u < 0 || m.side[static_cast<std::size_t>(t) * n + static_cast<std::size_t>(u)] != sideOfT) continue;
            const int behind = m.next[static_cast<std::size_t>(u)][static_cast<std::size_t>(d ^ 1)];
            if (behind < 0) continue;
            const int from = u * 4 + m.side[static_cast<std::size_t>(u) * n + static_cast<std::size_t>(behind)];
            if (dist[static_cast<std::size_t>(from)] != UNREACHABLE) continue;
            dist[static_cast<std::size_t>(from)] = dist[static_cast<std::size_t>(queue[qi])] + 1;
            queue.push_back(from);
        }
    }
    return dist;
}

Maze buildMaze(const TextLevel& level) {
    Maze m;
    const int h = level.height, w = level.width;
    auto wallAt = [&](int r, int c) { return r < 0 || c < 0 || r >= h || c >= w || level.at(r, c) == '#'; };
    int men = 0, manCell = -1;
    for (int i = 0; i < h * w; ++i) {
        const char ch = level.cells[static_cast<std::size_t>(i)];
        if (ch == '@' || ch == '+') {
            ++men;
            manCell = i;
        }
    }
    if (men != 1) {
        m.error = men == 0 ? "the level has no man" : "the level has more than one man";
        return m;
    }
    std::vector<int> index(static_cast<std::size_t>(h * w), -1);
    std::vector<int> todo{manCell};
    index[static_cast<std::size_t>(manCell)] = 0;
    while (!todo.empty()) {
        const int cell = todo.back();
        todo.pop_back();
        for (int d = 0; d < 4; ++d) {
            const int r = cell / w + dRowOf(directionAt(d)), c = cell % w + dColOf(directionAt(d));
            if (wallAt(r, c) || index[static_cast<std::size_t>(r * w + c)] >= 0) continue;
            index[static_cast<std::size_t>(r * w + c)] = 0;
            todo.push_back(r * w + c);
        }
    }
    int goalCount = 0;
    std::vector<int> cellOf;
    for (int i = 0; i < h * w; ++i) {
        const char ch = level.cells[static_cast<std::size_t>(i)];
        const bool box = ch == '$' || ch == '*';
        const bool goal = ch == '.' || ch == '*' || ch == '+';
        if (index[static_cast<std::size_t>(i)] < 0) {
            if ((box || goal) && ch != '*') {
                m.error = "a box or goal lies outside the man's area";
                return m;
            }
            continue;
        }
        if (static_cast<int>(cellOf.size()) >= MAX_SQUARES) {
            m.error = "the level has more than " + std::to_string(MAX_SQUARES) + " open squares";
            return m;
        }
        const int s = static_cast<int>(cellOf.size());
        index[static_cast<std::size_t>(i)] = s;
        cellOf.push_back(i);
        if (box) {
            put(m.boxes, s);
            ++m.boxCount;
        }
        if (goal) {
            put(m.goals, s);
            m.goalList.push_back(s);
            ++goalCount;
        }
        if (i == manCell) m.man = s;
    }
    if (m.boxCount != goalCount) {
        m.error = "the level has " + std::to_string(m.boxCount) + " boxes but " + std::to_string(goalCount) + " goals";
        return m;
    }
    if (m.boxCount > MAX_BOXES) {
        m.error = "the level has more than " + std::to_string(MAX_BOXES) + " boxes";
        return m;
    }
    m.squares = static_cast<int>(cellOf.size());
    m.squareOfCell = index;
    m.next.resize(static_cast<std::size_t>(m.squares));
    for (int s = 0; s < m.squares; ++s) {
        const int cell = cellOf[static_cast<std::size_t>(s)];
        for (int d = 0; d < 4; ++d) {
            const int r = cell / w + dRowOf(directionAt(d)), c = cell % w + dColOf(directionAt(d));
            m.next[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] =
                wallAt(r, c) ? -1 : index[static_cast<std::size_t>(r * w + c)];
        }
    }
    // Distances by pulling each goal's box backwards: a pull from x to y
    // needs the man on y and room for him to step back beyond it.
    m.dead.assign(static_cast<std::size_t>(m.squares), 1);
    for (int g : m.goalList) {
        std::vector<int> dist(static_cast<std::size_t>(m.squares), UNREACHABLE);
        std::vector<int> queue{g};
        dist[static_cast<std::size_t>(g)] = 0;
        for (std::size_t qi = 0; qi < queue.size(); ++qi) {
            const int x = queue[qi];
            for (int d = 0; d < 4; ++d) {
                const int y = m.next[static_cast<std::size_t>(x)][static_cast<std::size_t>(d)];
                if (y < 0) continue;
                const int z = m.next[static_cast<std::size_t>(y)][static_cast<std::size_t>(d)];
                if (z < 0 || dist[static_cast<std::size_t>(y)] != UNREACHABLE) continue;
                dist[static_cast<std::size_t>(y)] = dist[static_cast<std::size_t>(x)] + 1;
                queue.push_back(y);
            }
        }
        for (int s = 0; s < m.squares; ++s) {
            if (dist[static_cast<std::size_t>(s)] != UNREACHABLE) m.dead[static_cast<std::size_t>(s)] = 0;
        }
        m.goalDistance.push_back(std::move(dist));
    }
    findSides(m);
    for (int g : m.goalList) m.sideDistance.push_back(sideDistances(m, g));
    return m;
}

// Minimum-cost perfect matching of boxes to goals (Hungarian method). With
// `man` < 0 each pair costs the box's push distance to that goal with the
// other boxes ignored: the plain bound, every box going its own shortest
// way. Otherwise the distance also counts the man's way round the box from
// the side he is on (his area cannot be cut by the other boxes on a side
// they are not). One push changes one box's distance by at most one and
// leaves the side of every other box alone, so the bound never drops by
// more than one per push and A* needs no reopening.
// Returns NO_BOUND when some box can reach no goal left to it.
constexpr std::uint16_t NO_BOUND = 0xffff;

int boxMatching(const Maze& m, const std::vector<int>& boxes, int man, std::vector<int>& cost,
                int* goalOfBox = nullptr) {
    const int n = static_cast<int>(boxes.size());
    const auto squares = static_cast<std::size_t>(m.squares);
    cost.resize(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i) {
        const int s = boxes[static_cast<std::size_t>(i)];
        const int state = man < 0 ? 0 : s * 4 + m.side[static_cast<std::size_t>(s) * squares + static_cast<std::size_t>(man)];
        for (int j = 0; j < n; ++j) {
            const int d = man < 0 ? m.goalDistance[static_cast<std::size_t>(j)][static_cast<std::size_t>(s)]
                                  : m.sideDistance[static_cast<std::size_t>(j)][static_cast<std::size_t>(state)];
            cost[static_cast<std::size_t>(i * n + j)] = d >= UNREACHABLE ? NO_PAIR : d;
        }
    }
    const int total = minCostAssignment(cost.data(), n, goalOfBox);
    return total < 0 ? NO_BOUND : std::min(total, NO_BOUND - 1);
}

// The side-aware distance of a box on square `box` to goal number `goal`,
// the man standing at `man`.
int sideDistance(const Maze& m, int goal, int box, int man) {
    const auto squares = static_cast<std::size_t>(m.squares);
    const int state = box * 4 + m.side[static_cast<std::size_t>(box) * squares + static_cast<std::size_t>(man)];
    return m.sideDistance[static_cast<std::size_t>(goal)][static_cast<std::size_t>(state)];
}

struct Node {
    Bits boxes;
    std::uint64_t hash;
    std::uint32_t parent;
    std::uint32_t moves;
    std::uint16_t pushes;
    std::uint16_t bound;
    std::uint8_t man;   // where the man stands after the push that made this node
    std::uint8_t norm;  // top-left square the man can reach
    std::uint8_t from;  // the pushed box's square before the push
    std::uint8_t dir;
    std::uint8_t closed;
    // Only when any solution will do, where one node is a run of pushes of
    // one box: the square it ends on, the features of the position and the
    // runs on its way that no feature advised.
    std::uint8_t to;
    std::uint8_t packed;
    std::uint8_t outOfPlan;
    std::uint8_t regions;
    // 1 + k when the run is followed by the pushes that take the box from
    // the goal room's entrance to the room's goal number k; 0 when not.
    std::uint8_t roomGoal;
    std::uint16_t weight;
};

enum class CorralRule {
    AllPushes,  // every push of the position is tried
    Only,       // only the pushes left in Search::pushes_ need trying
    Dead,       // no push can ever finish the position
};

class Search {
public:
    // `rooms`: when any solution will do, boxes go into a goal room only in
    // the room's packing order, each straight from its entrance to its goal.
    Search(const Maze& maze, const SolverLimits& limits, SearchGoal goal, bool rooms)
        : m_(maze), limits_(limits), goal_(goal) {
        std::uint64_t seed = 0x7a11c0de5eedull;
        for (int i = 0; i < MAX_SQUARES; ++i) {
            boxKey_[static_cast<std::size_t>(i)] = splitMix(seed);
            manKey_[static_cast<std::size_t>(i)] = splitMix(seed);
        }
        const auto n = static_cast<std::size_t>(m_.squares);
        seen_.assign(n, 0);
        dist_.assign(n, 0);
        queue_.resize(n);
        pathFrom_.assign(n, -1);
        barrierMark_.assign(n, 0);
        rowOf_.assign(n, -1);
        goalOfRow_.assign(static_cast<std::size_t>(m_.boxCount), 0);
        if (goal_ == SearchGoal::AnySolution) {
            runMark_.assign(n * 4, 0);
            partStamp_.assign(n, 0);
            partCount_.assign(n, 0);
            partOf_.assign(n * n, 0);
            patternsAt_.resize(n);
            escaped_.assign(1024, 0);
            nearest_.assign(n * 4, UNREACHABLE);
            for (const auto& dist : m_.sideDistance) {
                for (std::size_t state = 0; state < n * 4; ++state) nearest_[state] = std::min(nearest_[state], dist[state]);
            }
            findPackingOrder();
            if (rooms) findGoalRoom();
        }
    }

    SolveResult run();
    // Whether the goal room's packing order left out a move the search
    // would otherwise have tried: a search that then finds no solution has
    // not proved there is none.
    bool cutByRoom() const { return roomCut_; }

private:
    // Breadth-first walk of the man from `start` around `boxes`; fills dist_
    // for the squares marked with the returned stamp and queue_[0..count).
    std::uint32_t walk(int start, const Bits& boxes, int& count);
    int topLeft(int start, const Bits& boxes);
    int matchingBound(const Bits& boxes, int man);
    // Each box's way to its nearest goal, summed; NO_BOUND when a box has none.
    int nearestGoals(const Bits& boxes, int man) const;
    CorralRule corralRule(const Bits& boxes, std::uint32_t reached);
    bool frozen(int s, const Bits& boxes, Bits& fixed, std::vector<int>& group);
    bool freezeDeadlock(int s, const Bits& boxes);
    std::uint32_t find(const Bits& boxes, int norm, std::uint64_t hash) const;
    // False, with nothing changed, when growing the table would break the
    // memory budget.
    bool insert(std::uint32_t idx);
    bool pushOpen(const Node& n, std::uint32_t idx);
    // Whether the search may take `more` bytes beside what it holds.
    bool roomFor(std::size_t more) const;
    std::string lurd(std::uint32_t goalNode);

    // Open list order: smallest f, then most pushes (deepest first finds the
    // goal sooner), then fewest moves.
    struct Entry {
        std::uint64_t key;
        std::uint32_t idx;
        bool operator>(const Entry& o) const { return key > o.key || (key == o.key && idx > o.idx); }
    };
    static std::uint64_t keyOf(const Node& n) {
        return (static_cast<std::uint64_t>(n.pushes + n.bound) << 48) |
               (static_cast<std::uint64_t>(0xffffu - n.pushes) << 32) | n.moves;
    }
    // When any solution will do, a cell's positions are taken by their
    // weight, the moves on their way that no feature advised, then by
    // their bound.
    static std::uint64_t anyKeyOf(const Node& n) {
        return (static_cast<std::uint64_t>(n.weight) << 48) | (static_cast<std::uint64_t>(n.bound) << 32) | n.pushes;
    }
    static std::uint32_t cellOf(const Node& n) {
        return static_cast<std::uint32_t>(n.packed) << 16 | static_cast<std::uint32_t>(n.outOfPlan) << 8 | n.regions;
    }
    // The goals filled in the packing order's layers, counted up to the
    // first layer not yet full (packed), and the boxes standing on goals of
    // the layers after it (out of plan): those were filled too soon and
    // may bar the way to the goals the order fills first.
    void packing(const Bits& boxes, Node& n) const;
    // The parts the free squares fall into, boxes counting as walls, other
    // than the part walk() has just marked with `stamp`.
    int otherRegions(const Bits& boxes, std::uint32_t stamp);
    void findPackingOrder();

    // The goal room: the squares (its entrance left out) that every goal
    // lies in and that the man and the boxes can only enter through one
    // square, the entrance. Its goals are filled in an order found
    // backwards from the full room: the man takes the boxes out one by
    // one through the entrance, each the one with the shortest way out;
    // the last out goes in first. Each box then goes from the entrance
    // to its goal by the reverse of the pulls that took it out, which the
    // goals filled before it leave free, and no other run enters the
    // room. entrance_ is -1 when the level has no such room.
    int entrance_ = -1;
    Bits room_{};
    std::vector<int> roomOrder_;
    std::vector<Bits> roomFilled_;                     // [k]: the first k goals of the order
    std::vector<std::vector<std::uint8_t>> roomPath_;  // [k]: the push directions from the entrance to goal k
    bool roomCut_ = false;
    void findGoalRoom();
    // The pulls that take the box on `box` out of the room onto the entrance
    // with the man beyond it, `boxes` (holding it) standing still, as push
    // directions from the entrance back to `box`; empty when there are none.
    std::vector<std::uint8_t> wayOut(const Bits& boxes, int box);
    // k when the boxes in the room stand on exactly the first k goals of
    // its order and some goal is still empty; -1 otherwise.
    int roomStep(const Bits& boxes) const;
    enum class Expansion;
    // The box on the entrance pushed on to the room's goal number `step`,
    // the man at `man`, after a run of `runPushes` pushes from `from` (none
    // when `runDir` is 4); nothing when the man cannot get behind the box.
    Expansion packIntoRoom(const Node& cur, std::uint32_t idx, const Bits& boxes, int man, int step, int from,
                           int runDir, int runPushes);
    // Stores a child whose boxes, man, run and hash are set; sets the rest.
    Expansion store(const Node& cur, std::uint32_t idx, Node& child);

    const Maze& m_;
    SolverLimits limits_;
    SearchGoal goal_;
    // Goals in layers, in the order they may be filled: a layer's goals in
    // any order, but all of them before any of the next.
    std::vector<std::vector<int>> packingLayers_;
    std::array<std::uint64_t, MAX_SQUARES> boxKey_{};
    std::array<std::uint64_t, MAX_SQUARES> manKey_{};
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> table_;  // node index + 1; 0 is an empty slot
    std::vector<Entry> open_;           // a heap, smallest first
    // When any solution will do: a heap for each cell of features (packing,
    // parts of the floor), taken in turn, so that no one plateau holds the
    // search; cellBytes_ counts what they hold.
    std::map<std::uint32_t, std::vector<Entry>> cells_;
    static constexpr std::size_t CELL_BYTES = 64;  // a cell's own node in the map
    std::uint32_t cursor_ = 0;
    std::size_t cellBytes_ = 0;
    bool popOpen(Entry& top);

    // Pushes of one box alone, the others standing still: every square and
    // direction of its last push it can reach, breadth first from the
    // pushes whose directions are set in `firstDirs`, leaving out runs that
    // freeze it off a goal. runs_ holds them.
    struct Run {
        int square;
        int dir;
        int parent;  // index in runs_, -1 for a first push
        int pushes;
        int norm = 0;     // the top-left square the man can reach after it
        int regions = 0;  // the parts the floor falls into after it
    };
    void boxRuns(const Bits& boxes, int box, unsigned firstDirs);
    enum class Expansion { Done, OutOfRoom, Goal };
    // The children of `cur` when any solution will do: one for each run of
    // each box the corral rule leaves.
    Expansion expandRuns(const Node& cur, std::uint32_t idx);
    // The man's walk to the push of `box` in direction `dir` and the push,
    // onto `out`; `boxes` and `man` follow.
    void appendPush(std::string& out, Bits& boxes, int& man, int box, int dir);
    void appendRun(std::string& out, Bits& boxes, int& man, const Node& n);
    std::vector<Run> runs_;
    std::vector<std::uint32_t> runMark_;  // [square * 4 + direction]: runStamp_ when reached
    std::uint32_t runStamp_ = 0;
    // With the run's box on square t and the other boxes still:
    // partOf_[t * squares + x] names the part of the floor square x lies in
    // by its lowest square (the top-left square a man there can reach), and
    // partCount_[t] counts the parts, or is 0 when the box is frozen off a
    // goal there. Made once a boxRuns() call for each square the box
    // reaches (partStamp_[t] == runStamp_), whichever way it came.
    std::vector<std::uint32_t> partStamp_;
    std::vector<int> partCount_;
    std::vector<std::uint16_t> partOf_;
    const std::uint16_t* floorParts(const Bits& boxes, int t);

    // Deadlocks learned as the search goes. The boxes round a corral (an
    // area the man cannot reach) are searched alone, every other box taken
    // away: that only gives the man and those boxes more room, so when
    // even then they can never all stand on goals, no position with boxes
    // on those squares and the man in the same area can be solved. Such a
    // set is kept as a pattern and every later position is checked against
    // the patterns holding its pushed box.
    struct Pattern {
        Bits boxes;
        Bits manArea;  // the man's area with only those boxes on the floor
    };
    std::vector<Pattern> patterns_;
    std::vector<std::vector<std::uint32_t>> patternsAt_;  // [square]: patterns with a box there
    std::size_t patternBytes_ = 0;  // the patterns and their index
    // Box sets (with the man's top-left square) a small search found a way
    // out of; hashed, since a collision only skips a test.
    std::vector<std::uint64_t> escaped_;
    std::size_t escapedCount_ = 0;
    bool matchesPattern(const Bits& boxes, int box, int man) const;
    // Whether the boxes of boxList_ can each be given a goal of their own
    // that it can reach, the man at `man` (augmenting paths).
    bool everyBoxHasAGoal(int man);
    std::vector<int> boxOfGoal_;
    std::vector<std::uint32_t> goalMark_;
    std::uint32_t goalStamp_ = 0;
    bool findGoalFor(int box, int man);
    // Whether a corral of the position (man's reach marked `reached`) holds
    // a set of boxes that can never all reach goals; learns it if so.
    bool corralDeadlock(const Bits& boxes, int man, std::uint32_t reached);
    // The small search: true when `set` proved stuck within its budget.
    bool setIsStuck(const Bits& set, int man, const Bits& corral, std::size_t budget = STUCK_SEARCH_STATES);
    // Whether the boxes gathered round the box on `box` (touching it or
    // each other, sides or corners) can never all reach goals, the man at
    // `man`; learns them if so.
    bool clusterDeadlock(const Bits& boxes, int box, int man);
    static constexpr std::size_t CLUSTER_SEARCH_STATES = 100;
    struct SubState {
        Bits boxes;
        int norm;
        int estimate;
    };
    std::vector<SubState> subStates_;
    std::vector<std::uint32_t> subTable_;
    std::vector<std::pair<int, std::uint32_t>> subOpen_;
    std::vector<std::pair<Bits, Bits>> corralSets_;
    std::vector<std::pair<int, int>> subPushes_;
    static constexpr int MAX_STUCK_SET = 8;
    static constexpr std::size_t STUCK_SEARCH_STATES = 400;
    std::uint32_t goalNode_ = 0;
    std::vector<int> nearest_;  // [square * 4 + side]: pushes to the nearest goal, other boxes ignored
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    std::vector<int> dist_;
    std::vector<int> queue_;
    std::vector<int> pathFrom_;
    std::vector<int> cost_;
    std::vector<int> boxList_;
    std::vector<int> rowOf_;      // row of each box square in the expanded position's matching
    std::vector<int> goalOfRow_;  // goal matched to each row
    std::vector<int> group_;
    std::vector<int> reach_;
    std::vector<int> steps_;
    std::vector<std::pair<int, int>> pushes_;  // (box square, direction) to try from this node
    std::vector<int> corral_;                  // corral number of each square, -1 for none
    std::vector<int> corralSquares_;
    std::vector<int> barrier_;
    std::vector<std::uint32_t> barrierMark_;
    std::uint32_t barrierStamp_ = 0;
    std::vector<std::pair<int, int>> corralPushes_;
};

std::uint32_t Search::walk(int start, const Bits& boxes, int& count) {
    const std::uint32_t stamp = ++stamp_;
    count = 0;
    queue_[static_cast<std::size_t>(count++)] = start;
    seen_[static_cast<std::size_t>(start)] = stamp;
    dist_[static_cast<std::size_t>(start)] = 0;
    for (int qi = 0; qi < count; ++qi) {
        const int x = queue_[static_cast<std::size_t>(qi)];
        for (int d = 0; d < 4; ++d) {
            const int y = m_.next[static_cast<std::size_t>(x)][static_cast<std::size_t>(d)];
            if (y < 0 || seen_[static_cast<std::size_t>(y)] == stamp || has(boxes, y)) continue;
            seen_[static_cast<std::size_t>(y)] = stamp;
            dist_[static_cast<std::size_t>(y)] = dist_[static_cast<std::size_t>(x)] + 1;
            pathFrom_[static_cast<std::size_t>(y)] = d;
            queue_[static_cast<std::size_t>(count++)] = y;
        }
    }
    return stamp;
}

int Search::topLeft(int start, const Bits& boxes) {
    int count = 0;
    walk(start, boxes, count);
    int best = start;
    for (int i = 0; i < count; ++i) best = std::min(best, queue_[static_cast<std::size_t>(i)]);
    return best;
}

int Search::nearestGoals(const Bits& boxes, int man) const {
    const auto squares = static_cast<std::size_t>(m_.squares);
    int total = 0;
    for (std::size_t w = 0; w < boxes.size(); ++w) {
        for (std::uint64_t bits = boxes[w]; bits != 0; bits &= bits - 1) {
            const auto s = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const int d = nearest_[s * 4 + m_.side[s * squares + static_cast<std::size_t>(man)]];
            if (d >= UNREACHABLE) return NO_BOUND;
            total += d;
        }
    }
    return std::min(total, NO_BOUND - 1);
}

int Search::matchingBound(const Bits& boxes, int man) {
    boxList_.clear();
    for (int sq = 0; sq < m_.squares; ++sq) {
        if (has(boxes, sq)) boxList_.push_back(sq);
    }
    return boxMatching(m_, boxList_, man, cost_);
}

// Corral pruning. A corral is an area of free squares the man cannot reach;
// its barrier is the boxes next to it. Some barrier box must be pushed
// before anything changes in or round the corral, so while the barrier
// stays, pushes elsewhere leave the corral as it is. When every possible
// push of every barrier box goes into the corral, now or at any time before
// the barrier changes (pushes the other way are barred for good by walls,
// dead squares or other barrier boxes), and the man can make each of those
// pushes now, then a shortest solution that first pushes elsewhere can be
// reordered to push into the corral first without adding a push: the
// earlier pushes never touch the corral, and the man only gains room. So
// when such a corral still has work in it (a box off a goal on its barrier
// or an empty goal inside), only its pushes are tried; with none possible,
// the position is dead. Of several such corrals the one with the fewest
// pushes is taken.
CorralRule Search::corralRule(const Bits& boxes, std::uint32_t reached) {
    const auto at = [](auto& v, int i) -> auto& { return v[static_cast<std::size_t>(i)]; };
    corral_.assign(static_cast<std::size_t>(m_.squares), -1);
    int corrals = 0;
    bool found = false;
    for (int s0 = 0; s0 < m_.squares; ++s0) {
        if (at(seen_, s0) == reached || has(boxes, s0) || at(corral_, s0) >= 0) continue;
        const int k = corrals++;
        corralSquares_.assign(1, s0);
        at(corral_, s0) = k;
        for (std::size_t qi = 0; qi < corralSquares_.size(); ++qi) {
            for (int y : at(m_.next, corralSquares_[qi])) {
                if (y < 0 || has(boxes, y) || at(corral_, y) >= 0) continue;
                at(corral_, y) = k;
                corralSquares_.push_back(y);
            }
        }
        const std::uint32_t mark = ++barrierStamp_;
        barrier_.clear();
        bool work = false;
        for (int x : corralSquares_) {
            work = work || has(m_.goals, x);
            for (int y : at(m_.next, x)) {
                if (y < 0 || !has(boxes, y) || at(barrierMark_, y) == mark) continue;
                at(barrierMark_, y) = mark;
                barrier_.push_back(y);
                work = work || !has(m_.goals, y);
            }
        }
        if (!work) continue;
        corralPushes_.clear();
        bool pi = true;
        for (std::size_t bi = 0; bi < barrier_.size() && pi; ++bi) {
            const int b = barrier_[bi];
            for (int d = 0; d < 4 && pi; ++d) {
                const int man = at(m_.next, b)[static_cast<std::size_t>(d ^ 1)];
                const int t = at(m_.next, b)[static_cast<std::size_t>(d)];
                if (man < 0 || t < 0) continue;
                const bool now = at(seen_, man) == reached;
                // Squares the man cannot get to before the barrier changes.
                if (has(boxes, man) ? at(barrierMark_, man) == mark : at(corral_, man) == k) continue;
                if (has(boxes, t)) {
                    pi = at(barrierMark_, t) == mark;
                } else if (at(m_.dead, t)) {
                    continue;
                } else if (at(corral_, t) == k && now) {
                    corralPushes_.emplace_back(b, d);
                } else {
                    pi = false;
                }
            }
        }
        if (!pi) continue;
        if (corralPushes_.empty()) return CorralRule::Dead;
        if (!found || corralPushes_.size() < pushes_.size()) pushes_ = corralPushes_;
        found = true;
    }
    return found ? CorralRule::Only : CorralRule::AllPushes;
}

// A box is frozen when it can move along neither axis: on each axis a wall
// (or a frozen box) stands on one side, or both sides are dead squares.
// While its neighbours are examined the box itself counts as a wall; `group`
// collects the boxes whose frozenness the answer rests on.
bool Search::frozen(int s, const Bits& boxes, Bits& fixed, std::vector<int>& group) {
    put(fixed, s);
    const std::size_t mark = group.size();
    bool blocked = true;
    for (int axis = 0; axis < 2 && blocked; ++axis) {
        const int a = m_.next[static_cast<std::size_t>(s)][static_cast<std::size_t>(2 * axis)];
        const int b = m_.next[static_cast<std::size_t>(s)][static_cast<std::size_t>(2 * axis + 1)];
        if (a < 0 || b < 0 || has(fixed, a) || has(fixed, b)) continue;
        if (m_.dead[static_cast<std::size_t>(a)] && m_.dead[static_cast<std::size_t>(b)]) continue;
        if (has(boxes, a) && frozen(a, boxes, fixed, group)) continue;
        if (has(boxes, b) && frozen(b, boxes, fixed, group)) continue;
        blocked = false;
    }
    drop(fixed, s);
    if (blocked) {
        group.push_back(s);
    } else {
        group.resize(mark);
    }
    return blocked;
}

bool Search::freezeDeadlock(int s, const Bits& boxes) {
    Bits fixed{};
    group_.clear();
    if (!frozen(s, boxes, fixed, group_)) return false;
    return std::any_of(group_.begin(), group_.end(), [&](int b) { return !has(m_.goals, b); });
}

void Search::packing(const Bits& boxes, Node& n) const {
    int packed = 0;
    int outOfPlan = 0;
    bool full = true;
    for (const std::vector<int>& layer : packingLayers_) {
        const auto filled = std::count_if(layer.begin(), layer.end(), [&](int g) { return has(boxes, g); });
        (full ? packed : outOfPlan) += static_cast<int>(filled);
        full = full && filled == static_cast<std::ptrdiff_t>(layer.size());
    }
    n.packed = static_cast<std::uint8_t>(packed);
    n.outOfPlan = static_cast<std::uint8_t>(std::min(outOfPlan, 255));
}

int Search::otherRegions(const Bits& boxes, std::uint32_t stamp) {
    int parts = 0;
    for (int s0 = 0; s0 < m_.squares; ++s0) {
        if (has(boxes, s0) || seen_[static_cast<std::size_t>(s0)] == stamp) continue;
        ++parts;
        int count = 0;
        queue_[static_cast<std::size_t>(count++)] = s0;
        seen_[static_cast<std::size_t>(s0)] = stamp;
        for (int qi = 0; qi < count; ++qi) {
            for (int y : m_.next[static_cast<std::size_t>(queue_[static_cast<std::size_t>(qi)])]) {
                if (y < 0 || has(boxes, y) || seen_[static_cast<std::size_t>(y)] == stamp) continue;
                seen_[static_cast<std::size_t>(y)] = stamp;
                queue_[static_cast<std::size_t>(count++)] = y;
            }
        }
    }
    return parts;
}

// The packing order, found backwards: from every goal filled, the man takes
// out all the boxes he can pull off the goals as things stand, and again,
// layer by layer; the last layer out is the first to go in. Boxes he
// cannot get out are left out of the order.
void Search::findPackingOrder() {
    Bits boxes = m_.goals;
    int man = m_.man;
    // Pulls to each (box, man) pair, marked with the number of the search.
    std::vector<std::uint32_t> mark(static_cast<std::size_t>(m_.squares * m_.squares), 0);
    std::uint32_t search = 0;
    std::vector<std::pair<int, int>> queue;
    for (;;) {
        if (has(boxes, man)) {
            for (int s = 0; s < m_.squares; ++s) {
                if (!has(boxes, s)) {
                    man = s;
                    break;
                }
            }
        }
        int count = 0;
        const std::uint32_t reached = walk(man, boxes, count);
        const std::vector<std::uint32_t> reach(seen_);
        std::vector<int> layer;
        for (int b : m_.goalList) {
            if (!has(boxes, b)) continue;
            // Pulls of this box alone over (box, man) pairs, until it stands off the goals.
            Bits others = boxes;
            drop(others, b);
            queue.clear();
            ++search;
            for (int d = 0; d < 4; ++d) {
                const int q = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d)];
                if (q >= 0 && reach[static_cast<std::size_t>(q)] == reached) {
                    queue.emplace_back(b, q);
                    mark[static_cast<std::size_t>(b * m_.squares + q)] = search;
                }
            }
            for (std::size_t qi = 0; qi < queue.size(); ++qi) {
                const auto [x, m] = queue[qi];
                if (!has(m_.goals, x)) {
                    layer.push_back(b);
                    break;
                }
                Bits all = others;
                put(all, x);
                int c = 0;
                const std::uint32_t manArea = walk(m, all, c);
                for (int d = 0; d < 4; ++d) {
                    const int y = m_.next[static_cast<std::size_t>(x)][static_cast<std::size_t>(d)];
                    if (y < 0 || seen_[static_cast<std::size_t>(y)] != manArea) continue;
                    const int z = m_.next[static_cast<std::size_t>(y)][static_cast<std::size_t>(d)];
                    if (z < 0 || has(all, z)) continue;
                    const auto pair = static_cast<std::size_t>(y * m_.squares + z);
                    if (mark[pair] == search) continue;
                    mark[pair] = search;
                    queue.emplace_back(y, z);
                }
            }
        }
        if (layer.empty()) break;
        for (int b : layer) drop(boxes, b);
        packingLayers_.push_back(std::move(layer));
    }
    std::reverse(packingLayers_.begin(), packingLayers_.end());
}

void Search::findGoalRoom() {
    if (m_.goalList.empty()) return;
    const auto n = static_cast<std::size_t>(m_.squares);
    std::vector<int> part(n);
    std::vector<int> flood;
    std::size_t smallest = n;
    for (int e = 0; e < m_.squares; ++e) {
        if (has(m_.goals, e)) continue;
        std::fill(part.begin(), part.end(), -1);
        int parts = 0;
        for (int s0 = 0; s0 < m_.squares; ++s0) {
            if (s0 == e || part[static_cast<std::size_t>(s0)] >= 0) continue;
            part[static_cast<std::size_t>(s0)] = parts;
            flood.assign(1, s0);
            for (std::size_t qi = 0; qi < flood.size(); ++qi) {
                for (int y : m_.next[static_cast<std::size_t>(flood[qi])]) {
                    if (y < 0 || y == e || part[static_cast<std::size_t>(y)] >= 0) continue;
                    part[static_cast<std::size_t>(y)] = parts;
                    flood.push_back(y);
                }
            }
            ++parts;
        }
        if (parts < 2) continue;
        const int mine = part[static_cast<std::size_t>(m_.goalList[0])];
        bool fits = true;
        std::size_t size = 0;
        Bits room{};
        for (int s = 0; s < m_.squares && fits; ++s) {
            if (part[static_cast<std::size_t>(s)] != mine) {
                fits = !has(m_.goals, s);
                continue;
            }
            ++size;
            put(room, s);
            fits = !has(m_.boxes, s) || has(m_.goals, s);
        }
        if (!fits || size >= smallest) continue;
        smallest = size;
        entrance_ = e;
        room_ = room;
    }
    if (entrance_ < 0) return;
    Bits full = m_.goals;
    std::vector<int> out;
    std::vector<std::vector<std::uint8_t>> paths;
    for (std::size_t left = m_.goalList.size(); left > 0; --left) {
        int best = -1;
        std::vector<std::uint8_t> bestPath;
        for (int g : m_.goalList) {
            if (!has(full, g)) continue;
            std::vector<std::uint8_t> path = wayOut(full, g);
            if (!path.empty() && (best < 0 || path.size() < bestPath.size())) {
                best = g;
                bestPath = std::move(path);
            }
        }
        if (best < 0) {
            entrance_ = -1;  // the full room cannot be emptied: no order to keep to
            return;
        }
        drop(full, best);
        out.push_back(best);
        paths.push_back(std::move(bestPath));
    }
    roomOrder_.assign(out.rbegin(), out.rend());
    roomPath_.assign(paths.rbegin(), paths.rend());
    Bits filled{};
    packingLayers_.clear();
    for (int g : roomOrder_) {
        roomFilled_.push_back(filled);
        put(filled, g);
        // The packing feature counts the same order.
        packingLayers_.push_back({g});
    }
}

std::vector<std::uint8_t> Search::wayOut(const Bits& boxes, int box) {
    const auto n = static_cast<std::size_t>(m_.squares);
    // Over (box square, man square) pairs, the man beside the box after a pull.
    struct Pull {
        int box;
        int man;
        int parent;
        int dir;
    };
    std::vector<Pull> pulls;
    std::vector<std::uint8_t> seenPair(n * n, 0);
    Bits others = boxes;
    drop(others, box);
    pulls.push_back({box, entrance_, -1, -1});
    for (std::size_t qi = 0; qi < pulls.size(); ++qi) {
        const Pull p = pulls[qi];
        Bits all = others;
        put(all, p.box);
        int count = 0;
        const std::uint32_t reached = walk(p.man, all, count);
        for (int d = 0; d < 4; ++d) {
            const int y = m_.next[static_cast<std::size_t>(p.box)][static_cast<std::size_t>(d)];
            if (y < 0 || seen_[static_cast<std::size_t>(y)] != reached) continue;
            const int z = m_.next[static_cast<std::size_t>(y)][static_cast<std::size_t>(d)];
            if (z < 0 || has(all, z)) continue;
            if (y == entrance_ && !has(room_, z)) {
                // Out: the pushes back in are these pulls reversed.
                std::vector<std::uint8_t> path{static_cast<std::uint8_t>(d ^ 1)};
                for (int k = static_cast<int>(qi); pulls[static_cast<std::size_t>(k)].parent >= 0;
                     k = pulls[static_cast<std::size_t>(k)].parent)
                    path.push_back(static_cast<std::uint8_t>(pulls[static_cast<std::size_t>(k)].dir ^ 1));
                return path;
            }
            if (!has(room_, y)) continue;
            std::uint8_t& mark = seenPair[static_cast<std::size_t>(y) * n + static_cast<std::size_t>(z)];
            if (mark) continue;
            mark = 1;
            pulls.push_back({y, z, static_cast<int>(qi), d});
        }
    }
    return {};
}

int Search::roomStep(const Bits& boxes) const {
    Bits in{};
    std::size_t count = 0;
    for (std::size_t w = 0; w < in.size(); ++w) {
        in[w] = boxes[w] & room_[w];
        count += static_cast<std::size_t>(std::popcount(in[w]));
    }
    if (count >= roomOrder_.size() || in != roomFilled_[count]) return -1;
    return static_cast<int>(count);
}

std::uint32_t Search::find(const Bits& boxes, int norm, std::uint64_t hash) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = table_[i];
        if (slot == 0) return 0;
        const Node& n = nodes_[slot - 1];
        if (n.hash == hash && n.norm == norm && n.boxes == boxes) return slot;
    }
}

// The bytes a push_back onto `v` would add while the old block is still held.
template <typename T>
std::size_t growthBytes(const std::vector<T>& v) {
    return v.size() < v.capacity() ? 0 : std::max<std::size_t>(v.capacity() * 2, 1) * sizeof(T);
}

bool Search::roomFor(std::size_t more) const {
    const std::size_t held = nodes_.capacity() * sizeof(Node) + table_.capacity() * sizeof(std::uint32_t) +
                             open_.capacity() * sizeof(Entry) + cellBytes_ + patternBytes_ +
                             escaped_.capacity() * sizeof(std::uint64_t) + subStates_.capacity() * sizeof(SubState) +
                             subTable_.capacity() * sizeof(std::uint32_t) +
                             subOpen_.capacity() * sizeof(subOpen_[0]);
    return held + more <= limits_.maxBytes;
}

bool Search::pushOpen(const Node& n, std::uint32_t idx) {
    if (goal_ == SearchGoal::FewestPushes) {
        if (!roomFor(growthBytes(open_))) return false;
        open_.push_back({keyOf(n), idx});
        std::push_heap(open_.begin(), open_.end(), std::greater<>());
        return true;
    }
    auto found = cells_.find(cellOf(n));
    const std::size_t more = found == cells_.end() ? CELL_BYTES + sizeof(Entry) : growthBytes(found->second);
    if (!roomFor(more)) return false;
    if (found == cells_.end()) {
        found = cells_.emplace(cellOf(n), std::vector<Entry>{}).first;
        cellBytes_ += CELL_BYTES;
    }
    std::vector<Entry>& heap = found->second;
    cellBytes_ -= heap.capacity() * sizeof(Entry);
    heap.push_back({anyKeyOf(n), idx});
    cellBytes_ += heap.capacity() * sizeof(Entry);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
    return true;
}

bool Search::popOpen(Entry& top) {
    if (cells_.empty()) {
        if (open_.empty()) return false;
        std::pop_heap(open_.begin(), open_.end(), std::greater<>());
        top = open_.back();
        open_.pop_back();
        return true;
    }
    auto it = cells_.upper_bound(cursor_);
    if (it == cells_.end()) it = cells_.begin();
    std::vector<Entry>& heap = it->second;
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    top = heap.back();
    heap.pop_back();
    cursor_ = it->first;
    if (heap.empty()) {
        cellBytes_ -= heap.capacity() * sizeof(Entry) + CELL_BYTES;
        cells_.erase(it);
    }
    return true;
}

bool Search::insert(std::uint32_t idx) {
    if ((nodes_.size() + 1) * 2 > table_.size()) {
        const std::size_t size = std::max<std::size_t>(table_.size() * 2, 1024);
        if (!roomFor(size * sizeof(std::uint32_t))) return false;
        std::vector<std::uint32_t> old(size, 0);
        old.swap(table_);
        const std::size_t mask = table_.size() - 1;
        for (std::uint32_t slot : old) {
            if (slot == 0) continue;
            std::size_t i = nodes_[slot - 1].hash & mask;
            while (table_[i] != 0) i = (i + 1) & mask;
            table_[i] = slot;
        }
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = nodes_[idx].hash & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = idx + 1;
    return true;
}

std::string Search::lurd(std::uint32_t goalNode) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = goalNode; i != 0; i = nodes_[i].parent) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    std::string out;
    Bits boxes = m_.boxes;
    int man = m_.man;
    for (std::uint32_t i : chain) {
        const Node& n = nodes_[i];
        if (goal_ == SearchGoal::AnySolution) {
            if (n.dir < 4) appendRun(out, boxes, man, n);
            if (n.roomGoal != 0) {
                int box = entrance_;
                for (std::uint8_t d : roomPath_[n.roomGoal - 1u]) {
                    appendPush(out, boxes, man, box, d);
                    box = m_.next[static_cast<std::size_t>(box)][d];
                }
            }
            continue;
        }
        appendPush(out, boxes, man, n.from, n.dir);
    }
    return out;
}

void Search::appendPush(std::string& out, Bits& boxes, int& man, int box, int dir) {
    const int behind = m_.next[static_cast<std::size_t>(box)][static_cast<std::size_t>(dir ^ 1)];
    int count = 0;
    walk(man, boxes, count);
    std::string steps;
    for (int s = behind; s != man;) {
        const int d = pathFrom_[static_cast<std::size_t>(s)];
        steps.push_back(lurdLetter(directionAt(d), false));
        s = m_.next[static_cast<std::size_t>(s)][static_cast<std::size_t>(d ^ 1)];
    }
    out.append(steps.rbegin(), steps.rend());
    out.push_back(lurdLetter(directionAt(dir), true));
    drop(boxes, box);
    put(boxes, m_.next[static_cast<std::size_t>(box)][static_cast<std::size_t>(dir)]);
    man = box;
}

void Search::boxRuns(const Bits& boxes, int box, unsigned firstDirs) {
    runs_.clear();
    const std::uint32_t stamp = ++runStamp_;
    auto tryPush = [&](const Bits& all, int from, int d, int parent, int pushes) {
        const int t = m_.next[static_cast<std::size_t>(from)][static_cast<std::size_t>(d)];
        if (t < 0 || has(all, t) || m_.dead[static_cast<std::size_t>(t)]) return;
        std::uint32_t& mark = runMark_[static_cast<std::size_t>(t * 4 + d)];
        if (mark == stamp) return;
        mark = stamp;
        runs_.push_back({t, d, parent, pushes});
    };
    for (int d = 0; d < 4; ++d) {
        if (firstDirs & (1u << d)) tryPush(boxes, box, d, -1, 1);
    }
    Bits all = boxes;
    drop(all, box);
    for (std::size_t qi = 0; qi < runs_.size(); ++qi) {
        const Run r = runs_[qi];
        put(all, r.square);
        const std::uint16_t* part = floorParts(all, r.square);
        if (partCount_[static_cast<std::size_t>(r.square)] == 0) {
            runs_[qi].square = -1;
        } else {
            const int mine = part[m_.next[static_cast<std::size_t>(r.square)][static_cast<std::size_t>(r.dir ^ 1)]];
            runs_[qi].norm = mine;
            runs_[qi].regions = partCount_[static_cast<std::size_t>(r.square)];
            for (int d = 0; d < 4; ++d) {
                const int behind = m_.next[static_cast<std::size_t>(r.square)][static_cast<std::size_t>(d ^ 1)];
                if (behind >= 0 && part[behind] == mine) tryPush(all, r.square, d, static_cast<int>(qi), r.pushes + 1);
            }
        }
        drop(all, r.square);
    }
}

const std::uint16_t* Search::floorParts(const Bits& boxes, int t) {
    const auto n = static_cast<std::size_t>(m_.squares);
    std::uint16_t* part = &partOf_[static_cast<std::size_t>(t) * n];
    const auto ti = static_cast<std::size_t>(t);
    if (partStamp_[ti] == runStamp_) return part;
    partStamp_[ti] = runStamp_;
    if (freezeDeadlock(t, boxes)) {
        partCount_[ti] = 0;
        return part;
    }
    constexpr std::uint16_t NONE = 0xffff;
    std::fill(part, part + n, NONE);
    int parts = 0;
    for (int s0 = 0; s0 < m_.squares; ++s0) {
        if (has(boxes, s0) || part[s0] != NONE) continue;
        ++parts;
        int count = 0;
        queue_[static_cast<std::size_t>(count++)] = s0;
        part[s0] = static_cast<std::uint16_t>(s0);
        for (int qi = 0; qi < count; ++qi) {
            for (int y : m_.next[static_cast<std::size_t>(queue_[static_cast<std::size_t>(qi)])]) {
                if (y < 0 || part[y] != NONE || has(boxes, y)) continue;
                part[y] = static_cast<std::uint16_t>(s0);
                queue_[static_cast<std::size_t>(count++)] = y;
            }
        }
    }
    partCount_[ti] = parts;
    return part;
}

bool Search::findGoalFor(int box, int man) {
    for (int g = 0; g < m_.boxCount; ++g) {
        if (goalMark_[static_cast<std::size_t>(g)] == goalStamp_ ||
            sideDistance(m_, g, boxList_[static_cast<std::size_t>(box)], man) >= UNREACHABLE)
            continue;
        goalMark_[static_cast<std::size_t>(g)] = goalStamp_;
        int& holder = boxOfGoal_[static_cast<std::size_t>(g)];
        if (holder < 0 || findGoalFor(holder, man)) {
            holder = box;
            return true;
        }
    }
    return false;
}

bool Search::everyBoxHasAGoal(int man) {
    boxOfGoal_.assign(static_cast<std::size_t>(m_.boxCount), -1);
    goalMark_.resize(static_cast<std::size_t>(m_.boxCount));
    for (int b = 0; b < static_cast<int>(boxList_.size()); ++b) {
        ++goalStamp_;
        if (!findGoalFor(b, man)) return false;
    }
    return true;
}

bool Search::matchesPattern(const Bits& boxes, int box, int man) const {
    for (std::uint32_t k : patternsAt_[static_cast<std::size_t>(box)]) {
        const Pattern& p = patterns_[k];
        if (!has(p.manArea, man)) continue;
        bool all = true;
        for (std::size_t w = 0; w < boxes.size() && all; ++w) all = (p.boxes[w] & ~boxes[w]) == 0;
        if (all) return true;
    }
    return false;
}

bool Search::corralDeadlock(const Bits& boxes, int man, std::uint32_t reached) {
    // The sets first: the small searches reuse the man's walk.
    corralSets_.clear();
    std::vector<int>& area = corral_;
    area.assign(static_cast<std::size_t>(m_.squares), -1);
    for (int s0 = 0; s0 < m_.squares; ++s0) {
        if (seen_[static_cast<std::size_t>(s0)] == reached || has(boxes, s0) || area[static_cast<std::size_t>(s0)] >= 0) continue;
        area[static_cast<std::size_t>(s0)] = s0;
        corralSquares_.assign(1, s0);
        Bits set{};
        Bits inside{};
        put(inside, s0);
        bool offGoal = false;
        for (std::size_t qi = 0; qi < corralSquares_.size(); ++qi) {
            for (int y : m_.next[static_cast<std::size_t>(corralSquares_[qi])]) {
                if (y < 0 || area[static_cast<std::size_t>(y)] >= 0) continue;
                if (has(boxes, y)) {
                    put(set, y);
                    offGoal = offGoal || !has(m_.goals, y);
                    continue;
                }
                area[static_cast<std::size_t>(y)] = s0;
                put(inside, y);
                corralSquares_.push_back(y);
            }
        }
        if (!offGoal) continue;
        // The boxes next to the corral's boxes hold them too.
        Bits wider = set;
        for (int b = 0; b < m_.squares; ++b) {
            if (!has(set, b)) continue;
            for (int y : m_.next[static_cast<std::size_t>(b)]) {
                if (y >= 0 && has(boxes, y)) put(wider, y);
            }
        }
        corralSets_.emplace_back(wider, inside);
    }
    for (const auto& [set, inside] : corralSets_) {
        int size = 0;
        for (std::uint64_t w : set) size += std::popcount(w);
        if (size <= MAX_STUCK_SET && setIsStuck(set, man, inside)) return true;
    }
    return false;
}

bool Search::clusterDeadlock(const Bits& boxes, int box, int man) {
    Bits set{};
    put(set, box);
    group_.assign(1, box);
    for (std::size_t qi = 0; qi < group_.size() && group_.size() < static_cast<std::size_t>(MAX_STUCK_SET); ++qi) {
        const int b = group_[qi];
        for (int d = 0; d < 4; ++d) {
            const int y = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d)];
            // The neighbour and, turning a quarter, the corner beyond it.
            int around[3] = {y, -1, -1};
            for (int k = 0; k < 2; ++k) {
                const int side = d < 2 ? 2 + k : k;
                if (y >= 0) around[1 + k] = m_.next[static_cast<std::size_t>(y)][static_cast<std::size_t>(side)];
            }
            for (int x : around) {
                if (x < 0 || !has(boxes, x) || has(set, x) || group_.size() >= static_cast<std::size_t>(MAX_STUCK_SET)) continue;
                put(set, x);
                group_.push_back(x);
            }
        }
    }
    bool offGoal = false;
    for (std::size_t w = 0; w < set.size(); ++w) offGoal = offGoal || (set[w] & ~m_.goals[w]) != 0;
    if (group_.size() < 2 || !offGoal) return false;
    return setIsStuck(set, man, Bits{}, CLUSTER_SEARCH_STATES);
}

bool Search::setIsStuck(const Bits& set, int man, const Bits& corral, std::size_t budget) {
    int count = 0;
    walk(man, set, count);
    const int norm = *std::min_element(queue_.begin(), queue_.begin() + count);
    std::uint64_t key = manKey_[static_cast<std::size_t>(norm)];
    for (int s = 0; s < m_.squares; ++s) {
        if (has(set, s)) key ^= boxKey_[static_cast<std::size_t>(s)];
    }
    const std::size_t mask = escaped_.size() - 1;
    for (std::size_t i = key & mask;; i = (i + 1) & mask) {
        if (escaped_[i] == key) return false;
        if (escaped_[i] == 0) break;
    }
    Bits manArea{};
    for (int i = 0; i < count; ++i) put(manArea, queue_[static_cast<std::size_t>(i)]);

    // Best first by each box's way to its nearest goal: a way out is
    // usually found at once; only a stuck set is searched to the end.
    subStates_.clear();
    subOpen_.clear();
    subTable_.assign(2048, 0);  // well over the states one search may hold
    const std::size_t subMask = subTable_.size() - 1;
    auto hashOf = [&](const Bits& b, int n) {
        std::uint64_t h = manKey_[static_cast<std::size_t>(n)];
        for (std::size_t w = 0; w < b.size(); ++w) h ^= b[w] * (0x9e3779b97f4a7c15ull + 2 * w);
        return h ^ (h >> 29);
    };
    // Returns false when the state was there already.
    auto add = [&](const Bits& b, int n, int estimate) {
        std::size_t i = hashOf(b, n) & subMask;
        for (; subTable_[i] != 0; i = (i + 1) & subMask) {
            const SubState& old = subStates_[subTable_[i] - 1];
            if (old.norm == n && old.boxes == b) return false;
        }
        subStates_.push_back({b, n, estimate});
        subTable_[i] = static_cast<std::uint32_t>(subStates_.size());
        subOpen_.emplace_back(-estimate, static_cast<std::uint32_t>(subStates_.size() - 1));
        std::push_heap(subOpen_.begin(), subOpen_.end());
        return true;
    };
    bool stuck = true;
    add(set, norm, nearestGoals(set, norm));
    while (!subOpen_.empty()) {
        if (subStates_.size() >= budget) {
            stuck = false;
            break;
        }
        std::pop_heap(subOpen_.begin(), subOpen_.end());
        const SubState cur = subStates_[subOpen_.back().second];
        subOpen_.pop_back();
        int c = 0;
        const std::uint32_t reach = walk(cur.norm, cur.boxes, c);
        // Once the man gets into the corral the set is taken as free: a
        // proof beyond that would cost more than it saves.
        for (int i = 0; i < c && stuck; ++i) stuck = !has(corral, queue_[static_cast<std::size_t>(i)]);
        if (!stuck) break;
        // The walks below reuse the marks, so gather the pushes first.
        subPushes_.clear();
        for (int b = 0; b < m_.squares; ++b) {
            if (!has(cur.boxes, b)) continue;
            for (int d = 0; d < 4; ++d) {
                const int q = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d ^ 1)];
                const int t = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d)];
                if (q >= 0 && t >= 0 && seen_[static_cast<std::size_t>(q)] == reach && !has(cur.boxes, t) &&
                    !m_.dead[static_cast<std::size_t>(t)])
                    subPushes_.emplace_back(b, d);
            }
        }
        for (const auto& [b, d] : subPushes_) {
            const int t = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d)];
            Bits next = cur.boxes;
            drop(next, b);
            put(next, t);
            if (freezeDeadlock(t, next)) continue;
            bool home = true;
            for (std::size_t w = 0; w < next.size() && home; ++w) home = (next[w] & ~m_.goals[w]) == 0;
            if (home) {
                stuck = false;
                break;
            }
            const int n = topLeft(b, next);
            const int estimate = nearestGoals(next, n);
            if (estimate != NO_BOUND) add(next, n, estimate);
        }
        if (!stuck) break;
    }
    if (!stuck) {
        if ((escapedCount_ + 1) * 2 > escaped_.size()) {
            if (!roomFor(escaped_.size() * 2 * sizeof(std::uint64_t))) return false;
            std::vector<std::uint64_t> old(escaped_.size() * 2, 0);
            old.swap(escaped_);
            const std::size_t m2 = escaped_.size() - 1;
            for (std::uint64_t k : old) {
                if (k == 0) continue;
                std::size_t i = k & m2;
                while (escaped_[i] != 0) i = (i + 1) & m2;
                escaped_[i] = k;
            }
        }
        std::size_t i = key & (escaped_.size() - 1);
        while (escaped_[i] != 0) i = (i + 1) & (escaped_.size() - 1);
        escaped_[i] = key;
        ++escapedCount_;
        return false;
    }
    std::size_t more = growthBytes(patterns_);
    for (int s = 0; s < m_.squares; ++s) {
        if (has(set, s)) more += growthBytes(patternsAt_[static_cast<std::size_t>(s)]);
    }
    if (!roomFor(more)) return true;  // dead all the same, only not kept
    const auto k = static_cast<std::uint32_t>(patterns_.size());
    patternBytes_ -= patterns_.capacity() * sizeof(Pattern);
    patterns_.push_back({set, manArea});
    patternBytes_ += patterns_.capacity() * sizeof(Pattern);
    for (int s = 0; s < m_.squares; ++s) {
        if (!has(set, s)) continue;
        std::vector<std::uint32_t>& at = patternsAt_[static_cast<std::size_t>(s)];
        patternBytes_ -= at.capacity() * sizeof(std::uint32_t);
        at.push_back(k);
        patternBytes_ += at.capacity() * sizeof(std::uint32_t);
    }
    return true;
}

Search::Expansion Search::expandRuns(const Node& cur, std::uint32_t idx) {
    const int step = entrance_ >= 0 ? roomStep(cur.boxes) : -1;
    if (step >= 0 && has(cur.boxes, entrance_)) {
        const Expansion e = packIntoRoom(cur, idx, cur.boxes, cur.man, step, entrance_, 4, 0);
        if (e != Expansion::Done) return e;
    }
    // pushes_ lists first pushes by the man's squares; gather them by box.
    std::sort(pushes_.begin(), pushes_.end());
    for (std::size_t k = 0; k < pushes_.size();) {
        const int b = pushes_[k].first;
        unsigned dirs = 0;
        for (; k < pushes_.size() && pushes_[k].first == b; ++k) dirs |= 1u << pushes_[k].second;
        if (step >= 0 && has(room_, b)) {
            roomCut_ = true;  // a box on its goal in the room's order stays there
            continue;
        }
        boxRuns(cur.boxes, b, dirs);
        for (const Run& r : runs_) {
            if (r.square < 0) continue;
            if (step >= 0 && has(room_, r.square)) {
                roomCut_ = true;
                continue;
            }
            Bits boxes = cur.boxes;
            drop(boxes, b);
            put(boxes, r.square);
            const int man = m_.next[static_cast<std::size_t>(r.square)][static_cast<std::size_t>(r.dir ^ 1)];
            const int norm = r.norm;
            if (matchesPattern(boxes, r.square, norm)) continue;
            const std::uint64_t hash = cur.hash ^ boxKey_[static_cast<std::size_t>(b)] ^
                                       boxKey_[static_cast<std::size_t>(r.square)] ^ manKey_[cur.norm] ^
                                       manKey_[static_cast<std::size_t>(norm)];
            if (find(boxes, norm, hash) == 0) {
                Node child{};
                child.boxes = boxes;
                child.hash = hash;
                child.pushes = static_cast<std::uint16_t>(std::min(cur.pushes + r.pushes, 0xffff));
                child.man = static_cast<std::uint8_t>(man);
                child.norm = static_cast<std::uint8_t>(norm);
                child.from = static_cast<std::uint8_t>(b);
                child.to = static_cast<std::uint8_t>(r.square);
                child.dir = static_cast<std::uint8_t>(r.dir);
                child.regions = static_cast<std::uint8_t>(std::min(r.regions, 255));
                const Expansion e = store(cur, idx, child);
                if (e != Expansion::Done) return e;
            }
            if (step >= 0 && r.square == entrance_) {
                const Expansion e = packIntoRoom(cur, idx, boxes, man, step, b, r.dir, r.pushes);
                if (e != Expansion::Done) return e;
            }
        }
    }
    return Expansion::Done;
}

Search::Expansion Search::packIntoRoom(const Node& cur, std::uint32_t idx, const Bits& boxes, int man, int step,
                                       int from, int runDir, int runPushes) {
    const std::vector<std::uint8_t>& path = roomPath_[static_cast<std::size_t>(step)];
    const int behind = m_.next[static_cast<std::size_t>(entrance_)][static_cast<std::size_t>(path[0] ^ 1)];
    int count = 0;
    const std::uint32_t reached = walk(man, boxes, count);
    if (behind < 0 || seen_[static_cast<std::size_t>(behind)] != reached) return Expansion::Done;
    int box = entrance_;
    for (std::uint8_t d : path) box = m_.next[static_cast<std::size_t>(box)][d];
    Bits after = boxes;
    drop(after, entrance_);
    put(after, box);
    const int manAfter = m_.next[static_cast<std::size_t>(box)][static_cast<std::size_t>(path.back() ^ 1)];
    const std::uint32_t stamp = walk(manAfter, after, count);
    const int norm = *std::min_element(queue_.begin(), queue_.begin() + count);
    const int regions = 1 + otherRegions(after, stamp);
    if (matchesPattern(after, box, norm)) return Expansion::Done;
    const std::uint64_t hash = cur.hash ^ boxKey_[static_cast<std::size_t>(from)] ^ boxKey_[static_cast<std::size_t>(box)] ^
                               manKey_[cur.norm] ^ manKey_[static_cast<std::size_t>(norm)];
    if (find(after, norm, hash) != 0) return Expansion::Done;
    Node child{};
    child.boxes = after;
    child.hash = hash;
    child.pushes = static_cast<std::uint16_t>(
        std::min(cur.pushes + runPushes + static_cast<int>(path.size()), 0xffff));
    child.man = static_cast<std::uint8_t>(manAfter);
    child.norm = static_cast<std::uint8_t>(norm);
    child.from = static_cast<std::uint8_t>(from);
    child.to = static_cast<std::uint8_t>(runDir == 4 ? from : entrance_);
    child.dir = static_cast<std::uint8_t>(runDir);
    child.regions = static_cast<std::uint8_t>(std::min(regions, 255));
    child.roomGoal = static_cast<std::uint8_t>(step + 1);
    return store(cur, idx, child);
}

Search::Expansion Search::store(const Node& cur, std::uint32_t idx, Node& child) {
    if (nodes_.size() >= limits_.maxNodes || !roomFor(growthBytes(nodes_))) return Expansion::OutOfRoom;
    child.parent = idx;
    packing(child.boxes, child);
    // A run that packs a box, takes one out of plan or joins parts of the
    // floor is advised.
    const bool advised = child.packed > cur.packed || child.outOfPlan < cur.outOfPlan || child.regions < cur.regions;
    child.weight = static_cast<std::uint16_t>(std::min(cur.weight + (advised ? 0 : 1), 0xffff));
    // The full matching waits until the child is taken from its cell: most
    // never are.
    const int bound = nearestGoals(child.boxes, child.norm);
    child.bound = static_cast<std::uint16_t>(bound);
    child.closed = bound == NO_BOUND;
    const auto at = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(child);
    if (!insert(at) || (!child.closed && !pushOpen(child, at))) return Expansion::OutOfRoom;
    if (child.boxes == m_.goals) {
        goalNode_ = at;
        return Expansion::Goal;
    }
    return Expansion::Done;
}

// The steps of one run: found again from the position before it, then the
// man's walks to each push and the pushes.
void Search::appendRun(std::string& out, Bits& boxes, int& man, const Node& n) {
    int count = 0;
    const std::uint32_t reached = walk(man, boxes, count);
    unsigned dirs = 0;
    for (int d = 0; d < 4; ++d) {
        const int behind = m_.next[n.from][static_cast<std::size_t>(d ^ 1)];
        if (behind >= 0 && seen_[static_cast<std::size_t>(behind)] == reached) dirs |= 1u << d;
    }
    boxRuns(boxes, n.from, dirs);
    int last = -1;
    for (std::size_t k = 0; k < runs_.size() && last < 0; ++k) {
        if (runs_[k].square == n.to && runs_[k].dir == n.dir) last = static_cast<int>(k);
    }
    std::vector<Run> chain;
    for (int k = last; k >= 0; k = runs_[static_cast<std::size_t>(k)].parent) chain.push_back(runs_[static_cast<std::size_t>(k)]);
    std::reverse(chain.begin(), chain.end());
    int box = n.from;
    for (const Run& r : chain) {
        appendPush(out, boxes, man, box, r.dir);
        box = r.square;
    }
}

SolveResult Search::run() {
    SolveResult result;
    auto ended = [&](SolveStatus status) {
        result.status = status;
        result.nodes = nodes_.size();
        result.learnedDeadlocks = patterns_.size();
        return result;
    };
    const double deadline = secondsNow(limits_.cpuTime) + limits_.maxSeconds;

    Node root{};
    root.boxes = m_.boxes;
    root.man = static_cast<std::uint8_t>(m_.man);
    root.norm = static_cast<std::uint8_t>(topLeft(m_.man, m_.boxes));
    root.hash = manKey_[root.norm];
    for (int s = 0; s < m_.squares; ++s) {
        if (has(m_.boxes, s)) root.hash ^= boxKey_[static_cast<std::size_t>(s)];
    }
    const int rootBound = matchingBound(m_.boxes, root.norm);
    root.bound = static_cast<std::uint16_t>(rootBound);
    if (goal_ == SearchGoal::AnySolution) {
        int count = 0;
        const std::uint32_t reached = walk(root.man, root.boxes, count);
        packing(root.boxes, root);
        root.regions = static_cast<std::uint8_t>(std::min(1 + otherRegions(root.boxes, reached), 255));
    }
    nodes_.push_back(root);
    const int plainBound = matchingBound(m_.boxes, -1);
    result.lowerBound = plainBound == NO_BOUND ? 0 : plainBound;
    result.searchBound = rootBound == NO_BOUND ? 0 : rootBound;
    if (rootBound == NO_BOUND) return ended(SolveStatus::Unsolvable);
    if (!insert(0) || !pushOpen(root, 0)) return ended(SolveStatus::GaveUp);

    Entry top{};
    for (std::uint32_t expanded = 0; popOpen(top); ++expanded) {
        // Often enough that a cancelled hint stops within a few milliseconds:
        // when any solution will do, one expansion tries every run of every
        // box and may take milliseconds itself.
        if (goal_ == SearchGoal::AnySolution || expanded % 64 == 0) {
            if (limits_.cancel && limits_.cancel->load(std::memory_order_relaxed)) return ended(SolveStatus::Cancelled);
            if (secondsNow(limits_.cpuTime) > deadline) return ended(SolveStatus::GaveUp);
        }
        if (nodes_[top.idx].closed) continue;
        if (goal_ == SearchGoal::FewestPushes && keyOf(nodes_[top.idx]) != top.key) continue;
        nodes_[top.idx].closed = 1;
        const Node cur = nodes_[top.idx];
        if (cur.boxes == m_.goals) {
            result.status = SolveStatus::Solved;
            result.solution = lurd(top.idx);
            result.pushes = cur.pushes;
            result.optimal = goal_ == SearchGoal::FewestPushes;
            result.moves = static_cast<int>(result.solution.size());
            result.nodes = nodes_.size();
            result.learnedDeadlocks = patterns_.size();
            return result;
        }
        int count = 0;
        const std::uint32_t reached = walk(cur.man, cur.boxes, count);
        // walk() is reused below, so keep this position's reach and distances.
        reach_.assign(queue_.begin(), queue_.begin() + count);
        steps_ = dist_;
        // The position's own matching: a child whose pushed box comes one
        // push nearer its matched goal has a bound of exactly one less (no
        // lower, since a push lowers it by at most one), with no new matching.
        boxList_.clear();
        for (int sq = 0; sq < m_.squares; ++sq) {
            if (!has(cur.boxes, sq)) continue;
            rowOf_[static_cast<std::size_t>(sq)] = static_cast<int>(boxList_.size());
            boxList_.push_back(sq);
        }
        // Children of runs come with a cheaper bound and need no costs, only
        // whether every box can still have a goal of its own.
        if (goal_ == SearchGoal::AnySolution ? !everyBoxHasAGoal(cur.norm)
                                              : boxMatching(m_, boxList_, cur.norm, cost_, goalOfRow_.data()) == NO_BOUND)
            continue;
        pushes_.clear();
        const CorralRule rule = corralRule(cur.boxes, reached);
        if (rule == CorralRule::Dead) continue;
        if (goal_ == SearchGoal::AnySolution && corralDeadlock(cur.boxes, cur.norm, reached)) continue;
        if (goal_ == SearchGoal::AnySolution && top.idx != 0 && CLUSTER_SEARCH_STATES > 0 &&
            clusterDeadlock(cur.boxes, cur.roomGoal ? roomOrder_[cur.roomGoal - 1u] : cur.to, cur.norm))
            continue;
        if (rule == CorralRule::AllPushes) {
            for (int q : reach_) {
                for (int d = 0; d < 4; ++d) {
                    const int b = m_.next[static_cast<std::size_t>(q)][static_cast<std::size_t>(d)];
                    if (b >= 0 && has(cur.boxes, b)) pushes_.push_back({b, d});
                }
            }
        }
        if (goal_ == SearchGoal::AnySolution) {
            const Expansion e = expandRuns(cur, top.idx);
            if (e == Expansion::OutOfRoom) return ended(SolveStatus::GaveUp);
            if (e == Expansion::Goal) {
                result.status = SolveStatus::Solved;
                result.solution = lurd(goalNode_);
                // A run found again may take a shorter way than when it was first found.
                result.pushes = static_cast<int>(std::count_if(result.solution.begin(), result.solution.end(),
                                                               [](char c) { return c >= 'A' && c <= 'Z'; }));
                result.moves = static_cast<int>(result.solution.size());
                result.nodes = nodes_.size();
            result.learnedDeadlocks = patterns_.size();
                return result;
            }
            continue;
        }
        for (const auto& [b, d] : pushes_) {
            const int t = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d)];
            if (t < 0 || has(cur.boxes, t) || m_.dead[static_cast<std::size_t>(t)]) continue;
            const int q = m_.next[static_cast<std::size_t>(b)][static_cast<std::size_t>(d ^ 1)];
            const int steps = steps_[static_cast<std::size_t>(q)];
            {
                Bits boxes = cur.boxes;
                drop(boxes, b);
                put(boxes, t);
                if (freezeDeadlock(t, boxes)) continue;
                const int norm = topLeft(b, boxes);
                const std::uint64_t hash = cur.hash ^ boxKey_[static_cast<std::size_t>(b)] ^
                                           boxKey_[static_cast<std::size_t>(t)] ^ manKey_[cur.norm] ^
                                           manKey_[static_cast<std::size_t>(norm)];
                const auto pushes = static_cast<std::uint16_t>(cur.pushes + 1);
                const auto moves = static_cast<std::uint32_t>(cur.moves + steps + 1);
                const std::uint32_t slot = find(boxes, norm, hash);
                if (slot != 0) {
                    Node& old = nodes_[slot - 1];
                    if (old.closed || goal_ == SearchGoal::AnySolution) continue;
                    if (pushes > old.pushes || (pushes == old.pushes && moves >= old.moves)) continue;
                    old.pushes = pushes;
                    old.moves = moves;
                    old.parent = top.idx;
                    old.man = static_cast<std::uint8_t>(b);
                    old.from = static_cast<std::uint8_t>(b);
                    old.dir = static_cast<std::uint8_t>(d);
                    if (!pushOpen(old, slot - 1)) return ended(SolveStatus::GaveUp);
                    continue;
                }
                if (nodes_.size() >= limits_.maxNodes || !roomFor(growthBytes(nodes_)))
                    return ended(SolveStatus::GaveUp);
                Node child{};
                child.boxes = boxes;
                child.hash = hash;
                child.parent = top.idx;
                child.moves = moves;
                child.pushes = pushes;
                child.man = static_cast<std::uint8_t>(b);
                child.norm = static_cast<std::uint8_t>(norm);
                child.from = static_cast<std::uint8_t>(b);
                child.dir = static_cast<std::uint8_t>(d);
                const int goal = goalOfRow_[static_cast<std::size_t>(rowOf_[static_cast<std::size_t>(b)])];
                const int bound = sideDistance(m_, goal, t, norm) + 1 == sideDistance(m_, goal, b, cur.norm)
                                      ? cur.bound - 1
                                      : matchingBound(boxes, norm);
                child.bound = static_cast<std::uint16_t>(bound);
                // A position no matching can finish is kept, closed, so that
                // meeting it again costs one lookup.
                child.closed = bound == NO_BOUND;
                const auto idx = static_cast<std::uint32_t>(nodes_.size());
                nodes_.push_back(child);
                if (!insert(idx) || (!child.closed && !pushOpen(child, idx))) return ended(SolveStatus::GaveUp);
            }
        }
    }
    return ended(SolveStatus::Unsolvable);
}

}  // namespace

struct PositionBounds::Tables {
    Maze maze;
    std::vector<int> squares;
    std::vector<int> cost;
};

PositionBounds::PositionBounds(const TextLevel& level) : t_(std::make_unique<Tables>()) {
    t_->maze = buildMaze(level);
}

PositionBounds::~PositionBounds() = default;

int PositionBounds::bound(const std::vector<int>& boxCells, int manCell) const {
    const Maze& m = t_->maze;
    if (!m.error.empty() || static_cast<int>(boxCells.size()) != m.boxCount) return -1;
    auto square = [&](int cell) {
        return cell >= 0 && cell < static_cast<int>(m.squareOfCell.size()) ? m.squareOfCell[static_cast<std::size_t>(cell)] : -1;
    };
    t_->squares.clear();
    for (int cell : boxCells) {
        if (square(cell) < 0) return -1;
        t_->squares.push_back(square(cell));
    }
    int man = -1;
    if (manCell >= 0) {
        man = square(manCell);
        if (man < 0 || std::find(t_->squares.begin(), t_->squares.end(), man) != t_->squares.end()) return -1;
    }
    const int total = boxMatching(m, t_->squares, man, t_->cost);
    return total == NO_BOUND ? -1 : total;
}

SolveResult solveLevel(const TextLevel& level, const SolverLimits& limits, SearchGoal goal) {
    const double start = secondsNow(limits.cpuTime);
    const Maze maze = buildMaze(level);
    SolveResult result;
    if (!maze.error.empty()) {
        result.status = SolveStatus::Invalid;
        result.message = maze.error;
    } else {
        auto search = std::make_unique<Search>(maze, limits, goal, true);
        result = search->run();
        // The goal room's order may have left out the only way: search
        // again without it, once the first search's tables are gone.
        const bool again = result.status == SolveStatus::Unsolvable && search->cutByRoom();
        search.reset();
        if (again) {
            SolverLimits rest = limits;
            rest.maxSeconds -= secondsNow(limits.cpuTime) - start;
            rest.maxNodes -= std::min(rest.maxNodes, result.nodes);
            const std::size_t before = result.nodes;
            result = Search(maze, rest, goal, false).run();
            result.nodes += before;
        }
    }
    result.seconds = secondsNow(limits.cpuTime) - start;
    return result;
}

SolveResult findSolution(const TextLevel& level, const SolverLimits& limits) {
    // The optimal search gets a tenth of the time and of the nodes: enough
    // for nearly every level a player draws or plays here, and little lost
    // where it is not.
    SolverLimits quick = limits;
    quick.maxSeconds = limits.maxSeconds / 10;
    quick.maxNodes = limits.maxNodes / 10;
    const SolveResult first = solveLevel(level, quick, SearchGoal::FewestPushes);
    if (first.status != SolveStatus::GaveUp) return first;
    SolverLimits rest = limits;
    rest.maxSeconds = std::max(0.0, limits.maxSeconds - first.seconds);
    SolveResult second = solveLevel(level, rest, SearchGoal::AnySolution);
    second.nodes += first.nodes;
    second.seconds += first.seconds;
    return second;
}

SolutionStats replaySolution(const TextLevel& level, std::string_view lurd) {
    SolutionStats stats;
    Position position = positionOfText(level);
    if (!position.hasMan()) return stats;
    int lastBoxRow = -1, lastBoxCol = -1;
    std::optional<Direction> lastDir;
    bool walkedSincePush = true;
    for (std::size_t k = 0; k < lurd.size(); ++k) {
        const Outcome outcome = position.applyLetter(lurd[k]);
        if (outcome == Outcome::blocked) {
            stats.illegalAt = static_cast<int>(k);
            return stats;
        }
        const Direction d = *directionOfLetter(lurd[k]);
        if (outcome != Outcome::moved) {
            // The man now stands where the box stood before the push.
            const int boxRow = position.manRow(), boxCol = position.manCol();
            ++stats.pushes;
            const bool sameBox = boxRow == lastBoxRow && boxCol == lastBoxCol;
            if (lastBoxRow >= 0 && !sameBox) ++stats.boxChanges;
            if (!sameBox || lastDir != d || walkedSincePush) ++stats.boxLines;
            lastBoxRow = boxRow + dRowOf(d);
            lastBoxCol = boxCol + dColOf(d);
            lastDir = d;
            walkedSincePush = false;
        } else {
            walkedSincePush = true;
        }
        ++stats.moves;
    }
    stats.legal = true;
    stats.solved = position.boxesOffGoal() == 0;
    return stats;
}

int difficultyScore(const SolutionStats& stats, int lowerBound) {
    const int detour = std::max(0, stats.pushes - lowerBound);
    return 2 * stats.boxChanges + stats.boxLines + 3 * detour;
}

}  // namespace tarrik

// The push-optimal solver on small hand-made boards.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "levels/LevelText.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/LevelTesting.h"
#include "solver/GamePosition.h"
#include "solver/Solver.h"

namespace tarrik {
namespace {

using testing::level;

// Exhaustive Dijkstra over (man square, box squares) with the two costs in
// the order asked: the truth the solver's answers are checked against.
struct Optimum {
    bool solvable = false;
    int pushes = 0;
    int moves = 0;
};

Optimum exhaustive(const TextLevel& lv, bool pushesFirst) {
    using State = std::pair<int, std::vector<int>>;
    using Cost = std::pair<int, int>;
    int man = -1;
    std::vector<int> boxes;
    std::set<int> goals;
    for (int i = 0; i < lv.height * lv.width; ++i) {
        const char c = lv.cells[static_cast<std::size_t>(i)];
        if (c == '@' || c == '+') man = i;
        if (c == '$' || c == '*') boxes.push_back(i);
        if (c == '.' || c == '*' || c == '+') goals.insert(i);
    }
    std::map<State, Cost> best;
    std::priority_queue<std::pair<Cost, State>, std::vector<std::pair<Cost, State>>, std::greater<>> open;
    best[{man, boxes}] = {0, 0};
    open.push({{0, 0}, {man, boxes}});
    const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
    auto free = [&](int r, int c) { return r >= 0 && c >= 0 && r < lv.height && c < lv.width && lv.at(r, c) != '#'; };
    while (!open.empty()) {
        const auto [cost, s] = open.top();
        open.pop();
        if (best[s] != cost) continue;
        if (std::all_of(s.second.begin(), s.second.end(), [&](int b) { return goals.count(b) > 0; })) {
            return {true, pushesFirst ? cost.first : cost.second, pushesFirst ? cost.second : cost.first};
        }
        for (int d = 0; d < 4; ++d) {
            const int r1 = s.first / lv.width + dr[d], c1 = s.first % lv.width + dc[d];
            if (!free(r1, c1)) continue;
            std::vector<int> next = s.second;
            const auto hit = std::find(next.begin(), next.end(), r1 * lv.width + c1);
            const bool push = hit != next.end();
            if (push) {
                const int r2 = r1 + dr[d], c2 = c1 + dc[d];
                if (!free(r2, c2) || std::count(next.begin(), next.end(), r2 * lv.width + c2)) continue;
                *hit = r2 * lv.width + c2;
                std::sort(next.begin(), next.end());
            }
            const Cost nc = pushesFirst ? Cost{cost.first + push, cost.second + 1} : Cost{cost.first + 1, cost.second + push};
            const State ns{r1 * lv.width + c1, next};
            const auto known = best.find(ns);
            if (known == best.end() || nc < known->second) {
                best[ns] = nc;
                open.push({nc, ns});
            }
        }
    }
    return {};
}

void expectValidSolution(const TextLevel& lv, const SolveResult& r) {
    const SolutionStats stats = replaySolution(lv, r.solution);
    EXPECT_TRUE(stats.legal) << r.solution << " fails at " << stats.illegalAt;
    EXPECT_TRUE(stats.solved) << r.solution;
    EXPECT_EQ(stats.pushes, r.pushes);
    EXPECT_EQ(stats.moves, r.moves);
}

TEST(Solver, solvesAOnePushLevel) {
    const TextLevel lv = level("#####\n#@$.#\n#####");
    const SolveResult r = solveLevel(lv);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_EQ(r.solution, "R");
    EXPECT_EQ(r.pushes, 1);
    EXPECT_EQ(r.moves, 1);
}

TEST(Solver, reportsUnsolvableLevelsAfterSearchingThem) {
    // The man cannot get to the right of the box, and pushing it right only
    // walks it away from the goal.
    const char* shut = "#######\n#.@$  #\n#######";
    // Both boxes can only slide along the top row; the lower goal needs a
    // box pushed down, which needs the man above the top row.
    const char* topRow = "######\n#@$$.#\n#   .#\n######";
    for (const char* text : {shut, topRow}) {
        const TextLevel lv = level(text);
        const SolveResult r = solveLevel(lv);
        EXPECT_EQ(r.status, SolveStatus::Unsolvable) << text;
        EXPECT_TRUE(r.solution.empty()) << text;
        EXPECT_FALSE(exhaustive(lv, true).solvable) << text;
    }
}

TEST(Solver, givesUpWhenTheNodeBudgetIsSpent) {
    const TextLevel lv = level("#######\n#     #\n# $$  #\n#  $  #\n#..  .#\n#    @#\n#######");
    SolverLimits tiny;
    tiny.maxNodes = 3;
    const SolveResult r = solveLevel(lv, tiny);
    EXPECT_EQ(r.status, SolveStatus::GaveUp);
    EXPECT_LE(r.nodes, 3u);
    const SolveResult full = solveLevel(lv);
    ASSERT_EQ(full.status, SolveStatus::Solved);
    EXPECT_EQ(full.pushes, exhaustive(lv, true).pushes);
}

TEST(Solver, findsTheFewestPushesWhereFewerMovesWouldNeedMorePushes) {
    // Pushing the box left twice needs a walk round the block (14 moves);
    // a 10-move solution exists but pushes four times.
    const TextLevel lv = level(
        "#######\n"
        "#    ##\n"
        "# #   #\n"
        "# # # #\n"
        "#.@$  #\n"
        "#######");
    const Optimum fewestPushes = exhaustive(lv, true);
    const Optimum fewestMoves = exhaustive(lv, false);
    ASSERT_LT(fewestPushes.pushes, fewestMoves.pushes);
    ASSERT_GT(fewestPushes.moves, fewestMoves.moves);
    const SolveResult r = solveLevel(lv);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_EQ(r.pushes, fewestPushes.pushes);
    EXPECT_EQ(r.moves, fewestPushes.moves);
    expectValidSolution(lv, r);
}

const char* const SMALL_LEVELS[] = {
    "######\n#..$ #\n# $# #\n#  @ #\n######",
    "#######\n#    ##\n##.$$ #\n# . @ #\n#######",
    "#######\n# #@  #\n#  $  #\n#. $.##\n#######",
    "######\n#.  @#\n# $  #\n# $ .#\n######",
    "#######\n# . ###\n# $$  #\n#   .@#\n#######",
};

TEST(Solver, matchesTheExhaustiveOptimumOnSmallLevels) {
    for (const char* text : SMALL_LEVELS) {
        const TextLevel lv = level(text);
        const SolveResult r = solveLevel(lv);
        ASSERT_EQ(r.status, SolveStatus::Solved) << text;
        const Optimum truth = exhaustive(lv, true);
        EXPECT_EQ(r.pushes, truth.pushes) << text;
        EXPECT_EQ(r.moves, truth.moves) << text;
        expectValidSolution(lv, r);
    }
}

// The man takes `steps` random steps from `man`, dragging the box behind
// him along half the times there is one: boxes pulled off their goals can
// always be pushed back.
void pullAtRandom(const TextLevel& lv, std::mt19937& rng, std::vector<int>& boxes, int& man, int steps) {
    const int step[4] = {-lv.width, lv.width, -1, 1};
    for (int k = 0; k < steps; ++k) {
        const int d = step[rng() % 4];
        if (lv.cells[static_cast<std::size_t>(man + d)] == '#' || std::count(boxes.begin(), boxes.end(), man + d)) continue;
        const auto pulled = std::find(boxes.begin(), boxes.end(), man - d);
        if (pulled != boxes.end() && rng() % 2) *pulled = man;
        man += d;
    }
}

// Writes the boxes and the man into a room whose goals are marked.
void placeBoxesAndMan(TextLevel& lv, const std::vector<int>& boxes, int man) {
    for (int b : boxes) lv.cells[static_cast<std::size_t>(b)] = lv.cells[static_cast<std::size_t>(b)] == '.' ? '*' : '$';
    lv.cells[static_cast<std::size_t>(man)] = lv.cells[static_cast<std::size_t>(man)] == '.' ? '+' : '@';
}

// Small rooms with the boxes pulled away from their goals at random: every
// one solvable, many with boxes walling off parts of the room, where the
// corral rule and the man's-side bound are at work.
TEST(Solver, matchesTheExhaustiveFewestPushesOnPulledApartLevels) {
    std::mt19937 rng(20);
    int compared = 0;
    for (int round = 0; round < 80; ++round) {
        TextLevel lv;
        lv.height = 5 + static_cast<int>(rng() % 3);
        lv.width = 5 + static_cast<int>(rng() % 4);
        const int w = lv.width;
        lv.cells.assign(static_cast<std::size_t>(lv.height * w), ' ');
        for (int r = 0; r < lv.height; ++r) {
            for (int c = 0; c < w; ++c) {
                const bool edge = r == 0 || c == 0 || r == lv.height - 1 || c == w - 1;
                if (edge || rng() % 100 < 15) lv.at(r, c) = '#';
            }
        }
        std::vector<int> open;
        for (int i = 0; i < lv.height * w; ++i) {
            if (lv.cells[static_cast<std::size_t>(i)] == ' ') open.push_back(i);
        }
        const int boxCount = 2 + static_cast<int>(rng() % 3);
        if (static_cast<int>(open.size()) < 2 * boxCount + 2) continue;
        std::shuffle(open.begin(), open.end(), rng);
        std::vector<int> boxes(open.begin(), open.begin() + boxCount);
        for (int b : boxes) lv.cells[static_cast<std::size_t>(b)] = '.';
        int man = open[static_cast<std::size_t>(boxCount)];
        pullAtRandom(lv, rng, boxes, man, 300);
        placeBoxesAndMan(lv, boxes, man);
        const SolveResult r = solveLevel(lv);
        const std::string text = writeLevelText(lv);
        ASSERT_EQ(r.status, SolveStatus::Solved) << text;
        EXPECT_EQ(r.pushes, exhaustive(lv, true).pushes) << text;
        expectValidSolution(lv, r);
        ++compared;
    }
    EXPECT_GT(compared, 60);
}

TEST(Solver, prunesAPushThatFreezesTwoBoxesOffTheirGoals) {
    // The man's only push sends the lower box up beside the other one: both
    // then sit against the top wall blocking each other, off their goals.
    // Neither square is dead on its own (the top row leads to both goals),
    // so only the freeze test can cut the push, and the search then ends
    // with the start position as its only node.
    const TextLevel frozen = level(
        "########\n"
        "#. $  .#\n"
        "####$###\n"
        "   #@#\n"
        "   ###");
    const SolveResult r = solveLevel(frozen);
    EXPECT_EQ(r.status, SolveStatus::Unsolvable);
    EXPECT_EQ(r.nodes, 1u);
    // The same freeze with both boxes on goals is the solution, not a deadlock.
    const TextLevel onGoals = level(
        "########\n"
        "#  *.  #\n"
        "####$###\n"
        "   #@#\n"
        "   ###");
    const SolveResult s = solveLevel(onGoals);
    ASSERT_EQ(s.status, SolveStatus::Solved);
    EXPECT_EQ(s.solution, "U");
}

TEST(Solver, refusesLevelsItCannotSearch) {
    EXPECT_EQ(solveLevel(level("#####\n# $.#\n#####")).status, SolveStatus::Invalid);
    EXPECT_EQ(solveLevel(level("######\n#@$$.#\n######")).status, SolveStatus::Invalid);
    EXPECT_EQ(solveLevel(level("######\n#@$$.#\n######")).message, "the level has 2 boxes but 1 goals");
}

TEST(Solver, stopsWhenABudgetRunsOutOrTheSearchIsCancelled) {
    const TextLevel lv = level("#######\n#     #\n# $$  #\n#  $  #\n#..  .#\n#    @#\n#######");
    const std::atomic<bool> cancelled{true};
    struct Case {
        const char* name;
        SolverLimits limits;
        SolveStatus status;
    };
    const Case cases[] = {
        {"a kilobyte", {.maxBytes = 1024}, SolveStatus::GaveUp},
        {"no time", {.maxSeconds = 0}, SolveStatus::GaveUp},
        {"cancelled", {.cancel = &cancelled}, SolveStatus::Cancelled},
    };
    for (const Case& c : cases) {
        for (const SearchGoal goal : {SearchGoal::FewestPushes, SearchGoal::AnySolution}) {
            const SolveResult r = solveLevel(lv, c.limits, goal);
            EXPECT_EQ(r.status, c.status) << c.name;
            EXPECT_TRUE(r.solution.empty()) << c.name;
        }
        EXPECT_EQ(findSolution(lv, c.limits).status, c.status) << c.name;
    }
}

// The game's board as it stands mid-game: the man may face any way, cells
// outside the walls are as closed as walls, and so is the board's edge.
TEST(Solver, searchesFromTheGamesBoard) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        SolveStatus status;
        const char* solution;  // nullptr: any optimal one
    };
    const Case cases[] = {
        {"a man who has turned, on a goal", {"#######", "#---L-#", "#-$-$-#", "#--.--#", "#######"},
         SolveStatus::Solved, nullptr},
        {"the way round only through outside cells", {"######", "#    #", "#@.$-#", "######"},
         SolveStatus::Unsolvable, ""},
        {"no walls at the board's edge", {"-@$.-", "#####"}, SolveStatus::Solved, "R"},
        {"fewer boxes than goals", {"######", "#@$..#", "######"}, SolveStatus::Invalid, ""},
        {"more boxes than goals", {"######", "#@$$.#", "######"}, SolveStatus::Invalid, ""},
        {"no man", {"######", "#-$.-#", "######"}, SolveStatus::Invalid, ""},
    };
    for (const Case& c : cases) {
        const TextLevel lv = positionOf(testing::boardFromText(c.board));
        const SolveResult r = solveLevel(lv);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.solution) {
            EXPECT_EQ(r.solution, c.solution) << c.name;
        }
        if (c.status == SolveStatus::Invalid) {
            EXPECT_EQ(r.nodes, 0u) << c.name;
        }
        if (c.status != SolveStatus::Solved) continue;
        EXPECT_EQ(r.pushes, exhaustive(lv, true).pushes) << c.name;
        expectValidSolution(lv, r);
    }
}

// Small positions, some of them with goals that must be filled in the
// right order: the search for any solution finds one, never with fewer
// pushes than the optimum, and the hint's search, which tries the optimum
// first, finds the optimum on every one.
TEST(AnySolution, solvesSmallPositionsAndTheOptimalSearchAgreesOnTheFewestPushes) {
    std::vector<const char*> cases(std::begin(SMALL_LEVELS), std::end(SMALL_LEVELS));
    cases.insert(cases.end(), {
        // A dead-end corridor of goals: the far one first.
        "########\n#...   #\n#### $ #\n#  $ $@#\n#      #\n########",
        // A goal room behind a door, the box for its back filled first.
        "#########\n#..#    #\n#. $ $  #\n#    $@ #\n##      #\n ########",
        // The man must go round to reach the far side of a box.
        "#######\n#.  # #\n# $   #\n## #  #\n#@    #\n#######",
        // A goal room with one way in: each box pushed down from its door
        // to the deepest goal still empty.
        "########\n#@     #\n# $ $$ #\n#      #\n##  ####\n #.#\n #.#\n #.#\n ###",
        // The same room with a box inside on a goal the order fills last:
        // it must go deeper first.
        "########\n#@     #\n# $  $ #\n#      #\n##  ####\n #*#\n #.#\n #.#\n ###",
    });
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const TextLevel lv = level(text);
        const Optimum truth = exhaustive(lv, true);
        ASSERT_TRUE(truth.solvable);
        const SolveResult any = solveLevel(lv, {}, SearchGoal::AnySolution);
        ASSERT_EQ(any.status, SolveStatus::Solved);
        EXPECT_GE(any.pushes, truth.pushes);
        expectValidSolution(lv, any);
        const SolveResult hint = findSolution(lv);
        ASSERT_EQ(hint.status, SolveStatus::Solved);
        EXPECT_TRUE(hint.optimal);
        EXPECT_EQ(hint.pushes, truth.pushes);
        expectValidSolution(lv, hint);
    }
}

// A room of `size` to size + 1 rows and size to size + 2 columns, walled
// round, with about `wallPercent` of its inside walled at random; `open`
// gets the other cells.
TextLevel walledRoom(std::mt19937& rng, int size, int wallPercent, std::vector<int>& open) {
    TextLevel lv;
    lv.height = size + static_cast<int>(rng() % 2);
    lv.width = size + static_cast<int>(rng() % 3);
    lv.cells.assign(static_cast<std::size_t>(lv.height * lv.width), ' ');
    for (int r = 0; r < lv.height; ++r) {
        for (int c = 0; c < lv.width; ++c) {
            const bool edge = r == 0 || c == 0 || r == lv.height - 1 || c == lv.width - 1;
            if (edge || static_cast<int>(rng() % 100) < wallPercent) {
                lv.at(r, c) = '#';
            } else {
                open.push_back(r * lv.width + c);
            }
        }
    }
    return lv;
}

// Boxes dropped at random into small rooms, many of them past saving: the
// search for any solution, with all its deadlock pruning, calls a position
// unsolvable exactly when an exhaustive search finds no solution.
TEST(AnySolution, itsDeadlockPruningAgreesWithAnExhaustiveSearchOnSmallRooms) {
    std::mt19937 rng(33);
    int solvable = 0, unsolvable = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<int> open;
        TextLevel lv = walledRoom(rng, 5, 12, open);
        const int boxCount = 2 + static_cast<int>(rng() % 3 == 0);
        if (static_cast<int>(open.size()) < 2 * boxCount + 1) continue;
        std::shuffle(open.begin(), open.end(), rng);
        for (int i = 0; i < boxCount; ++i) {
            lv.cells[static_cast<std::size_t>(open[static_cast<std::size_t>(i)])] = '$';
            lv.cells[static_cast<std::size_t>(open[static_cast<std::size_t>(boxCount + i)])] = '.';
        }
        lv.cells[static_cast<std::size_t>(open[static_cast<std::size_t>(2 * boxCount)])] = '@';
        const SolveResult r = solveLevel(lv, {}, SearchGoal::AnySolution);
        if (r.status == SolveStatus::Invalid) continue;  // a box or goal walled off from the man
        const std::string text = writeLevelText(lv);
        const bool truth = exhaustive(lv, true).solvable;
        ASSERT_EQ(r.status, truth ? SolveStatus::Solved : SolveStatus::Unsolvable) << text;
        if (truth) expectValidSolution(lv, r);
        (truth ? solvable : unsolvable)++;
    }
    EXPECT_GT(solvable, 10);
    EXPECT_GT(unsolvable, 10);
}

// Rooms with more boxes, where boxes round an area the man cannot reach
// are often stuck: every set the search learns as stuck and keeps away
// from must be stuck indeed, so it still calls a position unsolvable
// exactly when an exhaustive search finds no solution.
TEST(AnySolution, theBoxSetsItLearnsAsStuckAreStuckIndeed) {
    std::mt19937 rng(3333);
    int solvable = 0, unsolvable = 0;
    std::size_t learned = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<int> open;
        TextLevel lv = walledRoom(rng, 6, 10, open);
        const int boxCount = 3 + static_cast<int>(rng() % 2);
        if (static_cast<int>(open.size()) < 2 * boxCount + 1) continue;
        std::shuffle(open.begin(), open.end(), rng);
        // Boxes pulled off the goals by a man walking at random, so that
        // most rooms are far from plainly dead; in half of them one box is
        // then moved anywhere.
        std::vector<int> boxes(open.begin(), open.begin() + boxCount);
        for (int g : boxes) lv.cells[static_cast<std::size_t>(g)] = '.';
        int man = open[static_cast<std::size_t>(boxCount)];
        pullAtRandom(lv, rng, boxes, man, 60);
        if (rng() % 2 == 0) {
            const int cell = open[static_cast<std::size_t>(boxCount + 1 + static_cast<int>(rng() % (open.size() - boxCount - 1)))];
            if (cell != man && std::count(boxes.begin(), boxes.end(), cell) == 0) boxes[0] = cell;
        }
        placeBoxesAndMan(lv, boxes, man);
        const SolveResult r = solveLevel(lv, {}, SearchGoal::AnySolution);
        if (r.status == SolveStatus::Invalid) continue;
        const bool truth = exhaustive(lv, true).solvable;
        ASSERT_EQ(r.status, truth ? SolveStatus::Solved : SolveStatus::Unsolvable) << writeLevelText(lv);
        if (truth) expectValidSolution(lv, r);
        (truth ? solvable : unsolvable)++;
        learned += r.learnedDeadlocks;
    }
    EXPECT_GT(solvable, 10);
    EXPECT_GT(unsolvable, 10);
    EXPECT_GT(learned, 10u);
}

TEST(AnySolution, theHintsSearchFallsBackToAnySolutionWhenTheOptimumTakesTooLong) {
    // Enough boxes that the optimal search needs more than the tenth of the
    // node budget it gets, an easy walk for the search that runs at the goals.
    const TextLevel lv = level(
        "##########\n"
        "#@       #\n"
        "# $ $ $  #\n"
        "#  $ $ $ #\n"
        "#        #\n"
        "#......  #\n"
        "##########");
    SolverLimits limits;
    limits.maxNodes = 2000;
    const SolveResult r = findSolution(lv, limits);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_FALSE(r.optimal);
    EXPECT_GE(r.pushes, r.lowerBound);
    expectValidSolution(lv, r);
    EXPECT_EQ(solveLevel(lv, {.maxNodes = 200}).status, SolveStatus::GaveUp);
}

TEST(Solver, aSolutionBecomesArrowKeysUpToItsFirstPush) {
    EXPECT_EQ(upToFirstPush("lLdlUrrR"), "lL");
    EXPECT_EQ(upToFirstPush("ddR"), "ddR");
    EXPECT_EQ(upToFirstPush("lr"), "lr");
    EXPECT_EQ(arrowKeysOf("lUrD"), (std::vector<std::int32_t>{KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN}));
}

TEST(SolutionReplay, countsMovesPushesBoxChangesAndLines) {
    const TextLevel lv = level("#######\n#@$ . #\n# $ . #\n#     #\n#######");
    struct Case {
        const char* lurd;
        int illegalAt;  // -1: every letter possible
        bool solved;
        int moves, pushes, changes, lines;
    };
    const Case cases[] = {
        {"RR", -1, false, 2, 2, 0, 1},
        {"RRlldR", -1, false, 6, 3, 1, 2},
        {"RRlldRR", -1, true, 7, 4, 1, 2},
        {"RlrR", -1, false, 4, 2, 0, 2},  // same box, same way, but walked in between
        {"r", 0, false, 0, 0, 0, 0},      // lower case where a box is pushed
        {"L", 0, false, 0, 0, 0, 0},      // into the wall
        {"D", 0, false, 0, 0, 0, 0},      // upper case with no box ahead
        {"RRRR", 3, false, 0, 0, 0, 0},   // box against the wall
        {"RRx", 2, false, 0, 0, 0, 0},    // not a LURD letter
    };
    for (const auto& c : cases) {
        const SolutionStats s = replaySolution(lv, c.lurd);
        EXPECT_EQ(s.legal, c.illegalAt < 0) << c.lurd;
        EXPECT_EQ(s.illegalAt, c.illegalAt) << c.lurd;
        if (c.illegalAt >= 0) continue;
        EXPECT_EQ(s.solved, c.solved) << c.lurd;
        EXPECT_EQ(s.moves, c.moves) << c.lurd;
        EXPECT_EQ(s.pushes, c.pushes) << c.lurd;
        EXPECT_EQ(s.boxChanges, c.changes) << c.lurd;
        EXPECT_EQ(s.boxLines, c.lines) << c.lurd;
    }
}

}  // namespace
}  // namespace tarrik

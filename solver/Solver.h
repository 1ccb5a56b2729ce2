#pragma once

// A push-optimal solver: A* over pushes with a box-to-goal minimum-cost
// matching as the lower bound (each box's distance counting the man's way
// round it), the man's position reduced to the top-left square he can
// reach, a hashed transposition table, dead-square, freeze and corral
// deadlock pruning, corral pruning that keeps a shortest solution, and a
// node budget so every run ends. Among solutions with the fewest pushes it
// prefers fewer moves where that costs nothing extra: of two paths to the
// same position with equal pushes it keeps the one with fewer moves, and it
// expands the fewer-moves node first on equal bounds.
//
// When any solution will do, the same tables and deadlock pruning serve a
// different search: one step is a run of pushes of one box to any square
// it can reach; positions fall into cells by their features (how far the
// packing order is filled, how many parts the boxes cut the floor into),
// the cells take turns, and within a cell the position reached by the
// fewest runs no feature advised goes first. Sets of boxes round an area
// the man cannot reach, or gathered round the box just moved, that a small
// search of their own proves can never all reach goals are kept as
// patterns, and no later position holding one is searched. Where every
// goal lies in one room with a single way in, the room is filled in an
// order worked out backwards from the full room, each box pushed from the
// door straight to its goal; should that order leave the search with
// nothing to try, it searches again without it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelText.h"

namespace tarrik {

// What one search may take before it gives up, in the game and the tools
// alike: the memory of its tables and the time on the clock.
inline constexpr std::size_t SEARCH_MEMORY_BYTES = std::size_t{256} << 20;
inline constexpr double SEARCH_SECONDS = 10.0;

struct SolverLimits {
    // Positions stored before the search gives up; each costs about 64 bytes.
    std::size_t maxNodes = 3'000'000;
    std::size_t maxBytes = SEARCH_MEMORY_BYTES;
    double maxSeconds = SEARCH_SECONDS;
    // maxSeconds and SolveResult::seconds count the searching thread's
    // processor time instead of the wall clock's: for benchmarks on a
    // machine other programs share.
    bool cpuTime = false;
    // Set by another thread to end the search early with Cancelled.
    const std::atomic<bool>* cancel = nullptr;
};

// What a search is after.
enum class SearchGoal {
    FewestPushes,  // a solution with the fewest pushes, proved so
    AnySolution,   // a way to the goals, found fast, however many pushes
};

enum class SolveStatus {
    Solved,
    Unsolvable,  // the whole reachable space was searched: no solution exists
    GaveUp,      // the node, memory or time budget ran out first
    Cancelled,   // SolverLimits::cancel was set
    Invalid,     // the level cannot be searched (see SolveResult::message)
};

struct SolveResult {
    SolveStatus status = SolveStatus::Invalid;
    std::string message;  // why the level is Invalid
    // LURD: lower case a move, upper case a push. Empty when not solved (and
    // when the level starts solved).
    std::string solution;
    int pushes = 0;
    int moves = 0;
    // The solution is known to have the fewest pushes there are.
    bool optimal = false;
    // The matching bound of the start position: every box its own shortest
    // way to its own goal, the others and the man's walk ignored.
    int lowerBound = 0;
    // The bound the search starts from: the same matching with the man's way
    // round each box counted; at least lowerBound.
    int searchBound = 0;
    std::size_t nodes = 0;  // positions stored in the transposition table
    // Sets of boxes the search for any solution proved stuck and then kept
    // away from.
    std::size_t learnedDeadlocks = 0;
    double seconds = 0;
};

// Searches from the level as it stands: any man position and any boxes, so
// a game in progress is searched from where the player is. A level with
// boxes and goals in different numbers is Invalid at once, not searched.
SolveResult solveLevel(const TextLevel& level, const SolverLimits& limits = {},
                       SearchGoal goal = SearchGoal::FewestPushes);

// What a player asking for help wants: a way on from here, soon. A short
// push-optimal search first, which ends most searches on small levels;
// when it does not, a search for any solution with the rest of the limits.
// SolveResult::optimal says which of the two found it; nodes and seconds
// count both.
SolveResult findSolution(const TextLevel& level, const SolverLimits& limits = {});

// The solver's bounds for many positions of one level, for a generator that
// weighs them: built once from the level's walls, goals and man, then asked
// about boxes and a man anywhere in his area. Cells index TextLevel::cells.
class PositionBounds {
public:
    explicit PositionBounds(const TextLevel& level);
    ~PositionBounds();
    PositionBounds(const PositionBounds&) = delete;
    PositionBounds& operator=(const PositionBounds&) = delete;

    // The least pushes that can bring the boxes home: with `manCell` < 0
    // every box goes its own shortest way (SolveResult::lowerBound);
    // otherwise the man's way round each box from where he stands counts
    // too. -1 when no box-to-goal matching exists, when a cell lies outside
    // the man's area, or when the box count differs from the level's.
    int bound(const std::vector<int>& boxCells, int manCell) const;

private:
    struct Tables;
    std::unique_ptr<Tables> t_;
};

struct SolutionStats {
    bool legal = false;   // every letter was a possible step or push
    bool solved = false;  // every box stands on a goal after the last letter
    int illegalAt = -1;   // index of the first impossible letter
    int moves = 0;
    int pushes = 0;
    // Pushes of a different box than the push before.
    int boxChanges = 0;
    // Runs of pushes of one box in one direction with no walking in between.
    int boxLines = 0;
};

// Plays a LURD string on the level; the case of each letter must match what
// happens (upper case exactly when a box is pushed).
SolutionStats replaySolution(const TextLevel& level, std::string_view lurd);

// How hard a solved level plays: box changes and box lines count the
// planning a player has to do, detour pushes (pushes beyond the matching
// bound) count how far the solution strays from the obvious route.
int difficultyScore(const SolutionStats& stats, int lowerBound);

}  // namespace tarrik

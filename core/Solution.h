#pragma once

// A level's solutions in LURD: one letter per step, l u r d for a walk and
// L U R D for a push, in the order the steps were made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameState.h"

namespace tarrik {

struct Solution {
    int moves = 0;
    int pushes = 0;
    std::string lurd;
    bool operator==(const Solution&) const = default;
};

// The two best solutions kept for a level.
struct LevelBests {
    std::optional<Solution> byMoves;   // fewest moves, ties broken by fewer pushes
    std::optional<Solution> byPushes;  // fewest pushes, ties broken by fewer moves
    bool solved() const { return byMoves.has_value(); }
    bool operator==(const LevelBests&) const = default;
};

// The arrow key of the one-square step (dRow, dCol); 0 for any other.
std::int32_t keyOfStep(int dRow, int dCol);

// The steps that stand in an attempt: each record of the history up to the
// man's cell (manRow, manCol). Refused steps leave no letter.
Solution solutionOf(const std::vector<UndoRecord>& history, int manRow, int manCol);

// True when the assistant solved the level: its 自动完成 made the last
// step, or it made more than half of the pushes that stand.
bool solvedByAssistant(const std::vector<UndoRecord>& history);

// Takes `solution` as a new best either way it beats the kept one; true
// when either changed.
bool improveBests(LevelBests& bests, const Solution& solution);

// The solution a LURD string spells, or nullopt when it holds anything but
// the eight letters or nothing at all.
std::optional<Solution> solutionFromLurd(std::string_view lurd);

// The arrow keys that make the steps of `lurd`. Precondition: a string
// solutionFromLurd accepts.
std::vector<std::int32_t> keysOfLurd(std::string_view lurd);

}  // namespace tarrik

#pragma once

// Our level generator. One attempt, fully determined by its seed:
//  1. a room: a floor rectangle that fits the 12 x 14 interior, broken up by
//     small wall templates until it has no big open area, then shaped;
//  2. goals placed on it, boxes standing on them;
//  3. a backward search that pulls the boxes away from the goals along
//     random walks and keeps the most interesting far position (farthest
//     from the goals by the matching bound, most box changes and box lines
//     on the way, no box left on a goal);
//  4. the solver proves it; dead ends the solution never uses are walled up,
//     and the attempt is refused when more unused floor remains (a pocket),
//     when the push count is outside the wanted range or when a greedy
//     box-to-nearest-goal policy solves it.

#include <cstdint>
#include <optional>
#include <string>

#include "levels/LevelText.h"
#include "solver/Solver.h"

namespace tarrik {

struct GeneratorSettings {
    int rows = 7;     // room interior, at most 12
    int cols = 7;     // at most 14
    int boxes = 4;
    int minPushes = 0;
    int maxPushes = 1000;
    std::size_t solverNodes = 150'000;
    int walks = 40;        // random pull walks per attempt
    int walkLength = 250;  // pulls per walk at most
};

struct GeneratedLevel {
    TextLevel level;
    SolveResult solve;
    SolutionStats stats;
    int difficulty = 0;
};

// Why an attempt was refused, for the generator's statistics.
enum class Rejection { None, Room, Goals, NoFarState, Solver, PushRange, Pockets, Greedy };

struct Attempt {
    std::optional<GeneratedLevel> level;
    Rejection rejection = Rejection::None;
};

Attempt generateLevel(std::uint64_t seed, const GeneratorSettings& settings);

// True when pushing, again and again, whichever box push brings the boxes
// closest to their nearest goals (summed, never repeating a position) ends
// with every box on a goal: such a level asks no thought of the player.
bool greedySolves(const TextLevel& level);

// The same text for a level and its rotations and mirror images, with the
// man reduced to the top-left square he can reach: two levels with the same
// form are the same puzzle.
std::string canonicalForm(const TextLevel& level);

}  // namespace tarrik

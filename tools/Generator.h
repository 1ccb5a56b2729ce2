#pragma once

// Our level generator. One attempt, fully determined by its seed:
//  1. a room composed from designed pieces in the style asked for (see
//     Rooms.h);
//  2. goals placed on it, gathered in the room's goal area or spread out,
//     boxes standing on them;
//  3. a backward search that pulls the boxes away from the goals, along
//     random walks or in a beam search, and keeps the most promising far
//     positions: far from the goals by the solver's bound, and farther still
//     where the man has to walk round the boxes (the walks also count the
//     box changes on the way);
//  4. the solver proves each kept position; the attempt is refused when the
//     push count or the detour (pushes beyond the plain matching bound) is
//     outside the wanted range, when a greedy box-to-nearest-goal policy
//     solves it, when the solution leaves much of the room untouched, or
//     when its pushes lie too close to the man-aware bound;
//  5. with trimming, the floor the solution never touches is walled up and
//     the level solved again.

#include <cstdint>
#include <optional>
#include <string>

#include "levels/LevelText.h"
#include "solver/Solver.h"
#include "tools/LevelFigures.h"
#include "tools/Rooms.h"

namespace tarrik {

struct GeneratorSettings {
    RoomStyle style = RoomStyle::Chambers;
    int rows = 7;     // room interior, at most 12
    int cols = 7;     // at most 14
    int boxes = 4;
    int minPushes = 0;
    int maxPushes = 1000;
    int minDetour = 0;  // pushes beyond the plain matching bound
    std::size_t solverNodes = 150'000;
    int walks = 40;        // random pull walks per attempt
    int walkLength = 250;  // pulls per walk at most
    int outwardPercent = 0;  // how often a walk prefers a pull away from the goals
    int beamWidth = 0;       // > 0: a beam search of this width instead of the walks
    int beamDistance = 4;    // the beam's weight of the bound
    int beamDetour = 2;      // and of the part the plain bound misses
    int beamOnGoal = 6;      // the beam's penalty for a box still on a goal
    int beamSlack = 0;       // how far below minPushes a kept position's bound may be
    int candidates = 3;    // far positions the solver tries per attempt
    int minTouchedPercent = 75;  // of the floor the solution must touch
    int minGapPercent = 0;       // pushes above the man-aware bound, in percent of it
    // Boxes a start position may leave on their goals; when above 0, the
    // solution must push one of them off.
    int onGoalBoxes = 0;
    // Floor the solution leaves untouched is walled up from the outline in.
    bool trim = false;
};

struct GeneratedLevel {
    TextLevel level;
    RoomStyle style = RoomStyle::Chambers;
    SolveResult solve;
    SolutionStats stats;
    LevelFigures figures;
};

// Why an attempt was refused, for the generator's statistics.
enum class Rejection { None, Room, Goals, NoFarState, Solver, PushRange, Detour, Greedy, Unused, Gap, StaysOnGoal };
inline constexpr int REJECTION_KINDS = 11;

struct Attempt {
    std::optional<GeneratedLevel> level;
    Rejection rejection = Rejection::None;
};

Attempt generateLevel(std::uint64_t seed, const GeneratorSettings& settings);

// True when pushing, again and again, whichever box push brings the boxes
// closest to their nearest goals (summed, never repeating a position) ends
// with every box on a goal: such a level asks no thought of the player.
bool greedySolves(const TextLevel& level);

}  // namespace tarrik

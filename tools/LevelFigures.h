#pragma once

// What a level with its push-optimal solution asks of the player, in the
// figures the built-in set is held to: how far the pushes lie above the
// bound that counts the man's way round each box (boxes in each other's
// way), how much of the floor the solution uses, boxes that start on a goal
// and must leave it, the idea the solution turns on, and one difficulty
// figure the set is ordered by.

#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelText.h"

namespace tarrik {

struct LevelFigures {
    bool solved = false;  // the solution is legal and ends with every box home
    int boxes = 0;
    int pushes = 0;
    int moves = 0;
    int plainBound = 0;  // every box its own shortest way
    int manBound = 0;    // the same with the man's way round each box counted
    int boxChanges = 0;
    int floor = 0;       // squares of the man's area
    int touched = 0;     // of them, squares the man or a box stands on at some time
    int startOnGoal = 0;  // boxes standing on a goal at the start
    int leaveGoal = 0;    // of them, boxes the solution pushes off their goal
    int reversals = 0;    // boxes pushed back onto a square they stood on before
    int parked = 0;       // boxes pushed away from every goal and later on again
    int roundabout = 0;   // boxes taking more pushes than their own shortest way

    // Pushes above the man-aware bound, in percent of that bound.
    double gapPercent() const;
    double touchedPercent() const;
    // Extra pushes weigh most: each is a box moved out of another's way or
    // round it. Box changes count the planning between them.
    int difficulty() const;
    // The idea the solution turns on, by what its boxes do: "clear a goal",
    // "past and back", "park", "long way round", or "order" when the boxes
    // only have to go in the right order.
    const char* idea() const;
};

// The figures of `lurd` played on the level (solved is false when it does
// not solve it; the other figures then describe the moves up to there).
LevelFigures measureLevel(const TextLevel& level, std::string_view lurd);

// The squares of the man's area the man or a box stands on while `lurd` is
// played (up to its first impossible letter), indexed as TextLevel::cells.
std::vector<bool> touchedSquares(const TextLevel& level, std::string_view lurd);

// The outline family in a built-in level's title "N family ...": the room's
// shape; "-" when the title names none.
std::string outlineFamily(const std::string& title);

// One level of a set in playing order, as the set's goals see it.
struct SetLevel {
    LevelFigures figures;
    std::string family;
};

// What the level set is held to, each as one line naming the levels that
// miss it; empty when the set keeps every goal:
//  - 3 to 8 boxes, and every stored solution solves its level;
//  - pushes above the man-aware bound: 15 % and more from level 21 on, 20 %
//    and more from level 61 on, a median of 20 % and more over the set;
//  - floor the solution touches: 85 % and more in every level, 95 % on
//    average;
//  - 15 levels or more where a box starts on a goal and must leave it;
//  - no outline family more than 10 times;
//  - each band of ten levels harder than the one before by its mean
//    difficulty figure.
std::vector<std::string> setProblems(const std::vector<SetLevel>& set);

// The median of the set's gap percentages (0 for an empty set).
double medianGap(const std::vector<SetLevel>& set);

}  // namespace tarrik

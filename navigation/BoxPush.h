#pragma once

// Pushing one box to a square the player points at: every square the box
// can be pushed to from where things stand, and for each the man's steps that
// take it there with the fewest pushes and, among those, the fewest moves.
// Only the chosen box moves; the other boxes stay where they are, as walls.
// Each push is tried through the move rule, so what the search finds the
// game's step will make.

#include <cstdint>
#include <vector>

#include "core/Position.h"

namespace tarrik {

class BoxPush {
public:
    // Searches from `position` (its man placed) for the box on (boxRow,
    // boxCol), rows and columns from 0. No box there, or no man: nothing
    // is reachable.
    BoxPush(const Position& position, int boxRow, int boxCol);

    // Whether the box can be pushed onto (row, col); false for the square
    // it stands on.
    bool reaches(int row, int col) const;
    // The man's steps, walks and pushes, first step first, that bring the
    // box to (row, col); empty when reaches() is false.
    std::vector<Direction> steps(int row, int col) const;

private:
    struct Cost {
        int pushes = 0;
        int moves = 0;
        auto operator<=>(const Cost&) const = default;
    };
    // A state: the box's square and the side of it the man stands on after
    // the push that brought it there (the direction of that push).
    struct Node {
        Cost cost;
        bool reached = false;
        int from = -1;  // the node before the push, -1 for a push from the start
    };
    int square(int row, int col) const { return row * position_.cols() + col; }
    int nodeOf(int boxSquare, Direction pushed) const { return boxSquare * 4 + indexOf(pushed); }
    // The best node with the box on (row, col); -1 when none.
    int bestNodeAt(int row, int col) const;

    Position position_;  // the chosen box taken off
    int boxRow_ = -1;
    int boxCol_ = -1;
    std::vector<Node> nodes_;
};

}  // namespace tarrik

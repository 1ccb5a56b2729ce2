#pragma once

// Certain deadlocks of a game position: boxes that can never all reach
// goals again, whatever the man does. Only what is sure is reported, so a
// player is never warned about a position that can still be solved.

#include <bitset>
#include <vector>

#include "core/Position.h"

namespace tarrik {

struct Square {
    int row = 0;
    int col = 0;
    bool operator==(const Square&) const = default;
};

class DeadlockCheck {
public:
    // The boxes of a certain deadlock, row by row: a box off a goal on a
    // square from which no push leads to any goal; and boxes frozen in place
    // by walls and by each other (a 2 x 2 block of boxes and walls among
    // them), at least one of them off a goal. Empty when none is found.
    // Squares count from 1, as the board's cells do. A position larger than
    // MAX_SQUARES has none found.
    std::vector<Square> deadBoxes(const Position& position);
    static constexpr int MAX_SQUARES = 64 * 64;

private:
    using Cells = std::bitset<MAX_SQUARES>;

    // Works out the dead squares of these walls and goals; kept until a
    // board with other walls or goals comes.
    void learnLayout(const Cells& open, const Cells& goals);
    // The square next to `cell` in direction d (up, down, left, right), or
    // -1 where a wall or the board's edge is.
    int next(int cell, int d) const;
    bool frozen(int cell, const Cells& boxes, Cells& fixed, std::vector<int>& group) const;

    Cells open_;   // squares a box or the man may stand on
    Cells goals_;
    Cells dead_;   // no push from here leads to a goal
    Cells boxes_;  // of the last position asked about
    int rows_ = 0;
    int cols_ = 0;
    bool learned_ = false;
    std::vector<Square> answer_;
};

}  // namespace tarrik

#pragma once

// Certain deadlocks of a game position: boxes that can never all reach
// goals again, whatever the man does. Only what is sure is reported, so a
// player is never warned about a position that can still be solved.

#include <array>
#include <bitset>
#include <vector>

#include "core/Board.h"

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
    std::vector<Square> deadBoxes(const Board& board);

private:
    using Cells = std::bitset<BOARD_CELLS>;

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
    bool learned_ = false;
    std::array<CellCode, BOARD_CELLS> lastBoard_{};  // the last board asked about, its man left out
    std::vector<Square> answer_;
};

}  // namespace tarrik

#pragma once

// Test boards drawn as small text pictures, placed from row 1, column 1:
//   ' ' or '_' empty, '#' wall, '-' floor, '$' box, '.' goal, '*' box on goal,
//   man on floor 'u' 'l' 'r' 'd' (up, left, right, down; '@' is 'd'),
//   man on a goal 'U' 'L' 'R' 'D' ('+' is 'D').

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Board.h"

namespace tarrik::testing {

inline CellCode cellOfChar(char ch) {
    switch (ch) {
        case ' ': case '_': return CELL_EMPTY;
        case '#': return CELL_WALL;
        case '-': return CELL_FLOOR;
        case '$': return CELL_BOX;
        case '.': return CELL_GOAL;
        case '*': return CELL_BOX_ON_GOAL;
        case 'u': return CELL_MAN_UP;
        case 'l': return CELL_MAN_LEFT;
        case 'r': return CELL_MAN_RIGHT;
        case 'd': case '@': return CELL_MAN_DOWN;
        case 'U': return CELL_MAN_ON_GOAL_UP;
        case 'L': return CELL_MAN_ON_GOAL_LEFT;
        case 'R': return CELL_MAN_ON_GOAL_RIGHT;
        case 'D': case '+': return CELL_MAN_ON_GOAL_DOWN;
        default: throw std::invalid_argument(std::string("no cell for '") + ch + "'");
    }
}

inline Board boardFromText(const std::vector<std::string>& rows) {
    Board b;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            b.setCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, cellOfChar(rows[r][c]));
    return b;
}

}  // namespace tarrik::testing

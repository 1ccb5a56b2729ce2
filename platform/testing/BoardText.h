#pragma once

// Test boards drawn as small text pictures in the level text notation,
// placed from row 1, column 1:
//   '#' wall, '$' box, '.' goal, '*' box on a goal, '-' floor,
//   '@' the man on floor, '+' the man on a goal (facing down, as a level
//   places him), ' ' outside (the space round a level's walls).
// Inside the walls a level file may write floor as a space too; a test board
// must say which cells are outside, so its floor is always '-'. A man who
// has turned, as only a game in progress has, faces up, left or right:
// 'u' 'l' 'r' on floor, 'U' 'L' 'R' on a goal.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Board.h"
#include "core/Position.h"

namespace tarrik::testing {

inline CellCode cellOfChar(char ch) {
    switch (ch) {
        case ' ': return CELL_EMPTY;
        case '#': return CELL_WALL;
        case '-': return CELL_FLOOR;
        case '$': return CELL_BOX;
        case '.': return CELL_GOAL;
        case '*': return CELL_BOX_ON_GOAL;
        case '@': return CELL_MAN_DOWN;
        case 'u': return CELL_MAN_UP;
        case 'l': return CELL_MAN_LEFT;
        case 'r': return CELL_MAN_RIGHT;
        case '+': return CELL_MAN_ON_GOAL_DOWN;
        case 'U': return CELL_MAN_ON_GOAL_UP;
        case 'L': return CELL_MAN_ON_GOAL_LEFT;
        case 'R': return CELL_MAN_ON_GOAL_RIGHT;
        default: throw std::invalid_argument(std::string("no cell for '") + ch + "'");
    }
}

// The character of a cell code; '?' for a code the notation has no
// character for (a man's second animation frame, a foreign code).
inline char charOfCell(CellCode code) {
    for (char ch : std::string_view(" #-$.*@ulr+ULR"))
        if (cellOfChar(ch) == code) return ch;
    return '?';
}

// Any grid with setCell(row, col, code): the board, the about scene.
template <class Grid = Board>
Grid gridFromText(const std::vector<std::string>& rows) {
    Grid grid;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.setCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, cellOfChar(rows[r][c]));
    return grid;
}

inline Board boardFromText(const std::vector<std::string>& rows) { return gridFromText<Board>(rows); }

// The same picture as the rules see it, as large as its rows: outside and
// walls are walls, a man of any facing is the man.
inline Position positionFromText(const std::vector<std::string>& rows) {
    std::size_t cols = 0;
    for (const std::string& row : rows) cols = std::max(cols, row.size());
    Position position(static_cast<int>(rows.size()), static_cast<int>(cols));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const CellCode code = cellOfChar(rows[r][c]);
            const int row = static_cast<int>(r), col = static_cast<int>(c);
            if (code == CELL_EMPTY || code == CELL_WALL) continue;
            const bool goal = code == CELL_GOAL || code == CELL_BOX_ON_GOAL || isManOnGoal(code);
            position.setGround(row, col, goal ? Ground::goal : Ground::floor);
            if (isBox(code)) position.setBox(row, col, true);
            if (isMan(code)) position.placeMan(row, col);
        }
    }
    return position;
}

}  // namespace tarrik::testing

#pragma once

// The game's board (cell codes with the man's facing in them) played
// through the rules: the board is read into a Position, the step is made
// there, and the squares it changed are written back as cell codes. The
// game plays its steps through it, and a kept solution is checked by
// replaying it through it.

#include <string_view>

#include "core/Board.h"
#include "core/Position.h"

namespace tarrik {

// The board as the rules see it, rows and columns from 0. Only floor, goal
// and box codes are open, and the man's own cell (manRow, manCol), 1-based;
// every other code, another man's included, is a wall. A man off the board
// is not placed.
Position positionOfBoard(const Board& board, int manRow, int manCol);

// The man at (manRow, manCol) steps in direction d. A step taken moves his
// code (facing d) and any box pushed, gives the cell he left the ground
// under him, and keeps `boxesOffGoal` counting the boxes he moved off or
// onto goals; a blocked step changes nothing.
Outcome stepMan(Board& board, int& manRow, int& manCol, Direction d, int& boxesOffGoal);

// True when the LURD steps, played from `start`, are all taken, push
// exactly where the letter is upper case, and leave every box on a goal.
// `start` must hold its man at (manRow, manCol).
bool lurdSolves(const Board& start, int manRow, int manCol, std::string_view lurd);

}  // namespace tarrik

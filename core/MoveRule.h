#pragma once

// The game's board (cell codes with the man's facing in them) played
// through the rules: the board is read into a Position, the step is made
// there, and the squares it changed are written back as cell codes.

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

}  // namespace tarrik

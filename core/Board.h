#pragma once

#include <array>

#include "core/CellCode.h"

namespace tarrik {

inline constexpr int BOARD_ROWS = 14;
inline constexpr int BOARD_COLS = 16;
inline constexpr int BOARD_CELLS = BOARD_ROWS * BOARD_COLS;

inline constexpr bool isOnBoard(int row, int col) {
    return row >= 1 && row <= BOARD_ROWS && col >= 1 && col <= BOARD_COLS;
}

// 14 x 16 cell codes, addressed 1-based as (row, col), stored row-major.
struct Board {
    std::array<CellCode, BOARD_CELLS> cells{};

    // Precondition: isOnBoard(row, col).
    CellCode cellAt(int row, int col) const { return cells[(row - 1) * BOARD_COLS + (col - 1)]; }
    void setCell(int row, int col, CellCode code) { cells[(row - 1) * BOARD_COLS + (col - 1)] = code; }
    // Off the board reads as a wall, so the rules refuse any step past the edge.
    CellCode cellOrWall(int row, int col) const { return isOnBoard(row, col) ? cellAt(row, col) : CELL_WALL; }

    bool operator==(const Board&) const = default;
};

}  // namespace tarrik

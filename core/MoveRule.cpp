#include "core/MoveRule.h"

namespace tarrik {

Position positionOfBoard(const Board& board, int manRow, int manCol) {
    Position position(BOARD_ROWS, BOARD_COLS);
    const bool manPlaced = isOnBoard(manRow, manCol);
    for (int row = 1; row <= BOARD_ROWS; ++row) {
        for (int col = 1; col <= BOARD_COLS; ++col) {
            CellCode code = board.cellAt(row, col);
            if (isMan(code)) {
                if (!manPlaced || row != manRow || col != manCol) continue;
                code = groundUnderMan(code);
            }
            if (code != CELL_FLOOR && code != CELL_GOAL && !isBox(code)) continue;
            const bool goal = code == CELL_GOAL || code == CELL_BOX_ON_GOAL;
            position.setGround(row - 1, col - 1, goal ? Ground::goal : Ground::floor);
            if (isBox(code)) position.setBox(row - 1, col - 1, true);
        }
    }
    if (manPlaced) position.placeMan(manRow - 1, manCol - 1);
    return position;
}

Outcome stepMan(Board& board, int& manRow, int& manCol, Direction d, int& boxesOffGoal) {
    Position position = positionOfBoard(board, manRow, manCol);
    const int boxesBefore = position.boxesOffGoal();
    const Outcome outcome = position.apply(d);
    if (outcome == Outcome::blocked) return outcome;
    const int row = position.manRow(), col = position.manCol();
    if (outcome != Outcome::moved) {
        const int boxRow = row + dRowOf(d), boxCol = col + dColOf(d);
        board.setCell(boxRow + 1, boxCol + 1, position.isGoal(boxRow, boxCol) ? CELL_BOX_ON_GOAL : CELL_BOX);
    }
    board.setCell(row + 1, col + 1, manCode(position.isGoal(row, col), dRowOf(d), dColOf(d)));
    // Whatever man code stood on the cell left behind gives way to the
    // ground under him; any other code (a foreign map's) stays.
    const CellCode left = board.cellAt(manRow, manCol);
    if (isMan(left)) board.setCell(manRow, manCol, groundUnderMan(left));
    manRow = row + 1;
    manCol = col + 1;
    boxesOffGoal += position.boxesOffGoal() - boxesBefore;
    return outcome;
}

bool lurdSolves(const Board& start, int manRow, int manCol, std::string_view lurd) {
    Position position = positionOfBoard(start, manRow, manCol);
    for (char c : lurd)
        if (position.applyLetter(c) == Outcome::blocked) return false;
    return position.boxesOffGoal() == 0;
}

}  // namespace tarrik

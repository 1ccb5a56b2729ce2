/*
 * Applies one step of the man to a board, and replays LURD strings through that step. stepMan
 * updates the cells, the man's place and the off-goal box count together; lurdSolves seeds that
 * count by scanning its own copy of the board and needs every letter's outcome to match its case.
 */
#include "core/MoveRule.h"

namespace tarrik {

StepOutcome stepMan(Board& board, int& manRow, int& manCol, int dRow, int dCol, int& boxesOffGoal) {
    if (!isOnBoard(manRow, manCol)) return StepOutcome::refused;
    const int r1 = manRow + dRow, c1 = manCol + dCol;
    const int r2 = manRow + 2 * dRow, c2 = manCol + 2 * dCol;
    const CellCode t1 = board.cellOrWall(r1, c1);
    bool pushed = false;
    if (t1 == CELL_BOX || t1 == CELL_BOX_ON_GOAL) {
        const CellCode t2 = board.cellOrWall(r2, c2);
        // A box goes only onto floor or a goal; refusing before any setCell leaves the board
        // untouched.
        if (t2 != CELL_FLOOR && t2 != CELL_GOAL) return StepOutcome::refused;
        board.setCell(r2, c2, t2 == CELL_GOAL ? CELL_BOX_ON_GOAL : CELL_BOX);
        // Only a box crossing between floor and goal changes the count; goal to goal or floor to
        // floor leaves it as it was.
        if (t1 == CELL_BOX && t2 == CELL_GOAL) --boxesOffGoal;
        if (t1 == CELL_BOX_ON_GOAL && t2 == CELL_FLOOR) ++boxesOffGoal;
        pushed = true;
    } else if (t1 != CELL_FLOOR && t1 != CELL_GOAL) {
        return StepOutcome::refused;
    }
    board.setCell(r1, c1, manCode(t1 == CELL_GOAL || t1 == CELL_BOX_ON_GOAL, dRow, dCol));
    // The cell left behind: whatever man code stood there gives way to the
    // ground under him; any other code (a foreign map's) stays.
    const CellCode old = board.cellAt(manRow, manCol);
    if (isMan(old)) board.setCell(manRow, manCol, groundUnderMan(old));
    manRow = r1;
    manCol = c1;
    return pushed ? StepOutcome::pushed : StepOutcome::walked;
}

bool lurdSolves(Board start, int manRow, int manCol, std::string_view lurd) {
    int boxesOffGoal = 0;
    for (CellCode code : start.cells)
        if (code == CELL_BOX) ++boxesOffGoal;
    for (char c : lurd) {
        const bool push = c >= 'A' && c <= 'Z';
        int dRow = 0, dCol = 0;
        switch (push ? static_cast<char>(c - 'A' + 'a') : c) {
            case 'l': dCol = -1; break;
            case 'u': dRow = -1; break;
            case 'r': dCol = 1; break;
            case 'd': dRow = 1; break;
            default: return false;
        }
        const StepOutcome outcome = stepMan(start, manRow, manCol, dRow, dCol, boxesOffGoal);
        // A lower-case letter that pushes fails as surely as an upper-case one that only walks.
        if (outcome != (push ? StepOutcome::pushed : StepOutcome::walked)) return false;
    }
    return boxesOffGoal == 0;
}

}  // namespace tarrik

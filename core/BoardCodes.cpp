/*
 * Converts between a 14 x 16 board of cell codes and the rules' Position, the man's look and the
 * wall codes kept as Scenery. readBoard first finds the man, then sorts each square into the
 * position or the scenery; codeAt and boardOf rebuild each square's code from those three parts.
 * readMap unpacks the 896 stored bytes into codes before handing them to readBoard. The position
 * and the scenery count rows and columns from 0, while the board counts them from 1.
 */
#include "core/BoardCodes.h"

#include "levels/LevelMap.h"

namespace tarrik {

// Up 51, left 53, right 55, down 57, the second frame one more, and ten
// more again on a goal.
CellCode manCodeOf(ManLook look, bool onGoal) {
    // For example, facing right on a goal with the second frame shown: manCode gives 65, and one
    // more makes 66.
    return manCode(onGoal, dRowOf(look.facing), dColOf(look.facing)) + (look.secondFrame ? 1 : 0);
}

ManLook manLookOf(CellCode code) {
    // For example, code 64: 64 - 51 = 13, 13 % 10 = 3, and 3 / 2 = 1, which is left. 13 is odd, so
    // it is the second frame. The tens step for a goal drops out under % 10.
    const int firstFrame = (code - CELL_MAN_UP) % 10 / 2;  // 0 up, 1 left, 2 right, 3 down
    constexpr Direction FACINGS[] = {Direction::up, Direction::left, Direction::right, Direction::down};
    return {FACINGS[firstFrame], (code - CELL_MAN_UP) % 2 != 0};
}

Scenery::Scenery(int rows, int cols, CellCode code)
    : rows_(rows), cols_(cols), codes_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), code) {}

CellCode Scenery::at(int row, int col) const {
    // A square outside reads as a wall, so a look past the edge needs no check of its own.
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return CELL_WALL;
    return codes_[static_cast<std::size_t>(row * cols_ + col)];
}

// Unlike at, set does not check bounds, so the caller must pass a square inside the scenery.
void Scenery::set(int row, int col, CellCode code) { codes_[static_cast<std::size_t>(row * cols_ + col)] = code; }

CodedBoard readBoard(const Board& board, bool anyManCode) {
    // With anyManCode false, only the four down-facing codes 57, 58, 67 and 68 count as the man.
    const auto isTheMan = [anyManCode](CellCode code) {
        return anyManCode ? isMan(code)
                          : code == CELL_MAN_DOWN || code == CELL_MAN_DOWN + 1 || code == CELL_MAN_ON_GOAL_DOWN ||
                                code == CELL_MAN_ON_GOAL_DOWN + 1;
    };
    // The value -1 means no man was found. The loop never breaks, so the last match in row-major
    // order wins.
    int manRow = -1, manCol = -1;
    for (int row = 0; row < BOARD_ROWS; ++row)
        for (int col = 0; col < BOARD_COLS; ++col)
            if (isTheMan(board.cellAt(row + 1, col + 1))) {
                manRow = row;
                manCol = col;
            }
    CodedBoard read{Position(BOARD_ROWS, BOARD_COLS), ManLook{}, Scenery(BOARD_ROWS, BOARD_COLS)};
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLS; ++col) {
            CellCode code = board.cellAt(row + 1, col + 1);
            // Only the chosen man's square becomes his ground; any other man code falls through to
            // the scenery below.
            if (row == manRow && col == manCol) {
                read.man = manLookOf(code);
                code = groundUnderMan(code);
            }
            // Walls, empty squares, foreign codes and extra men keep their exact code in the
            // scenery, and the position reads them as walls.
            if (code != CELL_FLOOR && code != CELL_GOAL && !isBox(code)) {
                read.scenery.set(row, col, code);
                continue;
            }
            // A box on a goal (code 7) becomes goal ground with a box on it.
            const bool goal = code == CELL_GOAL || code == CELL_BOX_ON_GOAL;
            read.position.setGround(row, col, goal ? Ground::goal : Ground::floor);
            if (isBox(code)) read.position.setBox(row, col, true);
        }
    }
    // With no man on the board, none is placed.
    if (manRow >= 0) read.position.placeMan(manRow, manCol);
    return read;
}

CodedBoard readMap(std::span<const std::uint8_t> map, bool anyManCode) {
    // Any other size returns a default CodedBoard, a position with no squares.
    if (map.size() != LEVEL_MAP_BYTES) return {};
    Board board;
    // Each code is 4 bytes, so 224 cells take the 896 bytes.
    for (int i = 0; i < BOARD_CELLS; ++i)
        board.cells[static_cast<std::size_t>(i)] = readInt32LE(map.data() + static_cast<std::size_t>(i) * 4);
    return readBoard(board, anyManCode);
}

CellCode codeAt(const Position& position, const Scenery& scenery, ManLook man, int row, int col) {
    // Wall squares give back their stored code, so foreign codes survive a read and a write.
    if (position.isWall(row, col)) return scenery.at(row, col);
    const bool goal = position.isGoal(row, col);
    // The man is checked before boxes, and on a goal he gets his on-goal code.
    if (row == position.manRow() && col == position.manCol()) return manCodeOf(man, goal);
    if (position.hasBox(row, col)) return goal ? CELL_BOX_ON_GOAL : CELL_BOX;
    return goal ? CELL_GOAL : CELL_FLOOR;
}

Board boardOf(const Position& position, const Scenery& scenery, ManLook man) {
    Board board;
    for (int row = 0; row < BOARD_ROWS; ++row)
        for (int col = 0; col < BOARD_COLS; ++col) board.setCell(row + 1, col + 1, codeAt(position, scenery, man, row, col));
    return board;
}

}  // namespace tarrik

/*
 * Converts a board to and from its stored bytes. Encoding writes each cell code as four
 * little-endian bytes, in the order of board.cells. Decoding reads them back row by row from row
 * 1, column 1, and also reports where the man stands and how many plain boxes the map holds.
 */
#include "levels/LevelMap.h"

namespace tarrik {

// Bytes 04 03 02 01 give 0x01020304; bytes FE FF FF FF give 0xFFFFFFFE, which the cast turns into
// -2.
std::int32_t readInt32LE(const std::uint8_t* p) {
    const std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                            (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

void appendInt32LE(Bytes& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 24));
}

DecodedLevel decodeLevelMap(std::span<const std::uint8_t> map, Board& board, bool anyManCode) {
    DecodedLevel result;
    for (int row = 1; row <= BOARD_ROWS; ++row) {
        for (int col = 1; col <= BOARD_COLS; ++col) {
            // Cell (row, col) is element (row - 1) * BOARD_COLS + (col - 1), so (2, 1) is element
            // BOARD_COLS and its four bytes start at offset 4 * BOARD_COLS.
            const std::size_t offset = std::size_t((row - 1) * BOARD_COLS + (col - 1)) * 4;
            const CellCode code = readInt32LE(map.data() + offset);
            board.setCell(row, col, code);
            // A stored level's man faces down; on a goal (a level brought in
            // from text may start him there) he stands on it.
            const bool man = anyManCode ? isMan(code)
                                        : (code == CELL_MAN_DOWN || code == CELL_MAN_DOWN + 1 ||
                                           code == CELL_MAN_ON_GOAL_DOWN || code == CELL_MAN_ON_GOAL_DOWN + 1);
            // A later man overwrites an earlier one's position. Only CELL_BOX is counted, so a box
            // already on a goal is left out.
            if (man) {
                result.manRow = row;
                result.manCol = col;
            } else if (code == CELL_BOX) {
                ++result.boxesOffGoal;
            }
        }
    }
    return result;
}

Bytes encodeLevelMap(const Board& board) {
    Bytes out;
    out.reserve(LEVEL_MAP_BYTES);
    for (CellCode code : board.cells) appendInt32LE(out, code);
    return out;
}

}  // namespace tarrik

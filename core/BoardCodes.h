#pragma once

// The edge between the rules' Position and the cell codes the board is drawn
// and stored in. A cell code says more than the rules need: the man's code
// holds the way he faces and his animation frame, and the squares the rules
// see as walls come in several codes (a wall, the empty outside, codes only
// a foreign map holds). A board read from codes is split into the Position,
// the man's look and the codes of its wall squares, and put back together
// square by square when it is drawn or written, so a map read and written
// again comes out byte for byte.

#include <cstdint>
#include <span>
#include <vector>

#include "core/Board.h"
#include "core/Position.h"

namespace tarrik {

// How the man is drawn: the way he faces and which of his two animation
// frames shows. It belongs to the drawing; the rules never read it.
struct ManLook {
    Direction facing = Direction::down;
    bool secondFrame = false;
    bool operator==(const ManLook&) const = default;
};

// The man's cell code for his look, on a goal or not.
CellCode manCodeOf(ManLook look, bool onGoal);
// Precondition: isMan(code).
ManLook manLookOf(CellCode code);

// The codes of the squares a position holds as walls, as the board they
// came from had them; the rest of the squares are drawn from the position.
class Scenery {
public:
    Scenery() = default;
    // rows x cols squares, every one of them `code`.
    Scenery(int rows, int cols, CellCode code = CELL_WALL);
    // Rows and columns from 0; a square outside reads as a wall.
    CellCode at(int row, int col) const;
    void set(int row, int col, CellCode code);
    bool operator==(const Scenery&) const = default;

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<CellCode> codes_;
};

// A board of cell codes as the rules see it, and what they leave out.
struct CodedBoard {
    Position position;
    ManLook man;
    Scenery scenery;
};

// Reads a 14 x 16 board. With `anyManCode` false only a man facing down
// (57, 58, 67, 68) is the man, as a stored level places him; with it true
// every man code is, as a recording's start board or a saved game holds
// him. Of several, the last in row-major order is the man; any other man
// code stays a wall of the scenery. A board with no man places none.
CodedBoard readBoard(const Board& board, bool anyManCode);
// The same for a board in its stored form; a map of any other size than
// LEVEL_MAP_BYTES (896) is no board, and reads as a position of no squares.
CodedBoard readMap(std::span<const std::uint8_t> map, bool anyManCode);

// The code square (row, col) is drawn with, rows and columns from 0.
CellCode codeAt(const Position& position, const Scenery& scenery, ManLook man, int row, int col);
// The 14 x 16 board of those codes, cell (1, 1) from square (0, 0).
Board boardOf(const Position& position, const Scenery& scenery, ManLook man);

}  // namespace tarrik

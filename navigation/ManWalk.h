#pragma once

// The man walking on a position without pushing anything: how far he has to
// go to each square, and a shortest way there. The walks to a click and the
// walks between the pushes of a marked box both take their routes from here.

#include <array>
#include <vector>

#include "core/Position.h"

namespace tarrik {

// The order routes are chosen in: of all shortest routes, the first in
// dictionary order with down < up < right < left, so the same click always
// walks the same way.
inline constexpr std::array<Direction, 4> ROUTE_ORDER = {Direction::down, Direction::up, Direction::right,
                                                         Direction::left};

// The steps from square (row, col) to every square, rows and columns from
// 0, row-major; -1 where he cannot go. Walls and boxes are in his way, and
// so is the square `blocked` (row * cols + col; -1 for none).
std::vector<int> walkDistances(const Position& position, int row, int col, int blocked = -1);

// A shortest walk from one square to another, first step first, the
// squares in his way as for walkDistances; empty when the two are the
// same square, when the target is in his way or none leads there.
std::vector<Direction> walkRoute(const Position& position, int fromRow, int fromCol, int toRow, int toCol,
                                 int blocked = -1);

}  // namespace tarrik

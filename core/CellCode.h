#pragma once

#include <cstdint>

#include "core/Direction.h"

namespace tarrik {

// The value of one board cell. Maps read from a damaged store or a foreign
// recording may hold any other value; the rules treat such cells as obstacles
// and the drawing shows nothing for them.
using CellCode = std::int32_t;

inline constexpr CellCode CELL_EMPTY = 0;
inline constexpr CellCode CELL_WALL = 1;
inline constexpr CellCode CELL_FLOOR = 2;
inline constexpr CellCode CELL_BOX = 3;
inline constexpr CellCode CELL_GOAL = 4;
inline constexpr CellCode CELL_BOX_ON_GOAL = 7;
// The man: the odd code is his first animation frame, odd + 1 the second.
inline constexpr CellCode CELL_MAN_UP = 51;
inline constexpr CellCode CELL_MAN_LEFT = 53;
inline constexpr CellCode CELL_MAN_RIGHT = 55;
inline constexpr CellCode CELL_MAN_DOWN = 57;
inline constexpr CellCode CELL_MAN_ON_GOAL_UP = 61;
inline constexpr CellCode CELL_MAN_ON_GOAL_LEFT = 63;
inline constexpr CellCode CELL_MAN_ON_GOAL_RIGHT = 65;
inline constexpr CellCode CELL_MAN_ON_GOAL_DOWN = 67;

inline constexpr bool isManOnFloor(CellCode code) { return code >= 51 && code <= 58; }
inline constexpr bool isManOnGoal(CellCode code) { return code >= 61 && code <= 68; }
inline constexpr bool isMan(CellCode code) { return isManOnFloor(code) || isManOnGoal(code); }
inline constexpr bool isBox(CellCode code) { return code == CELL_BOX || code == CELL_BOX_ON_GOAL; }
// The square a man code stands on; the man is drawn over its picture.
inline constexpr CellCode groundUnderMan(CellCode code) { return isManOnGoal(code) ? CELL_GOAL : CELL_FLOOR; }

// The first-frame man code for a step in direction (dRow, dCol):
// up 51, left 53, right 55, down 57; ten more on a goal.
inline constexpr CellCode manCode(bool onGoal, int dRow, int dCol) {
    return 54 + dCol + 3 * dRow + (onGoal ? 10 : 0);
}

}  // namespace tarrik

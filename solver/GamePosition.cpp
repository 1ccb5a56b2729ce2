/*
 * Turns game state into the solver's text notation, and the solver's LURD strings into arrow keys.
 * The board version maps each cell through notationOf and makes a wall of any code it gives 0 for.
 * The position version picks a character from wall, box, man and goal, a box winning over the man
 * on the same cell. Upper-case LURD letters mark pushes.
 */
#include "solver/GamePosition.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tarrik {

TextLevel positionOf(const Board& board) {
    TextLevel level;
    level.height = BOARD_ROWS;
    level.width = BOARD_COLS;
    for (CellCode code : board.cells) {
        const char ch = notationOf(code);
        level.cells.push_back(ch ? ch : '#');
    }
    return level;
}

TextLevel positionOf(const Position& position) {
    TextLevel level;
    level.height = position.rows();
    level.width = position.cols();
    for (int row = 0; row < position.rows(); ++row) {
        for (int col = 0; col < position.cols(); ++col) {
            const bool goal = position.isGoal(row, col);
            const bool man = row == position.manRow() && col == position.manCol();
            level.cells.push_back(position.isWall(row, col)       ? '#'
                                  : position.hasBox(row, col) ? (goal ? '*' : '$')
                                  : man                        ? (goal ? '+' : '@')
                                  : goal                       ? '.'
                                                               : ' ');
        }
    }
    return level;
}

std::vector<std::int32_t> arrowKeysOf(std::string_view lurd) {
    std::vector<std::int32_t> keys;
    for (char ch : lurd)
        if (const std::optional<Direction> d = directionOfLetter(ch)) keys.push_back(keyOf(*d));
    return keys;
}

std::string_view upToFirstPush(std::string_view lurd) {
    const auto isPush = [](char ch) { return std::isupper(static_cast<unsigned char>(ch)) != 0; };
    const auto push = std::find_if(lurd.begin(), lurd.end(), isPush);
    // The length is the push's index plus one, so the push itself is kept: "luRd" gives "luR".
    return push == lurd.end() ? lurd : lurd.substr(0, static_cast<std::size_t>(push - lurd.begin()) + 1);
}

}  // namespace tarrik

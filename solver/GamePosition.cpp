#include "solver/GamePosition.h"

#include <algorithm>
#include <cctype>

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

std::vector<std::int32_t> arrowKeysOf(std::string_view lurd) {
    std::vector<std::int32_t> keys;
    for (char ch : lurd) {
        switch (std::tolower(static_cast<unsigned char>(ch))) {
            case 'l': keys.push_back(KEY_LEFT); break;
            case 'u': keys.push_back(KEY_UP); break;
            case 'r': keys.push_back(KEY_RIGHT); break;
            case 'd': keys.push_back(KEY_DOWN); break;
            default: break;
        }
    }
    return keys;
}

std::string_view upToFirstPush(std::string_view lurd) {
    const auto isPush = [](char ch) { return std::isupper(static_cast<unsigned char>(ch)) != 0; };
    const auto push = std::find_if(lurd.begin(), lurd.end(), isPush);
    return push == lurd.end() ? lurd : lurd.substr(0, static_cast<std::size_t>(push - lurd.begin()) + 1);
}

}  // namespace tarrik

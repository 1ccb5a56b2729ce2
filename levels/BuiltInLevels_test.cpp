// The built-in level block as the game reads it.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/CellCode.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelShape.h"
#include "levels/LevelText.h"
#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

Board decode(std::span<const std::uint8_t> map) {
    Board board;
    decodeLevelMap(map, board);
    return board;
}

// Level 1 as it ships.
const std::vector<std::string> LEVEL_ONE = {
    "",
    "",
    "",
    "      ###",
    "      #.#",
    "      #-####",
    "    ###$-$.#",
    "    #.-$@###",
    "    ####$#",
    "       #.#",
    "       ###",
};

TEST(BuiltInLevels, levelOneMatchesTheShippedPictureCellForCell) {
    const auto map = builtInLevel(1);
    ASSERT_EQ(map.size(), 896u);
    const Board board = decode(map);
    const Board expected = testing::boardFromText(LEVEL_ONE);
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLS; ++c) {
            EXPECT_EQ(board.cellAt(r, c), expected.cellAt(r, c)) << "row " << r << " col " << c;
        }
    }
}

TEST(BuiltInLevels, numbersOutsideOneToHundredHaveNoMap) {
    for (int n : {-1, 0, 101, 1000}) EXPECT_TRUE(builtInLevel(n).empty()) << n;
}

TEST(BuiltInLevels, allHundredLevelsArePresent) {
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) EXPECT_EQ(builtInLevel(n).size(), 896u) << "level " << n;
}

// Every stored map: only the codes a level may hold, one man on floor, as many
// boxes as goals, and the man's area closed by walls inside the board with
// nothing but walls and empty cells outside it.
TEST(BuiltInLevels, everyMapObeysTheStoredLevelRules) {
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const auto map = builtInLevel(n);
        if (map.empty()) continue;  // reported by allHundredLevelsArePresent
        SCOPED_TRACE("level " + std::to_string(n));
        const Board board = decode(map);
        int men = 0, boxes = 0, goals = 0, manRow = 0, manCol = 0;
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            for (int c = 1; c <= BOARD_COLS; ++c) {
                const CellCode code = board.cellAt(r, c);
                ASSERT_TRUE(code == 0 || code == 1 || code == 2 || code == 3 || code == 4 || code == 7 || code == 57)
                    << "code " << code << " at " << r << "," << c;
                if (code == CELL_MAN_DOWN) {
                    ++men;
                    manRow = r;
                    manCol = c;
                }
                boxes += isBox(code);
                goals += code == CELL_GOAL || code == CELL_BOX_ON_GOAL;
            }
        }
        ASSERT_EQ(men, 1);
        EXPECT_EQ(boxes, goals);
        EXPECT_GT(boxes, 0);

        std::array<bool, BOARD_CELLS> seen{};
        std::deque<std::pair<int, int>> todo{{manRow, manCol}};
        seen[static_cast<std::size_t>((manRow - 1) * BOARD_COLS + manCol - 1)] = true;
        while (!todo.empty()) {
            auto [r, c] = todo.front();
            todo.pop_front();
            const CellCode code = board.cellAt(r, c);
            ASSERT_NE(code, CELL_EMPTY) << "empty cell inside the walls at " << r << "," << c;
            ASSERT_TRUE(r > 1 && r < BOARD_ROWS && c > 1 && c < BOARD_COLS) << "open to the edge at " << r << "," << c;
            const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
            for (int d = 0; d < 4; ++d) {
                const int nr = r + dr[d], nc = c + dc[d];
                const auto i = static_cast<std::size_t>((nr - 1) * BOARD_COLS + nc - 1);
                if (seen[i] || board.cellAt(nr, nc) == CELL_WALL) continue;
                seen[i] = true;
                todo.emplace_back(nr, nc);
            }
        }
        for (int i = 0; i < BOARD_CELLS; ++i) {
            const CellCode code = board.cells[static_cast<std::size_t>(i)];
            if (!seen[static_cast<std::size_t>(i)]) {
                EXPECT_TRUE(code == CELL_EMPTY || code == CELL_WALL)
                    << "code " << code << " outside the man's area at cell " << i;
            }
        }
    }
}

// Inside the walls every square is wall or floor the man can reach: a
// sealed pocket is drawn as a black hole in the room.
TEST(BuiltInLevels, noLevelHasASealedPocket) {
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        if (builtInLevel(n).empty()) continue;  // reported by allHundredLevelsArePresent
        EXPECT_EQ(sealedSquares(builtInTextLevel(n)), 0) << "level " << n;
    }
}

// No level repeats another under rotation or mirroring, and no two levels
// share a room with only the boxes and goals moved.
TEST(BuiltInLevels, everyLevelIsItsOwnPuzzleInItsOwnRoom) {
    std::map<std::string, int> puzzles, rooms;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        if (builtInLevel(n).empty()) continue;
        const TextLevel level = builtInTextLevel(n);
        const auto [puzzle, newPuzzle] = puzzles.emplace(canonicalForm(level), n);
        EXPECT_TRUE(newPuzzle) << "level " << n << " is level " << puzzle->second << " turned or mirrored";
        const auto [room, newRoom] = rooms.emplace(roomForm(level), n);
        EXPECT_TRUE(newRoom) << "level " << n << " is the room of level " << room->second;
    }
}

}  // namespace
}  // namespace tarrik

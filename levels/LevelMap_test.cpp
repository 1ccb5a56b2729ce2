#include "levels/LevelMap.h"

#include <gtest/gtest.h>

#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

TEST(LevelMap, roundTripsEveryCellLittleEndianRowMajor) {
    Board board = testing::boardFromText({"#@$.*", "#-#"});
    board.setCell(14, 16, -2);
    board.setCell(2, 1, 0x01020304);
    const Bytes map = encodeLevelMap(board);
    ASSERT_EQ(map.size(), LEVEL_MAP_BYTES);
    EXPECT_EQ(map[4], 57);  // (1, 2) is element 1
    EXPECT_EQ((Bytes{map.begin() + 64, map.begin() + 68}), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ((Bytes{map.end() - 4, map.end()}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    Board back;
    const DecodedLevel d = decodeLevelMap(map, back);
    EXPECT_EQ(back, board);
    EXPECT_EQ(d.manRow, 1);
    EXPECT_EQ(d.manCol, 2);
    EXPECT_EQ(d.boxesOffGoal, 1);
}

TEST(LevelMap, manRecognitionDependsOnWhereTheMapComesFrom) {
    struct Case {
        std::vector<std::pair<std::pair<int, int>, CellCode>> cells;
        bool anyManCode;
        int manRow, manCol;
    };
    const std::vector<Case> cases = {
        {{{{3, 4}, 58}}, false, 3, 4},                      // the second frame counts as the man
        {{{{3, 4}, 57}, {{9, 2}, 57}}, false, 9, 2},        // two men: the later one wins
        {{{{5, 5}, 67}}, false, 5, 5},                      // on a goal, as a level from text may start him
        {{{{5, 5}, 51}}, false, 0, 0},                      // a stored man faces down
        {{{{5, 5}, 67}}, true, 5, 5},                       // a recording's board knows every man code
        {{{{2, 2}, 52}, {{1, 1}, 7}}, true, 2, 2},
    };
    for (const Case& c : cases) {
        Board board;
        for (const auto& [pos, code] : c.cells) board.setCell(pos.first, pos.second, code);
        Board out;
        const DecodedLevel d = decodeLevelMap(encodeLevelMap(board), out, c.anyManCode);
        EXPECT_EQ(d.manRow, c.manRow);
        EXPECT_EQ(d.manCol, c.manCol);
        EXPECT_EQ(out, board);  // codes are stored as read, the extra man included
    }
}

TEST(LevelMap, everyBoxOnAGoalLoadsWithNoBoxOffGoal) {
    Board out;
    EXPECT_EQ(decodeLevelMap(encodeLevelMap(testing::boardFromText({"#@**#"})), out).boxesOffGoal, 0);
}

}  // namespace
}  // namespace tarrik

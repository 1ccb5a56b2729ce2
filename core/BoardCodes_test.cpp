#include "core/BoardCodes.h"

#include <gtest/gtest.h>

#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

Position positionOf(const std::vector<std::string>& rows) {
    return readBoard(testing::boardFromText(rows), /*anyManCode=*/true).position;
}

// The man at row 1, column 1 (from 0), two boxes, one of them on a goal already.
const Position START = positionOf({"#######", "#@-$.-#", "#--*--#", "#######"});

TEST(LurdSolves, onlyStepsTheRuleTakesInTheirOwnCaseEndingWithEveryBoxHome) {
    struct Case {
        const char* lurd;
        bool solves;
    } cases[] = {
        {"rR", true},          // walk, then push the box onto the goal
        {"RR", false},         // the first step pushes nothing
        {"rr", false},         // the second one does
        {"R", false},          // a box still off its goal
        {"rRl", true},         // a walk after the solve
        {"rRr", false},        // a lower-case step that pushes
        {"rRR", false},        // the box pushed on past its goal
        {"rRdd", false},       // a step into the wall
        {"rRx", false},        // no step
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(lurdSolves(START, c.lurd), c.solves) << c.lurd;
}

TEST(LurdSolves, aManOnAGoalLeavesTheGoalBehind) {
    // The box goes home onto the square the man started on.
    EXPECT_TRUE(lurdSolves(positionOf({"####", "#+-#", "#$-#", "#--#", "####"}), "rddlU"));
    EXPECT_FALSE(lurdSolves(positionOf({"####", "#.-#", "#$-#", "#--#", "####"}), "rddlU"));  // no man
}

TEST(ReadBoard, writesBackEveryCodeAsItCame) {
    Board board = testing::boardFromText({"  #####", "#-$.*-#", "#--R--#", "#######"});
    board.setCell(2, 7, 200);                  // a code only a foreign map holds
    board.setCell(4, 8, CELL_MAN_LEFT + 1);    // a second man: only the last one plays
    board.setCell(5, 2, CELL_MAN_DOWN + 1);    // the man, on his second frame
    const CodedBoard read = readBoard(board, /*anyManCode=*/true);
    EXPECT_EQ(boardOf(read.position, read.scenery, read.man), board);
    EXPECT_EQ(read.position.manRow(), 4);
    EXPECT_EQ(read.position.manCol(), 1);
    EXPECT_EQ(read.man, (ManLook{Direction::down, true}));
    EXPECT_TRUE(read.position.isWall(3, 7));   // the other men stand as walls
    EXPECT_TRUE(read.position.isWall(2, 3));
    EXPECT_TRUE(read.position.isWall(1, 6));
    EXPECT_EQ(read.position.boxesOffGoal(), 1);
}

TEST(ReadBoard, aStoredLevelsManFacesDown) {
    // Another man code in a stored level is no man: the level has none then.
    const CodedBoard up = readBoard(testing::boardFromText({"#u-#"}), /*anyManCode=*/false);
    EXPECT_FALSE(up.position.hasMan());
    EXPECT_TRUE(up.position.isWall(0, 1));
    const CodedBoard onGoal = readBoard(testing::boardFromText({"#-+#"}), /*anyManCode=*/false);
    EXPECT_EQ(onGoal.position.manCol(), 2);
    EXPECT_TRUE(onGoal.position.isGoal(0, 2));
}

TEST(ManLook, everyManCodeIsItsLookOnItsGround) {
    for (CellCode code = CELL_MAN_UP; code <= CELL_MAN_ON_GOAL_DOWN + 1; ++code) {
        if (!isMan(code)) continue;
        EXPECT_EQ(manCodeOf(manLookOf(code), isManOnGoal(code)), code) << code;
    }
    EXPECT_EQ(manCodeOf({Direction::right, false}, true), CELL_MAN_ON_GOAL_RIGHT);
}

}  // namespace
}  // namespace tarrik

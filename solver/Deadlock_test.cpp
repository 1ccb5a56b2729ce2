// Certain deadlocks on small boards: what is marked, and the positions that
// look stuck but can still be solved, which must never be marked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/BoardText.h"
#include "solver/Deadlock.h"

namespace tarrik {
namespace {

TEST(DeadlockCheck, marksOnlyTheBoxesOfACertainDeadlock) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<Square> dead;
    };
    const Case cases[] = {
        {"a box off a goal in a corner", {"#####", "#$--#", "#--.#", "#-@-#", "#####"}, {{2, 2}}},
        {"a box on a goal in a corner", {"#####", "#*--#", "#---#", "#-@-#", "#####"}, {}},
        {"a box against a wall with no goal along it", {"######", "#-$--#", "#---.#", "#-@--#", "######"}, {{2, 3}}},
        {"a box against a wall with a goal further along it", {"######", "#-$-.#", "#----#", "#-@--#", "######"}, {}},
        {"a pair frozen on the wall, one box off its goal", {"######", "#-*$-#", "#---.#", "#-@--#", "######"},
         {{2, 3}, {2, 4}}},
        {"a pair frozen on the wall, both on goals", {"######", "#-**-#", "#----#", "#-@--#", "######"}, {}},
        {"a box on a goal in a corner holding the box below it", {"######", "#*---#", "#$---#", "#.-@-#", "######"},
         {{2, 2}, {3, 2}}},
        {"a box on a goal in a corner, the box below it free to go",
         {"######", "#*---#", "#-$--#", "#.-@-#", "######"},
         {}},
        {"a 2 x 2 block of boxes, two off goals", {"#######", "#-----#", "#-$*--#", "#-*$--#", "#--@..#", "#######"},
         {{3, 3}, {3, 4}, {4, 3}, {4, 4}}},
        {"a 2 x 2 block of boxes on goals", {"#######", "#-----#", "#-**--#", "#-**--#", "#--@--#", "#######"}, {}},
        {"two boxes and two walls in a square", {"######", "#----#", "#-##-#", "#.$$.#", "#--@-#", "######"},
         {{4, 3}, {4, 4}}},
        {"two boxes side by side in the open", {"#######", "#-----#", "#-$$--#", "#-..@-#", "#######"}, {}},
        // Outside cells (CELL_EMPTY) are as closed as walls: the box below is
        // in a corner of them.
        {"a box against outside cells", {"      ", " $--.#", " --@-#", "######"}, {{2, 2}}},
    };
    for (const Case& c : cases) {
        DeadlockCheck check;
        EXPECT_EQ(check.deadBoxes(testing::positionFromText(c.board)), c.dead) << c.name;
    }
}

// The check keeps the dead squares of the last board; a board of another
// level must not be judged by them.
TEST(DeadlockCheck, aNewLevelGetsDeadSquaresOfItsOwn) {
    DeadlockCheck check;
    const Position goalBeside = testing::positionFromText({"######", "#-$-.#", "#----#", "#-@--#", "######"});
    const Position goalBelow = testing::positionFromText({"######", "#-$--#", "#---.#", "#-@--#", "######"});
    EXPECT_TRUE(check.deadBoxes(goalBeside).empty());
    EXPECT_EQ(check.deadBoxes(goalBelow), (std::vector<Square>{{2, 3}}));
    EXPECT_TRUE(check.deadBoxes(goalBeside).empty());
}

// The game asks after every step; a step of the man alone keeps the answer,
// and a box moved on the same level gets a fresh one.
TEST(DeadlockCheck, aPushOnTheSameLevelIsJudgedAfresh) {
    DeadlockCheck check;
    const Position free = testing::positionFromText({"######", "#-$-.#", "#----#", "#-@--#", "######"});
    const Position manMoved = testing::positionFromText({"######", "#-$-.#", "#---@#", "#----#", "######"});
    const Position inCorner = testing::positionFromText({"######", "#$--.#", "#----#", "#-@--#", "######"});
    EXPECT_TRUE(check.deadBoxes(free).empty());
    EXPECT_TRUE(check.deadBoxes(manMoved).empty());
    EXPECT_EQ(check.deadBoxes(inCorner), (std::vector<Square>{{2, 2}}));
    EXPECT_EQ(check.deadBoxes(inCorner), (std::vector<Square>{{2, 2}}));
    EXPECT_TRUE(check.deadBoxes(free).empty());
}

}  // namespace
}  // namespace tarrik

#include "core/MoveRule.h"

#include <gtest/gtest.h>

#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

// The man at row 2, column 2, two boxes, one of them on a goal already.
const Board START = testing::boardFromText({"#######", "#@-$.-#", "#--*--#", "#######"});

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
    for (const Case& c : cases) EXPECT_EQ(lurdSolves(START, 2, 2, c.lurd), c.solves) << c.lurd;
}

TEST(LurdSolves, aManOnAGoalLeavesTheGoalBehind) {
    // The box goes home onto the square the man started on.
    const Board start = testing::boardFromText({"####", "#+-#", "#$-#", "#--#", "####"});
    EXPECT_TRUE(lurdSolves(start, 2, 2, "rddlU"));
    EXPECT_FALSE(lurdSolves(start, 2, 3, "rddlU"));  // no man at the place given
}

}  // namespace
}  // namespace tarrik

// The figures a level and its solution are measured by, and the goals the
// built-in set is held to.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelText.h"
#include "platform/testing/LevelTesting.h"
#include "platform/testing/StoredSolutions.h"
#include "tools/LevelFigures.h"

namespace tarrik {
namespace {

using testing::level;

// An open room: the man, a box and its goal in the middle row.
constexpr const char* OPEN_ROOM = "######\n#    #\n#@$ .#\n#    #\n######";

// Width 6: the man is on 13, the box on 14 and the goal on 16. Two pushes equal the bound, so gap
// and difficulty are 0. floor 12 is the 4 by 3 inside; the 4 touched squares are the man's start
// and the box's three squares in the middle row.
TEST(LevelFigures, aStraightPushSitsOnTheBoundAndTouchesItsRow) {
    const LevelFigures f = measureLevel(level(OPEN_ROOM), "RR");
    EXPECT_TRUE(f.solved);
    EXPECT_EQ(f.boxes, 1);
    EXPECT_EQ(f.pushes, 2);
    EXPECT_EQ(f.moves, 2);
    EXPECT_EQ(f.manBound, 2);
    EXPECT_DOUBLE_EQ(f.gapPercent(), 0);
    EXPECT_EQ(f.floor, 12);
    EXPECT_EQ(f.touched, 4);
    EXPECT_STREQ(f.idea(), "order");
    EXPECT_EQ(f.difficulty(), 0);
}

// Trace: R takes the box from 14 to 15; u, r, r, d walk the man over row one to 16; L pushes the
// box back onto 14, a square it left, which is a reversal; u, l, l, d return the man to 13; R R
// push home. 4 pushes over a bound of 2 give 100 % and difficulty 3*2 = 6, and touched adds the
// four row-one squares to the middle four.
TEST(LevelFigures, aBoxPushedPastItsGoalAndBackCountsAsGapAndReversal) {
    // One push right, round the box, back left, round again, two pushes home.
    const LevelFigures f = measureLevel(level(OPEN_ROOM), "RurrdLulldRR");
    EXPECT_TRUE(f.solved);
    EXPECT_EQ(f.pushes, 4);
    EXPECT_EQ(f.manBound, 2);
    EXPECT_DOUBLE_EQ(f.gapPercent(), 100);
    EXPECT_EQ(f.reversals, 1);
    EXPECT_EQ(f.touched, 8);
    EXPECT_DOUBLE_EQ(f.touchedPercent(), 100.0 * 8 / 12);
    EXPECT_STREQ(f.idea(), "past and back");
    EXPECT_EQ(f.difficulty(), 6);
}

// RurrdL pushes the box off to 15, walks round it and pushes it back. Its first push started on a
// goal, so it counts as leaving, and that outranks its reversal in idea().
TEST(LevelFigures, aBoxThatStartsOnItsGoalAndIsPushedOffIsCounted) {
    const TextLevel lv = level("######\n#    #\n#@*  #\n#    #\n######");
    const LevelFigures stays = measureLevel(lv, "");
    EXPECT_TRUE(stays.solved);
    EXPECT_EQ(stays.startOnGoal, 1);
    EXPECT_EQ(stays.leaveGoal, 0);
    const LevelFigures leaves = measureLevel(lv, "RurrdL");
    EXPECT_TRUE(leaves.solved);
    EXPECT_EQ(leaves.startOnGoal, 1);
    EXPECT_EQ(leaves.leaveGoal, 1);
    EXPECT_STREQ(leaves.idea(), "clear a goal");
}

TEST(LevelFigures, aSolutionThatStopsShortOrBreaksTheRulesDoesNotSolve) {
    const TextLevel lv = level(OPEN_ROOM);
    // In order: the box is never pushed home, one push short, a walk into the left wall, a
    // lowercase step into the box, a third push into the right wall, and a letter that is no
    // direction.
    for (const char* lurd : {"", "R", "L", "r", "RRR", "Rx"}) {
        EXPECT_FALSE(measureLevel(lv, lurd).solved) << lurd;
    }
}

TEST(OutlineFamily, isTheWordAfterTheNumber) {
    EXPECT_EQ(outlineFamily("23 comb"), "comb");
    EXPECT_EQ(outlineFamily("23 comb by hand"), "comb");
    EXPECT_EQ(outlineFamily("1"), "-");
}

// A set of 100 that keeps every goal: ten families of ten, a fifth above the
// bound everywhere, every floor square touched, 15 levels clearing a goal,
// each band harder than the one before.
std::vector<SetLevel> goodSet() {
    std::vector<SetLevel> set;
    for (int i = 0; i < 100; ++i) {
        SetLevel l;
        l.family = "f";
        l.family += std::to_string(i % 10);
        LevelFigures& f = l.figures;
        f.solved = true;
        f.boxes = 3 + i % 6;
        f.manBound = 10;
        // 12 pushes over 10 is exactly 20 %, which passes because the gap checks reject only
        // values below their threshold.
        f.pushes = 12;
        f.floor = f.touched = 30;
        // i = 0, 6, ..., 84 gives exactly the fifteen levels the goal needs.
        f.leaveGoal = i % 6 == 0 && i < 90 ? 1 : 0;
        // Difficulty is 3*2 + i, so the band means are 10.5, 20.5 and so on, rising by 10.
        f.boxChanges = i;
        set.push_back(l);
    }
    return set;
}

TEST(SetProblems, aSetThatKeepsEveryGoalHasNone) {
    EXPECT_TRUE(setProblems(goodSet()).empty());
}

TEST(SetProblems, everyBrokenGoalIsNamed) {
    struct Case {
        const char* what;
        std::function<void(std::vector<SetLevel>&)> breakIt;
        const char* named;
    };
    // Each case breaks one goal of a fresh good set and names a substring of the line it must
    // produce.
    const std::vector<Case> cases = {
        {"a solution that fails", [](auto& s) { s[4].figures.solved = false; }, "not solved by their solutions: 5"},
        {"nine boxes", [](auto& s) { s[7].figures.boxes = 9; }, "more than 8 boxes: 8"},
        {"two boxes", [](auto& s) { s[7].figures.boxes = 2; }, "more than 8 boxes: 8"},
        {"level 25 at 10 %", [](auto& s) { s[24].figures.pushes = 11; }, "15 % above the man-aware bound: 25"},
        {"level 70 at 10 %", [](auto& s) { s[69].figures.pushes = 11; },
         "20 % above the man-aware bound: 70"},
        {"a low median",
         [](auto& s) {
             // Levels 1-20 drop to a 0 % gap and 21-60 to 12/11, about 9.1 %, leaving 40 levels at
             // 20 %. The two middle values of the 100 sorted gaps are both about 9.1, below 20.
             for (int i = 0; i < 20; ++i) s[static_cast<std::size_t>(i)].figures.pushes = 10;
             for (int i = 20; i < 60; ++i) s[static_cast<std::size_t>(i)].figures.manBound = 11;
         },
         "median gap"},
        {"level 12 touches 80 %", [](auto& s) { s[11].figures.touched = 24; }, "85 % of the floor touched: 12"},
        {"a low average touched",
         [](auto& s) {
             // 27 of 30 is 90 %, above 85 so no single level fails, but below the 95 % average.
             for (auto& l : s) l.figures.touched = 27;
         },
         "floor touched on average"},
        {"14 levels clearing a goal", [](auto& s) { s[6].figures.leaveGoal = 0; },
         "levels where a box must leave its goal"},
        {"a family used 11 times", [](auto& s) { s[1].family = "f0"; }, "outline family f0 used 11 times"},
        {"a band no harder than the one before",
         [](auto& s) {
             // Band 31-40 drops to difficulty 6 for each level, a mean of 6, which is not above
             // band 21-30's mean of 30.5.
             for (int i = 30; i < 40; ++i) s[static_cast<std::size_t>(i)].figures.boxChanges = 0;
         },
         "levels 31-40 are not harder"},
    };
    // Other lines may appear as well, since the low median also trips the 15 % check; only the
    // named line is required.
    for (const Case& c : cases) {
        std::vector<SetLevel> set = goodSet();
        c.breakIt(set);
        const std::vector<std::string> problems = setProblems(set);
        std::string all;
        for (const auto& p : problems) {
            all += p;
            all += '\n';
        }
        EXPECT_NE(all.find(c.named), std::string::npos) << c.what << ":\n" << all;
    }
}

// The built-in set with its stored solutions keeps every goal.
TEST(BuiltInSet, keepsTheGoalsOfTheLevelSet) {
    // Both files are read whole and must hold 100 entries each. Solution i is paired with level i,
    // and each missed goal is reported as its own failure.
    std::ifstream in(TARRIK_LEVELS_FILE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const LevelFile file = readLevelText(text.str());
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.levels.size(), 100u);
    const auto solutions = testing::storedSolutions(TARRIK_SOLUTIONS_FILE);
    ASSERT_EQ(solutions.size(), 100u);
    std::vector<SetLevel> set;
    for (std::size_t i = 0; i < file.levels.size(); ++i) {
        set.push_back({measureLevel(file.levels[i], solutions[i]), outlineFamily(file.levels[i].title)});
    }
    for (const std::string& p : setProblems(set)) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace tarrik

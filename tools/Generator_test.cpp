// The level generator: its refusals and its promises.

#include <gtest/gtest.h>

#include <string>

#include "levels/LevelShape.h"
#include "levels/LevelText.h"
#include "platform/testing/LevelTesting.h"
#include "tools/Generator.h"

namespace tarrik {
namespace {

using testing::level;

// Each box here reaches its goal by pushes straight to the right, so choosing the push that most
// lowers the summed distance to the nearest goals is enough; in the second level both boxes stand
// two squares left of a goal.
TEST(GreedyPolicy, solvesLevelsThatAskNoThought) {
    EXPECT_TRUE(greedySolves(level("#####\n#@$.#\n#####")));
    EXPECT_TRUE(greedySolves(level("#######\n#@$ . #\n# $ . #\n#     #\n#######")));
}

TEST(GreedyPolicy, failsWhereTheNearestGoalMustWait) {
    // Pushing the top box onto the nearer goal first shuts the other box
    // out; the solution parks the top box on the far goal first.
    const TextLevel lv = level("######\n#..$ #\n# $# #\n#  @ #\n######");
    // The greedy policy fails here while the solver still finds a solution, so the level is hard
    // only because of push order.
    EXPECT_FALSE(greedySolves(lv));
    EXPECT_EQ(solveLevel(lv).status, SolveStatus::Solved);
}

// Canonical form must not change when the room is rotated or mirrored, or when the man moves to
// another square he can already reach; adding a floor square or moving a box must change it.
TEST(CanonicalForm, isTheSameUnderRotationMirroringAndTheMansPlaceInHisArea) {
    const TextLevel a = level("######\n#..$ #\n# $# #\n#  @ #\n######");
    const TextLevel mirrored = level("######\n# $..#\n# #$ #\n# @  #\n######");
    const TextLevel turned = level("#####\n#.  #\n#.$ #\n#$#@#\n#   #\n#####");
    const TextLevel manMoved = level("######\n#..$ #\n# $# #\n#@   #\n######");
    // The extra gap in the bottom wall adds a floor square, and that alone must make the form
    // differ.
    const TextLevel other = level("######\n#..$ #\n# $# #\n#   @#\n## ###\n######");
    const TextLevel boxMoved = level("######\n#..$ #\n#  #$#\n#  @ #\n######");
    EXPECT_EQ(canonicalForm(a), canonicalForm(mirrored));
    EXPECT_EQ(canonicalForm(a), canonicalForm(turned));
    EXPECT_EQ(canonicalForm(a), canonicalForm(manMoved));
    EXPECT_NE(canonicalForm(a), canonicalForm(other));
    EXPECT_NE(canonicalForm(a), canonicalForm(boxMoved));
    // The room form sees only walls and floor: boxes and goals moved, the
    // room turned or mirrored, it stays; another wall changes it.
    const TextLevel goalsMoved = level("######\n#.  $#\n# $#.#\n#@   #\n######");
    // Room form ignores boxes and goals, so levels that share one room compare equal, while
    // canonicalForm still tells them apart.
    EXPECT_EQ(roomForm(a), roomForm(boxMoved));
    EXPECT_EQ(roomForm(a), roomForm(goalsMoved));
    EXPECT_EQ(roomForm(a), roomForm(turned));
    EXPECT_NE(canonicalForm(a), canonicalForm(goalsMoved));
    EXPECT_NE(roomForm(a), roomForm(other));
}

// The first seed from 1 on that gives a level with these settings.
std::optional<GeneratedLevel> firstLevel(const GeneratorSettings& settings, std::uint64_t& seed) {
    // Seeds 1 to 399 are tried in order; seed is written back so the caller can run the winning
    // seed again.
    for (seed = 1; seed < 400; ++seed) {
        Attempt a = generateLevel(seed, settings);
        if (a.level) return a.level;
    }
    return std::nullopt;
}

TEST(Generator, makesTheSameLevelFromTheSameSeed) {
    // The loop covers every room style, so each style must produce at least one level within the
    // seed range.
    for (int style = 0; style < ROOM_STYLE_COUNT; ++style) {
        GeneratorSettings settings;
        settings.style = static_cast<RoomStyle>(style);
        // The compact outlines are made for small rooms, trimmed to what
        // their puzzle uses.
        const bool compact = style >= FIRST_OUTLINE_STYLE;
        // Outline styles get a 5 by 7 interior and trimming, the others 8 by 10 untrimmed.
        settings.rows = compact ? 5 : 8;
        settings.cols = compact ? 7 : 10;
        settings.trim = compact;
        settings.boxes = 3;
        settings.minPushes = 6;
        settings.maxPushes = 20;
        std::uint64_t seed = 0;
        const auto first = firstLevel(settings, seed);
        ASSERT_TRUE(first.has_value()) << roomStyleName(settings.style);
        // A second run with the same seed must give the same level text and the same solution,
        // which shows that an attempt depends only on its seed and settings.
        const Attempt again = generateLevel(seed, settings);
        ASSERT_TRUE(again.level.has_value());
        EXPECT_EQ(writeLevelText(again.level->level), writeLevelText(first->level));
        EXPECT_EQ(again.level->solve.solution, first->solve.solution);
    }
}

TEST(Generator, keepsItsPromisesAboutEveryLevelItReturns) {
    struct Case {
        RoomStyle style;
        int rows, cols, boxes, minPushes, maxPushes, minDetour, beamWidth;
        int onGoalBoxes = 0, minGapPercent = 0;
        bool trim = false;
    };
    // Fields not listed keep their defaults; the Chambers case uses a beam of width 40, and the
    // Comb case also allows one box to start on a goal.
    const Case cases[] = {
        {RoomStyle::Hall, 6, 7, 3, 5, 12, 0, 0},
        {RoomStyle::Twins, 8, 11, 4, 12, 30, 2, 0},
        {RoomStyle::Chambers, 9, 11, 5, 20, 45, 6, 40},
        {RoomStyle::Comb, 5, 7, 4, 6, 40, 0, 0, 1, 15, true},
        {RoomStyle::Split, 5, 8, 4, 6, 40, 0, 60, 0, 20, true},
    };
    for (const auto& c : cases) {
        GeneratorSettings settings;
        settings.style = c.style;
        settings.rows = c.rows;
        settings.cols = c.cols;
        settings.boxes = c.boxes;
        settings.minPushes = c.minPushes;
        settings.maxPushes = c.maxPushes;
        settings.minDetour = c.minDetour;
        settings.beamWidth = c.beamWidth;
        settings.onGoalBoxes = c.onGoalBoxes;
        settings.minGapPercent = c.minGapPercent;
        settings.trim = c.trim;
        std::uint64_t seed = 0;
        const auto g = firstLevel(settings, seed);
        ASSERT_TRUE(g.has_value()) << roomStyleName(c.style);
        const TextLevel& lv = g->level;
        const std::string text = writeLevelText(lv);
        SCOPED_TRACE(text);
        EXPECT_EQ(g->style, c.style);
        EXPECT_EQ(storedMapProblem(lv), "");
        EXPECT_EQ(sealedSquares(lv), 0);
        // The room interior plus one wall on each side sets the most the level can measure;
        // trimming can only make it smaller.
        EXPECT_LE(lv.height, c.rows + 2);
        EXPECT_LE(lv.width, c.cols + 2);
        if (c.onGoalBoxes == 0) {
            EXPECT_EQ(text.find('*'), std::string::npos) << "a box starts on a goal";
        }
        EXPECT_EQ(text.find('+'), std::string::npos) << "the man starts on a goal";
        int boxes = 0;
        // Boxes are counted on and off goals, so the total must equal the number asked for.
        for (char ch : lv.cells) boxes += ch == '$' || ch == '*';
        EXPECT_EQ(boxes, c.boxes);
        // An independent solve must agree with the push count the generator stored.
        const SolveResult r = solveLevel(lv);
        ASSERT_EQ(r.status, SolveStatus::Solved);
        EXPECT_EQ(r.pushes, g->solve.pushes);
        EXPECT_GE(r.pushes, c.minPushes);
        EXPECT_LE(r.pushes, c.maxPushes);
        // The detour is the pushes beyond the solver's lower bound, which the settings require to
        // be at least minDetour.
        EXPECT_GE(r.pushes - r.lowerBound, c.minDetour);
        EXPECT_FALSE(greedySolves(lv));
        const LevelFigures f = measureLevel(lv, r.solution);
        EXPECT_GE(f.gapPercent(), c.minGapPercent);
        EXPECT_GE(f.touchedPercent(), settings.minTouchedPercent);
        // When boxes may start on goals, the solution must push at least one of them off its goal.
        if (c.onGoalBoxes > 0) {
            EXPECT_GT(f.leaveGoal, 0) << "no box leaves its goal";
        }
    }
}

}  // namespace
}  // namespace tarrik

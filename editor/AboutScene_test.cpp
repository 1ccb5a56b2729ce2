/*
 * Checks the about animation against a scene written in board text. The tests cover the opening
 * grid, the grid after any number of ticks, and the step counter, which wraps within the sixteenth
 * tick. Two tests walk the whole script one step at a time: one checks that it is a legal game,
 * and one checks that the man shows the code a real move would write. drawAboutGrid is tested
 * through recording callbacks that can leave any single code without a picture.
 */
#include "editor/AboutScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

// Seven rows of seven characters in the board-text notation.
AboutGrid gridFromText(const std::vector<std::string>& rows) {
    AboutGrid grid;
    for (int r = 0; r < ABOUT_SIZE; ++r)
        for (int c = 0; c < ABOUT_SIZE; ++c)
            grid.setCell(r + 1, c + 1, testing::cellOfChar(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
    return grid;
}

// Prints numeric codes, seven per line, so a failed grid comparison shows exactly which cell
// differs.
std::string show(const AboutGrid& g) {
    std::string out;
    for (int r = 1; r <= ABOUT_SIZE; ++r) {
        for (int c = 1; c <= ABOUT_SIZE; ++c) out += std::to_string(g.cellAt(r, c)) + ' ';
        out += '\n';
    }
    return out;
}

const AboutGrid OPENING = gridFromText({
    " ####  ",
    " #--###",
    "##-.$d#",
    "#-.#.-#",
    "#--.-##",
    "###--# ",
    "  #### ",
});

// Each call starts a fresh animation, so comparing tick counts such as 17 and 1 compares grids
// reached independently.
AboutGrid afterTicks(int ticks) {
    AboutAnimation a;
    for (int i = 0; i < ticks; ++i) a.advance();
    return a.grid();
}

TEST(AboutAnimation, OpensOnTheSceneAtStepZero) {
    AboutAnimation a;
    EXPECT_EQ(a.grid(), OPENING) << show(a.grid());
    EXPECT_EQ(a.aboutStep(), 0);
    EXPECT_EQ(aboutScene(), OPENING);
}

TEST(AboutAnimation, FirstTickPushesTheBoxOntoTheUpperGoal) {
    const AboutGrid expected = gridFromText({
        " ####  ",
        " #--###",
        "##-*l-#",
        "#-.#.-#",
        "#--.-##",
        "###--# ",
        "  #### ",
    });
    EXPECT_EQ(afterTicks(1), expected) << show(afterTicks(1));
}

TEST(AboutAnimation, SixteenTicksCloseTheCircuitWithTheManFacingUp) {
    AboutGrid expected = OPENING;
    // After the circuit every cell is back as it opened except the man, who last walked up and so
    // faces up.
    expected.setCell(3, 6, CELL_MAN_UP);
    EXPECT_EQ(afterTicks(16), expected) << show(afterTicks(16));
}

TEST(AboutAnimation, SeventeenthTickStartsTheCircuitAgain) {
    EXPECT_EQ(afterTicks(17), afterTicks(1)) << show(afterTicks(17));
    EXPECT_EQ(afterTicks(33), afterTicks(1));
}

TEST(AboutAnimation, StepCountsUpAndWrapsWithinTheSixteenthTick) {
    AboutAnimation a;
    std::vector<int> steps;
    for (int i = 0; i < 18; ++i) {
        a.advance();
        steps.push_back(a.aboutStep());
    }
    // The sixteenth tick reports 0 rather than 16, because advance wraps the counter in the same
    // call that applies step 16.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2}));
}

TEST(AboutAnimation, RestartGoesBackToTheOpeningScene) {
    AboutAnimation a;
    for (int i = 0; i < 5; ++i) a.advance();
    a.restart();
    EXPECT_EQ(a.grid(), OPENING);
    EXPECT_EQ(a.aboutStep(), 0);
}

// The script is data typed in by hand: check that every step is a move a
// player could make, so a wrong cell shows up here rather than as a man
// jumping about on screen.
TEST(AboutAnimation, EveryStepMovesTheOneManOneSquareAndKeepsOneBoxAndTheWalls) {
    AboutAnimation a;
    auto find = [](const AboutGrid& g, auto pred) {
        std::vector<std::pair<int, int>> at;
        for (int r = 1; r <= ABOUT_SIZE; ++r)
            for (int c = 1; c <= ABOUT_SIZE; ++c)
                if (pred(g.cellAt(r, c))) at.emplace_back(r, c);
        return at;
    };
    auto isWall = [](CellCode c) { return c == CELL_WALL; };
    const auto walls = find(OPENING, isWall);
    // The man's square before each step, which the distance check compares with his square after
    // it.
    auto man = find(a.grid(), isMan);
    for (int step = 1; step <= ABOUT_STEP_COUNT; ++step) {
        a.advance();
        const auto men = find(a.grid(), isMan);
        ASSERT_EQ(men.size(), 1u) << "step " << step << '\n' << show(a.grid());
        // Manhattan distance 1 means exactly one square along a row or column, never a diagonal
        // and never standing still.
        EXPECT_EQ(std::abs(men[0].first - man[0].first) + std::abs(men[0].second - man[0].second), 1)
            << "step " << step;
        EXPECT_EQ(find(a.grid(), isBox).size(), 1u) << "step " << step;
        EXPECT_EQ(find(a.grid(), isWall), walls) << "step " << step;
        man = men;
    }
}

// The man faces the way he walks and keeps the goal under him, with the
// codes a move in the game writes; the square he leaves shows again what
// it is in the opening scene.
TEST(AboutAnimation, EveryStepShowsTheManAsTheGameWouldAfterThatMove) {
    AboutAnimation a;
    // The man starts on the 'd' cell, row 3, column 6.
    int row = 3;
    int col = 6;
    for (int step = 1; step <= ABOUT_STEP_COUNT; ++step) {
        a.advance();
        int toRow = 0;
        int toCol = 0;
        for (int r = 1; r <= ABOUT_SIZE; ++r)
            for (int c = 1; c <= ABOUT_SIZE; ++c)
                if (isMan(a.grid().cellAt(r, c))) {
                    toRow = r;
                    toCol = c;
                }
        // Which man code is expected depends on the opening ground under him, since boxes never
        // stand on the squares he enters.
        const bool onGoal = OPENING.cellAt(toRow, toCol) == CELL_GOAL;
        EXPECT_EQ(a.grid().cellAt(toRow, toCol), manCode(onGoal, toRow - row, toCol - col)) << "step " << step;
        // The square he left must show its opening ground; a box cannot be there, since a push
        // moves it ahead of the man.
        const CellCode left = OPENING.cellAt(row, col) == CELL_GOAL ? CELL_GOAL : CELL_FLOOR;
        EXPECT_EQ(a.grid().cellAt(row, col), left) << "step " << step;
        row = toRow;
        col = toCol;
    }
}

TEST(AboutScript, OutsideTheSixteenStepsIsEmpty) {
    EXPECT_TRUE(aboutScript(0).empty());
    EXPECT_TRUE(aboutScript(17).empty());
    EXPECT_EQ(aboutScript(1).size(), 3u);
    EXPECT_EQ(aboutScript(16).size(), 2u);
}

struct Drawn {
    int row, col;
    CellCode code;
    bool operator==(const Drawn&) const = default;
};

// hasPicture is true for every code except `missing`, so one code at a time can be made
// undrawable.
std::vector<Drawn> drawWith(const AboutGrid& grid, CellCode missing, int* count) {
    std::vector<Drawn> drawn;
    *count = drawAboutGrid(
        grid, [missing](CellCode c) { return c != missing; },
        [&drawn](int r, int c, CellCode code) { drawn.push_back({r, c, code}); });
    return drawn;
}

TEST(DrawAboutGrid, DrawsAllCellsRowByRowWhenEveryPictureIsThere) {
    int count = 0;
    // -1 is expected to match no cell, so all 49 cells are drawn.
    const auto drawn = drawWith(OPENING, -1, &count);
    ASSERT_EQ(count, 49);
    ASSERT_EQ(drawn.size(), 49u);
    EXPECT_EQ(drawn.front(), (Drawn{1, 1, 0}));
    EXPECT_EQ(drawn[1], (Drawn{1, 2, 1}));
    EXPECT_EQ(drawn[7], (Drawn{2, 1, 0}));
    EXPECT_EQ(drawn[19], (Drawn{3, 6, 57}));
    EXPECT_EQ(drawn.back(), (Drawn{7, 7, 0}));
}

TEST(DrawAboutGrid, StopsAtTheFirstCellWithoutAPicture) {
    // The first goal in row order is (3, 4), the 18th cell.
    int count = 0;
    const auto drawn = drawWith(OPENING, CELL_GOAL, &count);
    // (3 - 1) * 7 + 4 = 18, so the 17 cells before the goal are drawn and the last of them is its
    // floor neighbour at (3, 3).
    EXPECT_EQ(count, 17);
    ASSERT_EQ(drawn.size(), 17u);
    EXPECT_EQ(drawn.back(), (Drawn{3, 3, CELL_FLOOR}));
    // Without a picture for the empty code nothing at all is drawn.
    EXPECT_TRUE(drawWith(OPENING, CELL_EMPTY, &count).empty());
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace tarrik

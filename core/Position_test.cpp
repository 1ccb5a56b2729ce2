/*
 * Checks the rules through whole positions built from the text notation. Each step case compares
 * the outcome and then the entire Position after the step, using operator== over every field,
 * including the man's square and the count of boxes off goal. Blocked cases give the same rows
 * before and after, so they also prove that nothing changed. The Direction tests check that every
 * form of a direction converts back to the same value.
 */
#include "core/Position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/LevelText.h"

namespace tarrik {
namespace {

// Rows of equal length in the text notation, ' ' for floor.
Position positionOf(const std::vector<std::string>& rows) {
    // Width comes from the first row only, which is why every row must be the same length.
    TextLevel level;
    level.height = static_cast<int>(rows.size());
    level.width = static_cast<int>(rows.front().size());
    for (const std::string& row : rows) level.cells.insert(level.cells.end(), row.begin(), row.end());
    return positionOfText(level);
}

// One step from `before`: its outcome, and the whole position after it.
template <typename Step>
void expectStep(const std::vector<std::string>& before, Step step, Outcome outcome,
                const std::vector<std::string>& after) {
    Position position = positionOf(before);
    EXPECT_EQ(step(position), outcome);
    // Building the expected position from text also rebuilds its boxesOffGoal_, so a step that
    // moved a box correctly but miscounted would fail here.
    EXPECT_EQ(position, positionOf(after));
}

TEST(Direction, everyFormOfEachDirectionMatchesTheOthers) {
    struct Case {
        Direction d;
        std::int32_t key;
        int dRow, dCol;
        char letter;
    } cases[] = {
        {Direction::up, 38, -1, 0, 'u'},
        {Direction::down, 40, 1, 0, 'd'},
        {Direction::left, 37, 0, -1, 'l'},
        {Direction::right, 39, 0, 1, 'r'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(keyOf(c.d), c.key);
        EXPECT_EQ(dRowOf(c.d), c.dRow);
        EXPECT_EQ(dColOf(c.d), c.dCol);
        EXPECT_EQ(lurdLetter(c.d, false), c.letter);
        // Each push letter is its walk letter shifted into upper case by plain arithmetic, for
        // example 'r' gives 'R'.
        EXPECT_EQ(lurdLetter(c.d, true), c.letter - 'a' + 'A');
        EXPECT_EQ(directionOfKey(c.key), c.d);
        EXPECT_EQ(directionOfStep(c.dRow, c.dCol), c.d);
        EXPECT_EQ(directionOfLetter(c.letter), c.d);
        EXPECT_EQ(directionOfLetter(static_cast<char>(c.letter - 'a' + 'A')), c.d);
        // The solver pairs each index with its opposite by its lowest bit.
        EXPECT_EQ(dRowOf(opposite(c.d)), -c.dRow);
        EXPECT_EQ(dColOf(opposite(c.d)), -c.dCol);
    }
}

TEST(Direction, nothingElseNamesADirection) {
    // Numbers next to the accepted key codes and letters of other kinds, including the null
    // character and upper-case 'V', must all give nullopt.
    for (std::int32_t key : {0, 36, 41, 65}) EXPECT_EQ(directionOfKey(key), std::nullopt) << key;
    for (char c : {'x', 'V', '\0', ' ', '1'}) EXPECT_EQ(directionOfLetter(c), std::nullopt) << c;
    // Neither a standing step nor a diagonal or two-square step maps to a direction.
    EXPECT_EQ(directionOfStep(0, 0), std::nullopt);
    EXPECT_EQ(directionOfStep(1, 1), std::nullopt);
    EXPECT_EQ(directionOfStep(0, 2), std::nullopt);
}

TEST(PositionApply, outcomeAndTheWholePositionAfterEachStep) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        Direction d;
        Outcome outcome;
        std::vector<std::string> after;  // as before when blocked
    } cases[] = {
        {"walk onto floor", {"#@ #"}, Direction::right, Outcome::moved, {"# @#"}},
        {"walk onto a goal", {"#@.#"}, Direction::right, Outcome::moved, {"# +#"}},
        {"walk off a goal", {"# +#"}, Direction::left, Outcome::moved, {"#@.#"}},
        {"into a wall", {"#@#"}, Direction::right, Outcome::blocked, {"#@#"}},
        {"past the edge", {"@ "}, Direction::left, Outcome::blocked, {"@ "}},
        {"push onto floor", {"@$ "}, Direction::right, Outcome::pushed, {" @$"}},
        {"push the last box home", {"@$."}, Direction::right, Outcome::solved, {" @*"}},
        {"push off a goal", {"@*  "}, Direction::right, Outcome::pushed, {" +$ "}},
        {"push home with another still out", {"@$.$."}, Direction::right, Outcome::pushed, {" @*$."}},
        {"box against a box", {"@$$ "}, Direction::right, Outcome::blocked, {"@$$ "}},
        {"box against a wall", {"@$#"}, Direction::right, Outcome::blocked, {"@$#"}},
        {"box against the edge", {" @$"}, Direction::right, Outcome::blocked, {" @$"}},
        {"push up home", {".", "$", "@"}, Direction::up, Outcome::solved, {"*", "@", " "}},
        {"push down", {"@", "$", " "}, Direction::down, Outcome::pushed, {" ", "@", "$"}},
        {"push left from a goal", {" *+"}, Direction::left, Outcome::pushed, {"$+."}},
        {"no man", {" $ "}, Direction::right, Outcome::blocked, {" $ "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda lets one helper drive both apply and applyLetter.
        expectStep(c.before, [&c](Position& p) { return p.apply(c.d); }, c.outcome, c.after);
    }
}

TEST(PositionApplyLetter, aLetterWhoseCaseSaysOtherwiseChangesNothing) {
    struct Case {
        std::vector<std::string> before;
        char letter;
        Outcome outcome;
        std::vector<std::string> after;
    } cases[] = {
        {{"@ "}, 'r', Outcome::moved, {" @"}},
        {{"@ "}, 'R', Outcome::blocked, {"@ "}},
        {{"@$."}, 'R', Outcome::solved, {" @*"}},
        {{"@$."}, 'r', Outcome::blocked, {"@$."}},
        {{"@$#"}, 'R', Outcome::blocked, {"@$#"}},
        {{"@ "}, 'x', Outcome::blocked, {"@ "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        expectStep(c.before, [&c](Position& p) { return p.applyLetter(c.letter); }, c.outcome, c.after);
    }
}

// Man at column 66, box at 67, goal at 69 on the last row: the first push leaves the box at 68
// still out, the second puts it home, and then the box blocks a third push against the edge.
// Stepping down is blocked because row 70 lies outside, which reads as wall.
TEST(PositionApply, aPositionFarLargerThanTheBoardPlaysToItsFarCorner) {
    constexpr int SIZE = 70;
    Position position(SIZE, SIZE);
    for (int row = 0; row < SIZE; ++row)
        for (int col = 0; col < SIZE; ++col) position.setGround(row, col, Ground::floor);
    position.setGround(SIZE - 1, SIZE - 1, Ground::goal);
    position.setBox(SIZE - 1, SIZE - 3, true);
    position.placeMan(SIZE - 1, SIZE - 4);
    EXPECT_EQ(position.boxesOffGoal(), 1);

    EXPECT_EQ(position.apply(Direction::right), Outcome::pushed);
    EXPECT_EQ(position.apply(Direction::right), Outcome::solved);
    EXPECT_TRUE(position.hasBox(SIZE - 1, SIZE - 1));
    EXPECT_EQ(position.boxesOffGoal(), 0);
    EXPECT_EQ(position.apply(Direction::right), Outcome::blocked);
    EXPECT_EQ(position.apply(Direction::down), Outcome::blocked);
    EXPECT_EQ(position.manRow(), SIZE - 1);
    // Two successful steps from column 66 leave the man at 68, and the blocked steps did not move
    // him.
    EXPECT_EQ(position.manCol(), SIZE - 2);
}

// Changing a square's ground under a box must add it to, or take it from, the count of boxes off
// goal without the box being set again.
TEST(Position, groundChangesKeepTheCountOfBoxesOffGoal) {
    Position position(1, 3);
    position.setGround(0, 0, Ground::floor);
    position.setBox(0, 0, true);
    EXPECT_EQ(position.boxesOffGoal(), 1);
    position.setGround(0, 0, Ground::goal);  // the box stays, now home
    EXPECT_TRUE(position.hasBox(0, 0));
    EXPECT_EQ(position.boxesOffGoal(), 0);
    position.setGround(0, 0, Ground::floor);
    EXPECT_EQ(position.boxesOffGoal(), 1);
    position.setGround(0, 0, Ground::wall);  // a wall holds no box
    EXPECT_FALSE(position.hasBox(0, 0));
    // A box taken away by a wall had been counted as off a goal on floor, so the count returns to
    // 0.
    EXPECT_EQ(position.boxesOffGoal(), 0);
}

}  // namespace
}  // namespace tarrik

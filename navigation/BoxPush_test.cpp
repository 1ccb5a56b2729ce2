/*
 * Tests BoxPush against a brute-force Dijkstra that moves the man one step at a time over every
 * (box square, man square) state, comparing reachability, push count and total moves. The steps
 * BoxPush returns are replayed through Position::apply and turned into a letter string in which an
 * upper-case letter counts as a push. That lets each case also name the exact route expected.
 */
#include "navigation/BoxPush.h"

#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "core/BoardCodes.h"
#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

Position positionOf(const std::vector<std::string>& rows) {
    return readBoard(testing::boardFromText(rows), /*anyManCode=*/true).position;
}

// Stops at the first refused step with a trailing '!', which the tests look for to catch a route
// the game would not make.
std::string lurdOf(const Position& start, const std::vector<Direction>& steps) {
    Position p = start;
    std::string lurd;
    for (Direction d : steps) {
        const Outcome o = p.apply(d);
        if (o == Outcome::blocked) return lurd + "!";
        lurd += lurdLetter(d, o != Outcome::moved);
    }
    return lurd;
}

// Fewest pushes, then fewest moves, counted the slow way: one step of the
// man at a time over every (box square, man square), the other boxes fixed.
struct Best {
    int pushes = -1;
    int moves = -1;
};
// Returns {-1, -1} when the box can never stand on (row, col) after at least one push. Each state
// is settled the first time it pops, in (pushes, moves) order, so the first pop with the box on
// the target carries the best cost.
Best bestByEveryStep(const Position& start, int boxRow, int boxCol, int row, int col) {
    using State = std::tuple<int, int, int, int>;  // box row, box col, man row, man col
    using Entry = std::tuple<int, int, State>;     // pushes, moves
    std::map<State, std::pair<int, int>> seen;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({0, 0, {boxRow, boxCol, start.manRow(), start.manCol()}});
    while (!open.empty()) {
        const auto [pushes, moves, state] = open.top();
        open.pop();
        const auto [br, bc, mr, mc] = state;
        if (seen.count(state)) continue;
        seen[state] = {pushes, moves};
        // Requiring a push keeps the start state from counting, yet the box may still come back to
        // its own square by being pushed away and back.
        if (br == row && bc == col && pushes > 0) return {pushes, moves};
        for (Direction d : ALL_DIRECTIONS) {
            const int r = mr + dRowOf(d), c = mc + dColOf(d);
            // The chosen box's starting square is no obstacle: that box is tracked by (br, bc)
            // instead.
            const bool otherBox = start.hasBox(r, c) && !(r == boxRow && c == boxCol);
            if (start.isWall(r, c) || otherBox) continue;
            if (r == br && c == bc) {
                const int nr = r + dRowOf(d), nc = c + dColOf(d);
                const bool blocked = start.isWall(nr, nc) || (start.hasBox(nr, nc) && !(nr == boxRow && nc == boxCol));
                if (!blocked) open.push({pushes + 1, moves + 1, {nr, nc, r, c}});
            } else {
                open.push({pushes, moves + 1, {br, bc, r, c}});
            }
        }
    }
    return {};
}

TEST(BoxPush, takesTheBoxWithTheFewestPushesThenTheFewestMoves) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int boxRow, boxCol;  // rows and columns from 0
        int row, col;        // where it is to go
        const char* lurd;    // "" when it cannot go there
    } cases[] = {
        {"straight on", {"######", "#@$-.#", "######"}, 1, 2, 1, 4, "RR"},
        {"the man walks round to the side he pushes from",
         {"#####", "#---#", "#-$@#", "#---#", "#####"}, 2, 2, 3, 2, "ulD"},
        {"a box on a goal pushed off it", {"#####", "#@*-#", "#####"}, 1, 2, 1, 3, "R"},
        {"onto the square the man stands on", {"#####", "#-$@#", "#---#", "#####"}, 1, 2, 1, 3, "dlluR"},
        {"away from a wall it stands against", {"#####", "#@$-#", "#---#", "#####"}, 1, 2, 2, 2, ""},
        {"past another box, which stays", {"#######", "#@$-$-#", "#######"}, 1, 2, 1, 5, ""},
        {"one push after a long walk rather than three after short ones",
         {"#######", "##---##", "##---##", "#--$-##", "#-#@###", "#-#-###", "#---###", "#######"}, 3, 3, 3, 4,
         "ddlluuurR"},
        {"round a corner", {"#######", "#-----#", "#@$---#", "###---#", "###---#", "#######"}, 2, 2, 4, 4,
         "RRurDD"},
        {"round three corners",
         {"##########", "#@-------#", "#-$------#", "#######--#", "#--------#", "#--------#", "#--#######",
          "#--------#", "#-------.#", "##########"},
         2, 2, 7, 2, "dRRRRRurDDDrdLLLLLulDD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Position start = positionOf(c.board);
        const BoxPush search(start, c.boxRow, c.boxCol);
        const std::string lurd = lurdOf(start, search.steps(c.row, c.col));
        const Best best = bestByEveryStep(start, c.boxRow, c.boxCol, c.row, c.col);
        // The search and the slow count must agree on reachability. The case's own string then
        // fixes the exact route, tie-breaking included.
        EXPECT_EQ(search.reaches(c.row, c.col), best.pushes > 0);
        if (best.pushes > 0) {
            int pushes = 0;
            // Upper-case letters are pushes, so this counts the pushes the route really made.
            for (char ch : lurd) pushes += (ch >= 'A' && ch <= 'Z') ? 1 : 0;
            EXPECT_EQ(pushes, best.pushes);
            EXPECT_EQ(static_cast<int>(lurd.size()), best.moves);
        }
        EXPECT_EQ(lurd, c.lurd);
    }
}

// Every square of a few boards against the slow count: where the box can
// go, and at what cost. On the first board a box reaches some squares with
// fewer moves only by more pushes.
TEST(BoxPush, everyTargetMatchesACountOfEveryStep) {
    // The first board is the one from the case where one push after a long walk beats three after
    // short ones.
    const std::vector<std::vector<std::string>> boards = {
        {"#######", "##---##", "##---##", "#--$-##", "#-#@###", "#-#-###", "#---###", "#######"},
        {"########", "#------#", "#-##$#-#", "#-#@--.#", "#-#-##-#", "#------#", "########"},
        {"#######", "#-.--##", "#-$$@-#", "#-#-*-#", "#-----#", "#######"},
    };
    for (const auto& rows : boards) {
        const Position start = positionOf(rows);
        for (int br = 0; br < start.rows(); ++br)
            for (int bc = 0; bc < start.cols(); ++bc) {
                if (!start.hasBox(br, bc)) continue;
                const BoxPush search(start, br, bc);
                // r < 8 and c < 9 run past the right edge of every board, so off-board targets
                // must reach nothing too.
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 9; ++c) {
                        SCOPED_TRACE(::testing::Message() << "box " << br << "," << bc << " to " << r << "," << c);
                        const Best best = bestByEveryStep(start, br, bc, r, c);
                        const bool here = r == br && c == bc;
                        // BoxPush reports nothing for the box's own square, even where the slow
                        // count finds a way back to it.
                        ASSERT_EQ(search.reaches(r, c), best.pushes > 0 && !here);
                        if (!search.reaches(r, c)) {
                            EXPECT_TRUE(search.steps(r, c).empty());
                            continue;
                        }
                        const std::string lurd = lurdOf(start, search.steps(r, c));
                        ASSERT_EQ(lurd.find('!'), std::string::npos) << lurd;
                        int pushes = 0;
                        for (char ch : lurd) pushes += (ch >= 'A' && ch <= 'Z') ? 1 : 0;
                        EXPECT_EQ(pushes, best.pushes) << lurd;
                        EXPECT_EQ(static_cast<int>(lurd.size()), best.moves) << lurd;
                        // The box is where it was asked to go.
                        Position end = start;
                        // Applying the steps to a fresh copy checks that the box ends on the
                        // target, not just that the counts match.
                        for (Direction d : search.steps(r, c)) end.apply(d);
                        EXPECT_TRUE(end.hasBox(r, c));
                    }
            }
    }
}

TEST(BoxPush, noBoxOrNoManReachesNothing) {
    const Position start = positionOf({"#####", "#@$-#", "#####"});
    // (1, 1) holds the man, not a box, so the search finds nothing.
    EXPECT_FALSE(BoxPush(start, 1, 1).reaches(1, 3));
    Position noMan = positionOf({"#####", "#-$-#", "#####"});
    // Without a man the same box reaches nothing, though the square to its right is open.
    EXPECT_FALSE(BoxPush(noMan, 1, 2).reaches(1, 3));
}

}  // namespace
}  // namespace tarrik

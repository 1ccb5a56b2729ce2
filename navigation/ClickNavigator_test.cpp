/*
 * Exercises ClickNavigator on the fixture's Game with a fake clock, sound and dialogs: routes,
 * timed walks, line pushes, clicks during a walk, recording, level changes under a walk, pasted
 * steps and pushing a marked box. Walks advance only as the fake clock runs out its waits, and a
 * duringWait hook lets a test act in the middle of a walk by wait index. Tests that need several
 * boards build a fresh TableGame, driver and navigator per case, so no state passes between cases.
 * Cells are 1-based throughout, as the navigator takes them.
 */
#include "navigation/ClickNavigator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>

#include "levels/LevelMap.h"
#include "platform/testing/GameFixture.h"

namespace tarrik {

namespace {

using testing::boardFromText;
using testing::manCell;
using testing::FakeServices;
using testing::slotBytes;

using Keys = std::vector<std::int32_t>;

// Pads a picture with walls to the whole board.
std::vector<std::string> walled(std::vector<std::string> rows) {
    // Rows missing from the picture are added empty and then filled, so every cell the picture
    // leaves out becomes wall; longer rows are cut.
    rows.resize(BOARD_ROWS);
    for (std::string& r : rows) r.resize(BOARD_COLS, '#');
    return rows;
}

class NavigationTest : public testing::GameFixture<> {
protected:
    void leftClick(int row, int col) { nav.clickToMove(row, col); }
    void rightClick(int row, int col) { nav.clickToPushLine(row, col); }
    // Counts only plays of the move sound started as a loop, so a walk that keeps one loop going
    // counts once.
    int loopingMoveSounds() const {
        int n = 0;
        for (const auto& p : f.sound.plays) n += (p.data == slotBytes(SoundSlot::moveSound) && p.looping) ? 1 : 0;
        return n;
    }
    // What every walk must leave behind: the driver not running, no pending wait on the clock and
    // no looping move sound.
    void expectWalkStateCleared() {
        const GameState& s = game.state();
        EXPECT_FALSE(driver.running());
        EXPECT_FALSE(f.clock.waiting());
        EXPECT_FALSE(s.moveSoundLooping);
    }

    // Declared in this order, so driver exists before nav keeps a reference to it, and nav is
    // destroyed first.
    MoveDriver driver{game, f.clock};
    ClickNavigator nav{game, driver};
};

// ---- the route search -----------------------------------------------------

// An independent model of the route the game must choose: distances to the
// target over floor and goal, then from the man always the first direction
// (down, up, right, left) that stays on a shortest route.
std::optional<Keys> firstShortestRoute(const Board& b, int sr, int sc, int tr, int tc) {
    auto free = [&](int r, int c) {
        return isOnBoard(r, c) && (b.cellAt(r, c) == CELL_FLOOR || b.cellAt(r, c) == CELL_GOAL);
    };
    // There is no route to the man's own cell or to a cell that cannot be stood on, matching
    // findRoute's empty result.
    if ((sr == tr && sc == tc) || !free(tr, tc)) return std::nullopt;
    std::array<int, BOARD_CELLS> dist;
    dist.fill(-1);
    // Cells are 1-based, the array 0-based.
    auto d = [&](int r, int c) -> int& { return dist[(r - 1) * BOARD_COLS + (c - 1)]; };
    const std::array<std::array<int, 3>, 4> dirs = {{{1, 0, KEY_DOWN}, {-1, 0, KEY_UP}, {0, 1, KEY_RIGHT}, {0, -1, KEY_LEFT}}};
    std::deque<std::pair<int, int>> q{{tr, tc}};
    // The distances run from the target, so from any cell a step that lowers the distance by one
    // stays on a shortest route.
    d(tr, tc) = 0;
    while (!q.empty()) {
        auto [r, c] = q.front();
        q.pop_front();
        for (const auto& dir : dirs) {
            const int nr = r + dir[0], nc = c + dir[1];
            if (free(nr, nc) && d(nr, nc) < 0) d(nr, nc) = d(r, c) + 1, q.push_back({nr, nc});
        }
    }
    auto distAt = [&](int r, int c) { return free(r, c) ? d(r, c) : -1; };
    int best = -1;
    for (const auto& dir : dirs) {
        // The length is taken from the man's neighbours, not from his own cell, so it holds
        // whatever cell he stands on. On the example board both down and right lie 3 from (4, 4),
        // so the route has 4 steps.
        const int nd = distAt(sr + dir[0], sc + dir[1]);
        if (nd >= 0 && (best < 0 || nd < best)) best = nd;
    }
    if (best < 0) return std::nullopt;
    Keys route;
    int r = sr, c = sc, left = best + 1;
    while (left > 0) {
        // The first direction in dirs order that still lowers the distance wins, which gives the
        // down, up, right, left tie-break.
        for (const auto& dir : dirs) {
            if (distAt(r + dir[0], c + dir[1]) == left - 1) {
                r += dir[0], c += dir[1];
                route.push_back(dir[2]);
                break;
            }
        }
        --left;
    }
    return route;
}

TEST_F(NavigationTest, theExampleBoardWalksDownBeforeRight) {
    play(walled({"################",
                 "#@--",
                 "#-#-",
                 "#---"}));
    // Trace: (3, 2) and (2, 3) both lie 3 from the target. Down comes first, then (4, 2), (4, 3)
    // and (4, 4), giving 40, 40, 39, 39.
    EXPECT_EQ(nav.findRoute(2, 2, 4, 4), (Keys{40, 40, 39, 39}));
}

TEST_F(NavigationTest, equallyShortRoutesAreTiedDownUpRightLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int targetRow, targetCol;
        Keys route;
    };
    // Each board puts two equally short first steps side by side, so only the order down, up,
    // right, left picks the route; 40, 38, 39 and 37 are the down, up, right and left keys. In the
    // box case the box below the man takes down away.
    const std::vector<Case> cases = {
        {"down beats right", {"####", "#@-#", "#--#", "####"}, 3, 3, {40, 39}},
        {"up beats right", {"####", "#--#", "#@-#", "####"}, 2, 3, {38, 39}},
        {"down beats left", {"####", "#-@#", "#--#", "####"}, 3, 2, {40, 37}},
        {"up beats left", {"####", "#--#", "#-@#", "####"}, 2, 2, {38, 37}},
        {"down beats up around a pillar", {"#####", "#---#", "#@#-#", "#---#", "#####"}, 3, 4, {40, 39, 39, 38}},
        {"right beats left around a pillar", {"#####", "#-@-#", "#-#-#", "#---#", "#####"}, 4, 3, {39, 40, 40, 37}},
        {"a box forces the right-hand way", {"####", "#@-#", "#$-#", "#--#", "####"}, 4, 2, {39, 40, 40, 37}},
        {"goals are walked on", {"#####", "#@..#", "#####"}, 2, 4, {39, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.board);
        EXPECT_EQ(nav.findRoute(manCell(game.state()).first, manCell(game.state()).second, c.targetRow, c.targetCol), c.route);
    }
}

// Every cell of each board as a target: the route found is the model's, and
// where the model finds none the search finds none.
TEST_F(NavigationTest, everyTargetGetsTheFirstShortestRouteOrNone) {
    const std::vector<std::vector<std::string>> boards = {
        walled({"################",
                "#@-----$------.#",
                "#-####-#-####--#",
                "#-#--#-#-#--#$-#",
                "#-#--#---#--#--#",
                "#-##-#####-##--#",
                "#----*--.---#--#",
                "#-######-####--#",
                "#---$----#-----#",
                "####-#####-#####",
                "#--.-#---#-#---#",
                "#-####-#-#-#-#-#",
                "#------#---#-#-#",
                "################"}),
        // Floor up to the board's edges and the man in a corner: a search
        // that looked past the edge would misbehave here.
        {"@---------------",
         "-$------------.-",
         "--------------- ",
         "-------#-------.",
         "------- -------$",
         "-------#--------",
         "-$$$$$$$$$$$$$$-",
         "----------------",
         "---------------.",
         "#-#-#-#-#-#-#-#-",
         "----------------",
         "-  .    ------ -",
         "-  -    -    - -",
         "----------------"},
        // Pillars: ties between going up and going down, and between going
        // left and going right, at every layer of the search.
        walled({"################",
                "#--------------#",
                "#-#-#-#-#-#-#--#",
                "#-#-#-#@#-#-#--#",
                "#-#-#-#-#-#-#--#",
                "#--------------#"}),
        // A man on a goal, facing left, in the middle of an open room.
        walled({"################",
                "#--------------#",
                "#--------------#",
                "#--------------#",
                "#------L-------#",
                "#--------------#",
                "#--------------#"}),
    };
    int routesChecked = 0;
    for (std::size_t b = 0; b < boards.size(); ++b) {
        play(boards[b]);
        const GameState& s = game.state();
        for (int r = 1; r <= BOARD_ROWS; ++r)
            for (int c = 1; c <= BOARD_COLS; ++c) {
                SCOPED_TRACE("board " + std::to_string(b) + " target " + std::to_string(r) + "," + std::to_string(c));
                const auto expected = firstShortestRoute(game.board(), manCell(s).first, manCell(s).second, r, c);
                // findRoute takes 1-based cells like the model, so the two compare directly.
                const Keys found = nav.findRoute(manCell(s).first, manCell(s).second, r, c);
                if (expected) {
                    EXPECT_EQ(found, *expected);
                    ++routesChecked;
                } else {
                    EXPECT_TRUE(found.empty());
                }
            }
    }
    EXPECT_GT(routesChecked, 300);  // the boards really offer many routes
}

// Start (0, 0) is where a board with no man leaves the man's row and column, as the no-man test
// notes.
TEST_F(NavigationTest, theSearchFindsNoRouteForImpossibleCells) {
    play({"#####", "#@--#", "#####"});
    struct Case {
        const char* name;
        int startRow, startCol, targetRow, targetCol;
    };
    const std::vector<Case> cases = {
        {"start is the target", 2, 2, 2, 2},
        {"target below the board", 2, 2, 15, 4},
        {"target right of the board", 2, 2, 2, 17},
        {"target row 0", 2, 2, 0, 4},
        {"no man placed", 0, 0, 2, 3},
        {"a wall", 2, 2, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(nav.findRoute(c.startRow, c.startCol, c.targetRow, c.targetCol).empty());
    }
    EXPECT_EQ(nav.findRoute(2, 2, 2, 4), (Keys{39, 39}));  // the same board does have a route
}

// ---- walks ----------------------------------------------------------------

TEST_F(NavigationTest, aLeftClickWalksTheRouteOneStepEveryFiftyMilliseconds) {
    play(walled({"################",
                 "#@--",
                 "#-#-",
                 "#---",
                 "#####$"}));  // a box off its goal keeps the level unsolved
    struct Seen {
        long long time;
        int manRow, manCol;
        bool walking;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        const GameState& s = game.state();
        seen.push_back({f.clock.now, manCell(s).first, manCell(s).second, driver.running()});
    };
    // Each wait records the clock and the man. The first such look comes at 50 ms with the man
    // still on (3, 2), where the step before the wait left him.
    f.clock.duringWait = [&](int) { look(); };

    leftClick(4, 4);
    look();  // the first step is made at once
    f.clock.runOut();

    // One look at time 0 and one in each of the four waits.
    ASSERT_EQ(seen.size(), 5u);
    // Each step at its time; the walk stays on for one more pace after the last.
    const std::array<std::pair<int, int>, 5> cells = {{{3, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].time, 50 * static_cast<long long>(i));
        EXPECT_EQ(std::make_pair(seen[i].manRow, seen[i].manCol), cells[i]);
        EXPECT_TRUE(seen[i].walking);
    }
    // Four waits for four steps: three between steps and the extra pace after the last.
    EXPECT_EQ(f.clock.starts, (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ(game.board(), boardFromText(walled({"################",
                                                         "#---",
                                                         "#-#-",
                                                         "#--r",
                                                         "#####$"})));
    // Every walk step is a real step: counted and undoable one by one.
    EXPECT_EQ(game.state().stepCount, 4);
    EXPECT_EQ(game.state().undoHistory.size(), 4u);
    EXPECT_EQ(loopingMoveSounds(), 1);  // started by the first step, kept by the rest
    EXPECT_EQ(f.sound.stops, 1);        // and stopped when the walk ends
    expectWalkStateCleared();
}

TEST_F(NavigationTest, aClickBesideTheManWalksOneStepWithOnePause) {
    play({"#####", "#@-.#", "#$###"});
    bool walkingDuringTheWait = false;
    f.clock.duringWait = [&](int) { walkingDuringTheWait = driver.running(); };
    // (2, 3) is one step right: that step is made at once, then comes the single trailing pause.
    leftClick(2, 3);
    f.clock.runOut();
    // The walk is still running during that pause, so a click made then counts as one during the
    // walk.
    EXPECT_TRUE(walkingDuringTheWait);
    EXPECT_EQ(f.clock.starts, std::vector<int>{50});
    EXPECT_EQ(game.board(), boardFromText({"#####", "#-r.#", "#$###"}));
    expectWalkStateCleared();
}

TEST_F(NavigationTest, aSquareEnclosedByBoxesCannotBeWalkedTo) {
    const std::vector<std::string> board = {"#######",
                                            "#@----#",
                                            "#--$--#",
                                            "#-$-$-#",
                                            "#--$--#",
                                            "#######"};
    play(board);
    // (4, 4) has boxes on all four sides, so no route exists and nothing starts: no sound, no
    // wait, no history.
    leftClick(4, 4);
    EXPECT_EQ(game.board(), boardFromText(board));
    EXPECT_TRUE(f.sound.plays.empty());
    EXPECT_TRUE(f.clock.starts.empty());
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_EQ(game.state().stepCount, 0);
    expectWalkStateCleared();
}

TEST_F(NavigationTest, leftClicksOnSquaresThatAreNeitherFreeNorAnAdjacentBoxDoNothing) {
    const std::vector<std::string> board = {"########",
                                            "#$----##",
                                            "#-@-$ ##",
                                            "#-----##",
                                            "########"};
    struct Case {
        const char* name;
        int row, col;
    };
    // (3, 6) is an empty cell, (2, 2) a box only diagonal to the man at (3, 3), and (3, 5) a box
    // with floor between.
    const std::vector<Case> cases = {
        {"the man himself", 3, 3}, {"a wall", 1, 4},           {"an empty cell", 3, 6},
        {"a diagonal box", 2, 2},  {"a box two squares away", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game, driver and navigator per case, so one click cannot disturb the next case.
        testing::TableGame t(board);
        Game& g = t.game;
        FakeServices& fresh = t.f;
        MoveDriver d(g, fresh.clock);
        ClickNavigator n(g, d);
        n.clickToMove(c.row, c.col);
        EXPECT_EQ(g.board(), boardFromText(board));
        EXPECT_TRUE(fresh.sound.plays.empty());
        EXPECT_TRUE(fresh.clock.starts.empty());
        EXPECT_TRUE(g.state().undoHistory.empty());
    }
}

// A left click always lets the next walking step start the move sound
// afresh, whether or not it starts anything; a right click that pushes
// nothing leaves the flag as it found it.
TEST_F(NavigationTest, everyLeftClickClearsMoveSoundLoopingAndIdleRightClicksLeaveIt) {
    const std::vector<std::string> board = {"########",
                                            "#$----##",
                                            "#-@-$ ##",
                                            "#-$---##",
                                            "####-###",
                                            "###-$-##",
                                            "####-###",
                                            "########"};
    struct Case {
        const char* name;
        bool left;
        int row, col;
        bool walkRuns;
    };
    // (6, 4) has walls on three sides and a box at (6, 5), so no walk reaches it. (5, 3) lies two
    // below the man, and a right click there would push the box at (4, 3) once if no walk were
    // running.
    const std::vector<Case> cases = {
        {"left: the man himself", true, 3, 3, false},
        {"left: a wall", true, 1, 4, false},
        {"left: an empty cell", true, 3, 6, false},
        {"left: a diagonal box", true, 2, 2, false},
        {"left: a floor square shut off by a box", true, 6, 4, false},
        {"left: a free square while a walk runs", true, 3, 4, true},
        {"right: not in line", false, 4, 5, false},
        {"right: in line, no box beside the man", false, 3, 5, false},
        {"right: a box beside the man while a walk runs", false, 5, 3, true},
    };
    for (const Case& c : cases) {
        // Both starting values are tried, so the test tells a left click that sets the flag to
        // false apart from one that flips it.
        for (bool before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + ", looping before " + std::to_string(before));
            testing::TableGame t(board);
            Game& g = t.game;
            FakeServices& fresh = t.f;
            MoveDriver d(g, fresh.clock);
            ClickNavigator n(g, d);
            if (c.walkRuns) {
                // A walk of keys that move nothing, under way.
                MoveSequence walk;
                walk.keys = {0, 0};
                ASSERT_TRUE(d.start(walk));
                // Sounds from the walk's start are cleared, so the check below sees only what the
                // click does.
                fresh.sound.plays.clear();
            }
            testing::stateOf(g).moveSoundLooping = before;
            if (c.left) n.clickToMove(c.row, c.col);
            else n.clickToPushLine(c.row, c.col);
            // A false moveSoundLooping after a left click means the next walk step restarts the
            // looping sound.
            EXPECT_EQ(g.state().moveSoundLooping, c.left ? false : before);
            EXPECT_EQ(g.board(), boardFromText(board));
            EXPECT_EQ(d.running(), c.walkRuns);
            EXPECT_TRUE(fresh.sound.plays.empty());
            // The one wait a running walk already started; no click adds another.
            EXPECT_EQ(fresh.clock.starts.size(), c.walkRuns ? 1u : 0u);
        }
    }
}

TEST_F(NavigationTest, aLeftClickOnABoxBesideTheManPushesItOnceThatWay) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int row, col;
        std::vector<std::string> after;
        SoundSlot sound;
    };
    // Each case clicks the box touching the man. A left click there becomes one key press, so the
    // wall case gets the blocked sound instead of a push.
    const std::vector<Case> cases = {
        {"below", {"###", "#@#", "#$#", "#-#", "###"}, 3, 2, {"###", "#-#", "#@#", "#$#", "###"}, SoundSlot::pushSound},
        {"above", {"###", "#.#", "#$#", "#@#", "###"}, 3, 2, {"###", "#*#", "#u#", "#-#", "###"}, SoundSlot::pushSound},
        {"right", {"#####", "#@$-#", "#####"}, 2, 3, {"#####", "#-r$#", "#####"}, SoundSlot::pushSound},
        {"left", {"#####", "#-*@#", "#####"}, 2, 3, {"#####", "#$L-#", "#####"}, SoundSlot::pushSound},
        {"right with a wall behind it", {"####", "#@$#", "####"}, 2, 3, {"####", "#@$#", "####"}, SoundSlot::blockedSound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TableGame t(c.before);
        Game& g = t.game;
        FakeServices& fresh = t.f;
        MoveDriver d(g, fresh.clock);
        ClickNavigator n(g, d);

        n.clickToMove(c.row, c.col);

        EXPECT_EQ(g.board(), boardFromText(c.after));
        ASSERT_EQ(fresh.sound.plays.size(), 1u);
        EXPECT_EQ(fresh.sound.plays[0].data, slotBytes(c.sound));
        // One undo entry per press, the refused push included.
        EXPECT_EQ(g.state().undoHistory.size(), 1u);
        // A single push is pressed at once, with no walk and so no wait.
        EXPECT_TRUE(fresh.clock.starts.empty());
    }
}

// ---- pushing along a line ---------------------------------------------------

TEST_F(NavigationTest, aRightClickInLineWithTheManPushesTheBoxThere) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int row, col;
        std::vector<std::string> after;
        std::vector<SoundSlot> sounds;
    };
    using S = SoundSlot;
    // The pushes asked are the man's distance to the click less one: five rows below gives four.
    // In the wall-two-below case the first push moves the box, then three are refused.
    const std::vector<Case> cases = {
        {"five squares below, clear column",
         {"###", "#@#", "#$#", "#-#", "#-#", "#-#", "#-#", "###"}, 7, 2,
         {"###", "#-#", "#-#", "#-#", "#-#", "#@#", "#$#", "###"}, {S::pushSound, S::pushSound, S::pushSound, S::pushSound}},
        {"five squares below, a wall two squares below the box",
         {"###", "#@#", "#$#", "#-#", "###", "#-#", "#-#", "###"}, 7, 2,
         {"###", "#-#", "#@#", "#$#", "###", "#-#", "#-#", "###"}, {S::pushSound, S::blockedSound, S::blockedSound, S::blockedSound}},
        {"up", {"###", "#-#", "#-#", "#$#", "#@#", "###"}, 2, 2, {"###", "#$#", "#u#", "#-#", "#-#", "###"},
         {S::pushSound, S::pushSound}},
        {"right", {"######", "#@$--#", "######"}, 2, 5, {"######", "#--r$#", "######"}, {S::pushSound, S::pushSound}},
        {"left onto a goal", {"######", "#.-*@#", "######"}, 2, 2, {"######", "#*l.-#", "######"},
         {S::pushSound, S::pushSound}},
        {"the clicked square is a wall: the count still decides",
         {"######", "#@$-##", "######"}, 2, 5, {"######", "#-r$##", "######"}, {S::pushSound, S::blockedSound}},
        {"no box touches the man that way", {"######", "#@-$-#", "######"}, 2, 5, {"######", "#@-$-#", "######"}, {}},
        {"a box beside the man but the click only one square away",
         {"######", "#@$--#", "######"}, 2, 3, {"######", "#@$--#", "######"}, {}},
        {"not in line", {"######", "#@$--#", "#----#", "######"}, 3, 5,
         {"######", "#@$--#", "#----#", "######"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TableGame t(c.before);
        Game& g = t.game;
        FakeServices& fresh = t.f;
        MoveDriver d(g, fresh.clock);
        ClickNavigator n(g, d);

        n.clickToPushLine(c.row, c.col);

        EXPECT_EQ(g.board(), boardFromText(c.after));
        std::vector<Bytes> expectedSounds, played;
        for (SoundSlot s : c.sounds) expectedSounds.push_back(slotBytes(s));
        for (const auto& p : fresh.sound.plays) played.push_back(p.data);
        EXPECT_EQ(played, expectedSounds);
        // Each press, refused ones included, leaves one undo entry and one sound.
        EXPECT_EQ(g.state().undoHistory.size(), c.sounds.size());
        EXPECT_TRUE(fresh.clock.starts.empty());  // pushes along a line do not wait
    }
}

// ---- clicks during a walk -----------------------------------------------------

TEST_F(NavigationTest, clicksDuringAWalkStartNothingButTheLeftClickRestartsTheMoveSound) {
    play(walled({"################",
                 "#@----",
                 "##$###",
                 "##-",
                 "##-"}));
    f.clock.duringWait = [&](int index) {
        if (index != 0) return;
        // The man stands on (2, 3) now, right above the box.
        leftClick(2, 2);   // a free square: would start a walk back
        leftClick(3, 3);   // the box beside him: would push it down
        rightClick(5, 3);  // in line below him: would push the box twice
    };

    // The route from (2, 2) to (2, 6) is four steps right, so four 50 ms waits, counting the one
    // after the last.
    leftClick(2, 6);
    f.clock.runOut();

    EXPECT_EQ(f.clock.starts, (std::vector<int>{50, 50, 50, 50}));
    EXPECT_EQ(game.board(), boardFromText(walled({"################",
                                                         "#----r",
                                                         "##$###",
                                                         "##-",
                                                         "##-"})));
    EXPECT_EQ(game.state().stepCount, 4);
    EXPECT_EQ(game.state().undoHistory.size(), 4u);
    // The first step and the step after the left clicks each start it.
    EXPECT_EQ(loopingMoveSounds(), 2);
    expectWalkStateCleared();
}

// ---- recording ----------------------------------------------------------------

TEST_F(NavigationTest, whileRecordingEveryStepOfAWalkAndOfALinePushIsRecorded) {
    play(walled({"################",
                 "#@--#",
                 "##-##",
                 "#-$-#",
                 "#-.-#",
                 "#---#",
                 "##-##"}));
    game.beginRecording();
    leftClick(3, 3);   // walks right, down
    f.clock.runOut();
    rightClick(8, 3);  // four pushes down: onto the goal, off it, on, then refused at the wall
    // Six keys recorded but only five steps counted: the push refused at the wall is recorded, not
    // counted.
    EXPECT_EQ(game.state().recordedKeys, (Keys{39, 40, 40, 40, 40, 40}));
    // The box ends on (7, 3), one row above the wall it was refused at.
    EXPECT_EQ(game.board().cellAt(7, 3), CELL_BOX);
    EXPECT_EQ(game.state().stepCount, 5);
}

// ---- the board changing under a walk or a line of pushes ----------------------

TEST_F(NavigationTest, aLinePushThatSolvesTheLevelStopsThere) {
    // On level 1 the box stands one square above its goal, so the first of the four pushes solves
    // it.
    storeLevel(1, {"####", "#@-#", "#$-#", "#.-#", "#--#", "#--#", "#--#", "####"});
    storeLevel(2, {"######", "#@---#", "#-$.-#", "#----#", "#----#", "#----#", "#----#", "######"});
    ASSERT_EQ(game.loadLevel(1), 1);

    rightClick(7, 2);  // four pushes asked; the first solves level 1

    const GameState& s = game.state();
    EXPECT_EQ(s.currentLevel, 2);
    // Level 2 as loaded: the man never moved down its open column.
    EXPECT_EQ(game.board(), boardFromText({"######", "#@---#", "#-$.-#", "#----#", "#----#", "#----#", "#----#", "######"}));
    // Level 2 has no step and no undo entry: the three pushes left after the solving one were
    // never pressed.
    EXPECT_EQ(s.stepCount, 0);
    EXPECT_TRUE(s.undoHistory.empty());
    // One message, the one for the solved level.
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
}

TEST_F(NavigationTest, aWalkStepThatSolvesTheLevelEndsTheWalk) {
    storeLevel(1, {"#######", "#@---##", "##-$.##", "#######"});
    storeLevel(2, {"#######", "#@----#", "#-$.--#", "#######"});
    ASSERT_EQ(game.loadLevel(1), 1);
    // During the first pause the player steps down with the arrow key; the
    // walk's next step to the right then pushes the box onto its goal.
    f.clock.duringWait = [&](int index) {
        if (index == 0) game.applyArrowKey(KEY_DOWN);
    };

    leftClick(2, 5);  // route right, right, right
    f.clock.runOut();

    EXPECT_EQ(game.state().currentLevel, 2);
    EXPECT_EQ(game.board(), boardFromText({"#######", "#@----#", "#-$.--#", "#######"}));
    // Only the first pause happened; the step that solved the level ended the walk without another
    // wait.
    EXPECT_EQ(f.clock.starts.size(), 1u);
    expectWalkStateCleared();
}

TEST_F(NavigationTest, aRestartDuringAWalkEndsTheWalk) {
    const std::vector<std::string> level = {"#######", "#@---$.", "#######"};
    storeLevel(1, level);
    ASSERT_EQ(game.loadLevel(1), 1);
    f.clock.duringWait = [&](int index) {
        // Index 1 is the second pause, after two steps right.
        if (index == 1) game.restartLevel();
    };

    leftClick(2, 5);  // three steps right
    f.clock.runOut();

    // Two waits were started before the restart, none after it.
    EXPECT_EQ(f.clock.starts.size(), 2u);
    EXPECT_EQ(game.board(), boardFromText(level));
    // The man is back on column 2, where the level starts.
    EXPECT_EQ(manCell(game.state()).second, 2);
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_TRUE(game.state().undoHistory.empty());
    expectWalkStateCleared();
    // The looping move sound is stopped at least once.
    EXPECT_GE(f.sound.stops, 1);
}

TEST_F(NavigationTest, aPlaybackPutOnShowDuringAWalkEndsTheWalk) {
    play({"#######", "#@----#", "#$#####"});
    f.clock.duringWait = [&](int index) {
        // What the end of a playback does: the board on show is no longer
        // the one the route was found on.
        if (index == 0) game.endPlayback();
    };
    leftClick(2, 6);
    f.clock.runOut();
    EXPECT_EQ(f.clock.starts.size(), 1u);
    // One step right was made before the playback ended the walk, so the man stands on column 3.
    EXPECT_EQ(manCell(game.state()).second, 3);
    expectWalkStateCleared();
}

// Quitting stops the driver so.
TEST_F(NavigationTest, stoppingTheDriverDuringAWalkEndsItAtOnceAndClearsItsState) {
    play({"#######", "#@----#", "#$#####"});
    f.clock.duringWait = [&](int index) {
        if (index == 1) {
            EXPECT_TRUE(driver.stop());
        }
    };
    leftClick(2, 6);
    f.clock.runOut();
    // Two steps made, two waits started, then the stop: the man is on column 4, with one sound
    // stop and nothing pending.
    EXPECT_EQ(f.clock.starts.size(), 2u);
    EXPECT_EQ(manCell(game.state()).second, 4);
    EXPECT_EQ(f.sound.stops, 1);
    expectWalkStateCleared();
}

// The player's key that solves the level while a walk runs: the walk ends
// before the message shows, so no step of it is made beneath the message
// or on the next level.
TEST_F(NavigationTest, aKeyThatSolvesTheLevelDuringAWalkEndsTheWalkBeforeItsMessage) {
    storeLevel(1, {"#######", "#@---##", "##-$.##", "#######"});
    storeLevel(2, {"#######", "#@----#", "#-$.--#", "#######"});
    ASSERT_EQ(game.loadLevel(1), 1);
    bool walkingAtTheMessage = true;
    f.dialogs.onMessage = [&](const testing::FakeDialogs::Message&) { walkingAtTheMessage = driver.running(); };
    f.clock.duringWait = [&](int index) {
        // At the first pause the man stands on (2, 3); down and then right push the box onto its
        // goal.
        if (index == 0) {
            driver.press(KEY_DOWN);   // (3, 3)
            driver.press(KEY_RIGHT);  // the box onto its goal
        }
    };

    leftClick(2, 5);  // route right, right, right
    f.clock.runOut();

    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_FALSE(walkingAtTheMessage);
    EXPECT_EQ(game.state().currentLevel, 2);
    EXPECT_EQ(game.board(), boardFromText({"#######", "#@----#", "#-$.--#", "#######"}));
    // Only one wait: the walk took no step after the solving key.
    EXPECT_EQ(f.clock.starts.size(), 1u);
    expectWalkStateCleared();
}

// ---- pasted steps -----------------------------------------------------------

TEST_F(NavigationTest, pastedStepsPlayAtAWalksPaceAndStopAtTheFirstThatMovesNoMan) {
    struct Case {
        const char* name;
        Keys keys;
        std::size_t failed;
        std::vector<int> waits;
        std::vector<std::string> after;
    };
    // A failed step's number counts from 1, and is 0 when all were made. With no wait after the
    // last step, n steps made means n - 1 waits. In the refused-push case, two steps right put the
    // man on (2, 4) beside the box on (2, 5) with the wall beyond, so step 3 fails after two
    // waits.
    const std::vector<Case> cases = {
        {"every step made, no wait after the last", {KEY_RIGHT, KEY_RIGHT, KEY_DOWN}, 0, {50, 50},
         {"######", "#---$#", "#--@-#", "######"}},
        {"the second runs into the wall", {KEY_RIGHT, KEY_UP, KEY_RIGHT}, 2, {50},
         {"######", "#-r-$#", "#----#", "######"}},
        {"a push the wall refuses", {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, 3, {50, 50},
         {"######", "#--r$#", "#----#", "######"}},
        {"the first moves no man", {KEY_LEFT, KEY_RIGHT}, 1, {}, {"######", "#@--$#", "#----#", "######"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The man on (2, 2), the box on (2, 5) against the right wall.
        testing::TableGame t({"######", "#@--$#", "#----#", "######"});
        MoveDriver d(t.game, t.f.clock);
        ClickNavigator n(t.game, d);
        std::vector<std::size_t> ended;
        // Accepted, as no walk runs on this fresh driver.
        ASSERT_TRUE(n.playSteps(c.keys, [&](std::size_t failed) { ended.push_back(failed); }));
        t.f.clock.runOut();
        EXPECT_EQ(ended, std::vector<std::size_t>{c.failed});
        EXPECT_EQ(t.f.clock.starts, c.waits);
        EXPECT_EQ(t.game.board(), boardFromText(c.after));
        EXPECT_FALSE(d.running());
    }
}

TEST_F(NavigationTest, pastedStepsAreRefusedWhileAWalkRunsAndEscapeStopsThem) {
    play(walled({"################",
                 "#@------",
                 "#$#####"}));
    // Starts a left-click walk three steps right to (2, 5).
    leftClick(2, 5);
    bool pastedEnded = false;
    // Refused while the left-click walk runs, and its callback never fires, even once the clock
    // runs out.
    EXPECT_FALSE(nav.playSteps({KEY_DOWN}, [&](std::size_t) { pastedEnded = true; }));
    f.clock.runOut();
    EXPECT_FALSE(pastedEnded);
    // The left-click walk alone moved the man, to column 5.
    EXPECT_EQ(manCell(game.state()).second, 5);

    std::vector<std::size_t> ended;
    ASSERT_TRUE(nav.playSteps({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, [&](std::size_t failed) { ended.push_back(failed); }));
    // The first step is made at once and the second after 50 ms, leaving the man on column 7 when
    // the walk is stopped.
    f.clock.advance(50);
    EXPECT_TRUE(driver.stopWalk());
    f.clock.runOut();
    // Stopping ends the walk with 0, not a failed step's number.
    EXPECT_EQ(ended, std::vector<std::size_t>{0});
    EXPECT_EQ(manCell(game.state()).second, 7);
    expectWalkStateCleared();
}

TEST_F(NavigationTest, withNoManPlacedClicksDoNothing) {
    const std::vector<std::string> board = {"#####", "#-$-#", "#---#", "#####"};
    play(board);  // no man: row and column stay 0
    leftClick(2, 2);
    leftClick(2, 3);
    rightClick(2, 4);
    rightClick(1, 1);
    // With no man, no click moves anything, plays a sound or starts a wait.
    EXPECT_EQ(game.board(), boardFromText(board));
    EXPECT_TRUE(f.sound.plays.empty());
    EXPECT_TRUE(f.clock.starts.empty());
}

// ---- pushing a marked box where the click points ---------------------------

TEST_F(NavigationTest, aMarkedBoxIsPushedToTheClickedSquareAsStepsThatCountUndoAndRecord) {
    const std::vector<std::string> board = {"#######", "#-----#", "#@$---#", "###---#", "###---#", "####.##"};
    play(board);
    int told = 0;
    nav.setMarkListener([&] { ++told; });
    game.beginRecording();

    nav.shiftClick(3, 3);
    ASSERT_EQ(nav.markedBox(), (std::pair{3, 3}));
    // (5, 5) is two rows below and two columns right of the box: it is reached by pushing right
    // twice, walking round and pushing down twice.
    EXPECT_TRUE(nav.markReaches(5, 5));
    EXPECT_FALSE(nav.markReaches(3, 3));  // where it stands
    EXPECT_TRUE(f.clock.starts.empty());

    leftClick(5, 5);
    EXPECT_FALSE(nav.markedBox());  // the mark goes as the pushes start
    EXPECT_TRUE(driver.running());
    f.clock.runOut();

    // Right twice, round to above it, down twice: four pushes, six moves.
    EXPECT_EQ(f.clock.starts, (std::vector<int>(6, 50)));
    // Two rights push from (3, 2); up and right then walk the man from (3, 4) to (2, 5), above the
    // box, and two downs push it onto (5, 5).
    EXPECT_EQ(game.state().recordedKeys, (Keys{KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_DOWN}));
    EXPECT_EQ(game.state().stepCount, 6);
    EXPECT_EQ(game.state().pushCount, 4);
    EXPECT_EQ(game.board().cellAt(5, 5), CELL_BOX);
    // Told once when the mark was made and once when it was cleared as the pushes started.
    EXPECT_EQ(told, 2);
    expectWalkStateCleared();

    // Six undos take back every step of the push, the walking ones too.
    for (int i = 0; i < 6; ++i) game.undoLastMove();
    EXPECT_EQ(game.board().cellAt(3, 3), CELL_BOX);
    EXPECT_EQ(manCell(game.state()), std::make_pair(3, 2));
    EXPECT_EQ(game.state().stepCount, 0);
}

TEST_F(NavigationTest, aClickTheMarkedBoxCannotReachKeepsTheMarkAndSaysSo) {
    const std::vector<std::string> board = {"######", "#@$--#", "#----#", "######"};
    play(board);
    int told = 0;
    nav.setMarkListener([&] { ++told; });
    nav.shiftClick(2, 3);
    leftClick(3, 3);  // below a box standing against the top wall

    EXPECT_EQ(nav.markedBox(), (std::pair{2, 3}));
    EXPECT_TRUE(nav.outOfReach());
    // Told when the mark was made and again for the out-of-reach click.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(game.board(), boardFromText(board));
    EXPECT_TRUE(f.clock.starts.empty());

    // A square it can reach after all: pushed there, and nothing more to tell.
    leftClick(2, 5);
    f.clock.runOut();
    // The click that starts the push clears the mark, and outOfReach with it.
    EXPECT_FALSE(nav.outOfReach());
    EXPECT_EQ(game.board().cellAt(2, 5), CELL_BOX);
}

TEST_F(NavigationTest, theMarkGoesWithAShiftClickOnItUnmarkingOrAnyChangeOfThePosition) {
    const std::vector<std::string> board = {"######", "#@$-$#", "#----#", "######"};
    play(board);
    // Game changes reach the navigator only through this listener, so the mark checks below depend
    // on it.
    game.setChangeListener([&] { nav.gameChanged(); });

    nav.shiftClick(2, 3);
    // A second Shift click on the marked box removes the mark.
    nav.shiftClick(2, 3);
    EXPECT_FALSE(nav.markedBox());

    nav.shiftClick(2, 3);
    nav.shiftClick(2, 5);  // another box: the mark moves to it
    EXPECT_EQ(nav.markedBox(), (std::pair{2, 5}));
    EXPECT_TRUE(nav.unmarkBox());
    EXPECT_FALSE(nav.unmarkBox());

    nav.shiftClick(2, 3);
    // The arrow key moves the man, so the position differs from the one the mark was made on and
    // the mark goes.
    game.applyArrowKey(KEY_DOWN);
    EXPECT_FALSE(nav.markedBox());

    nav.shiftClick(2, 3);
    // Undoing that move changes the position as well.
    game.undoLastMove();
    EXPECT_FALSE(nav.markedBox());

    // A Shift click on a square with no box walks there as a left click does.
    nav.shiftClick(3, 5);
    // Runs out the walk that the Shift click started, to (3, 5).
    f.clock.runOut();
    EXPECT_EQ(manCell(game.state()), std::make_pair(3, 5));

    // A playback showing the very same position takes the mark away too.
    nav.shiftClick(2, 3);
    ASSERT_TRUE(nav.markedBox());
    // The mode is set directly and gameChanged called by hand: playback drops the mark even when
    // the position is the same.
    st().mode = GameMode::playbackOnShow;
    nav.gameChanged();
    EXPECT_FALSE(nav.markedBox());
}

TEST_F(NavigationTest, shiftClicksAndClicksDuringAPointedPushDoNothing) {
    play({"#######", "#@$--$#", "#-----#", "#######"});
    nav.shiftClick(2, 3);
    f.clock.duringWait = [&](int index) {
        if (index != 0) return;
        nav.shiftClick(2, 6);  // would mark the other box
        leftClick(3, 2);       // would walk
    };
    // Pushes the marked box two squares right; the wait during this walk meets the clicks that are
    // ignored.
    leftClick(2, 5);
    f.clock.runOut();
    EXPECT_FALSE(nav.markedBox());
    // The first box sits on (2, 5) beside the other, the man did not walk to (3, 2), and no new
    // mark was made.
    EXPECT_EQ(game.board(), boardFromText({"#######", "#--r$$#", "#-----#", "#######"}));
}

}  // namespace
}  // namespace tarrik

/*
 * Drives Game only through its public commands, against faked services, and checks the board, the
 * counts, the history, the sounds, the dialogs, the stores and what the view was told. Most tests
 * use the fixture's `game` and `f`: play() sets a board from text rows, and st() reaches into the
 * state to set a mode or look. Table tests build a fresh testing::TableGame for each case, so no
 * case inherits another's state. playOps and playBy turn letter strings into keys, undo, redo and
 * restart, so each case reads as a sequence of commands.
 */
#include "core/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string_view>

#include "levels/BuiltInLevels.h"
#include "core/Solution.h"
#include "levels/LevelMap.h"
#include "platform/testing/GameFixture.h"

namespace tarrik {
namespace {

using testing::boardFromText;
using testing::manCell;
using testing::FakeServices;
using testing::slotBytes;

using GameTest = testing::GameFixture<>;

// ---- moves and pushes ------------------------------------------------------

struct MoveCase {
    const char* name;
    std::vector<std::string> before;
    // The arrow key pressed; directionOfKey turns it into the direction the history entry must
    // carry.
    std::int32_t key;
    std::vector<std::string> after;  // same as before when refused
    int steps;
    // How boxesOffGoal() moves: -1 when a box reaches a goal, +1 when it leaves one, 0 for a box
    // going from goal to goal or for no push.
    int boxesOffGoalChange;
    bool pushed;
    // The last sound played; only moveSound is expected to loop.
    SoundSlot sound;
};

// Each row gives a board, one arrow key, and everything that must follow from it. A refused key
// still leaves a history entry and a recorded key, because every row asserts both. For example, in
// "push onto goal" the rows #@$.# and right give #-r*#, one step and one push, and boxes off goal
// drop by one.
TEST_F(GameTest, arrowKeysWalkPushOrRefuseByTheCellsAhead) {
    const std::vector<MoveCase> cases = {
        {"walk onto floor", {"#@-#"}, KEY_RIGHT, {"#-r#"}, 1, 0, 0, SoundSlot::moveSound},
        {"walk onto goal", {"#@.#"}, KEY_RIGHT, {"#-R#"}, 1, 0, 0, SoundSlot::moveSound},
        {"walk off a goal leaves the goal", {"#+-#"}, KEY_RIGHT, {"#.r#"}, 1, 0, 0, SoundSlot::moveSound},
        {"walk left", {"#-@#"}, KEY_LEFT, {"#l-#"}, 1, 0, 0, SoundSlot::moveSound},
        {"walk up onto goal", {"#.#", "#@#"}, KEY_UP, {"#U#", "#-#"}, 1, 0, 0, SoundSlot::moveSound},
        {"push on floor", {"#@$-#"}, KEY_RIGHT, {"#-r$#"}, 1, 0, 1, SoundSlot::pushSound},
        {"push onto goal", {"#@$.#"}, KEY_RIGHT, {"#-r*#"}, 1, -1, 1, SoundSlot::pushSound},
        {"push from goal onto floor", {"#@*-#"}, KEY_RIGHT, {"#-R$#"}, 1, +1, 1, SoundSlot::pushSound},
        {"push from goal onto goal", {"#@*.#"}, KEY_RIGHT, {"#-R*#"}, 1, 0, 1, SoundSlot::pushSound},
        {"push down", {"#@#", "#$#", "#.#"}, KEY_DOWN, {"#-#", "#@#", "#*#"}, 1, -1, 1, SoundSlot::pushSound},
        {"wall", {"#@#"}, KEY_RIGHT, {"#@#"}, 0, 0, 0, SoundSlot::blockedSound},
        {"empty outside", {" @-"}, KEY_LEFT, {" @-"}, 0, 0, 0, SoundSlot::blockedSound},
        {"box against wall", {"#@$#"}, KEY_RIGHT, {"#@$#"}, 0, 0, 0, SoundSlot::blockedSound},
        {"box against box", {"#@$$-#"}, KEY_RIGHT, {"#@$$-#"}, 0, 0, 0, SoundSlot::blockedSound},
        {"box on goal against box on goal", {"#@**.#"}, KEY_RIGHT, {"#@**.#"}, 0, 0, 0, SoundSlot::blockedSound},
        {"past the board's top", {"@"}, KEY_UP, {"@"}, 0, 0, 0, SoundSlot::blockedSound},
        {"box pushed past the board's edge", {"              @$"}, KEY_RIGHT, {"              @$"}, 0, 0, 0,
         SoundSlot::blockedSound},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each row, so the counts and history checked below come from this key
        // alone.
        testing::TableGame t(c.before);
        Game& g = t.game;
        FakeServices& fresh = t.f;
        // A reference, so the reads after the key see the state as the key left it.
        const GameState& s = g.state();
        // Taken before the key, so the row's boxesOffGoalChange can be checked as a difference.
        const int boxes = s.position.boxesOffGoal();

        // Every arrow key returns 0, whether it moved or was refused; otherKeysOnlyClick shows 1
        // for other keys.
        EXPECT_EQ(g.applyArrowKey(c.key), 0);

        EXPECT_EQ(g.board(), boardFromText(c.after));
        EXPECT_EQ(s.stepCount, c.steps);
        EXPECT_EQ(s.position.boxesOffGoal(), boxes + c.boxesOffGoalChange);
        EXPECT_EQ(s.lastMovePushed, c.pushed);
        // An assertion and not an expectation, so that back() below is never called on an empty
        // list.
        ASSERT_FALSE(fresh.sound.plays.empty());
        EXPECT_EQ(fresh.sound.plays.back().data, slotBytes(c.sound));
        // Only the move sound loops; the push and blocked sounds play once.
        EXPECT_EQ(fresh.sound.plays.back().looping, c.sound == SoundSlot::moveSound);
        ASSERT_EQ(s.undoHistory.size(), 1u);
        // A history entry holds the direction, whether it pushed, and whether it was refused; a
        // row with no step is therefore a refused entry.
        EXPECT_EQ(s.undoHistory[0], (Move{*directionOfKey(c.key), c.pushed, c.steps == 0}));
        EXPECT_EQ(s.recordedKeys, std::vector<std::int32_t>{c.key});
        EXPECT_EQ(fresh.view.stepsText, "你的移动步数为:" + std::to_string(c.steps));
        EXPECT_EQ(s.pushCount, c.pushed ? 1 : 0);
        EXPECT_EQ(fresh.view.pushesText, c.pushed ? "推箱次数:1" : "推箱次数:0");
        // The position text is built from the man's cell after the key, through the same static
        // formatter the game uses.
        EXPECT_EQ(fresh.view.positionText, Game::positionText(manCell(s).first, manCell(s).second));
        EXPECT_EQ(fresh.view.status, (GameStatus{GameMode::recording, true, true}));
        // The animation timer is set after every key, refused ones included.
        EXPECT_EQ(fresh.view.animationInterval, 500);
    }
}

// manLook is set directly so that the man stands in his second frame before each key. In "#@-.#"
// the two rights take him onto the goal at column 3, and the left brings him back to column 2
// facing left, the same codes as from the first frame.
TEST_F(GameTest, secondFrameManCodesMoveLikeTheFirstFrame) {
    play({"#@-.#", "#$.##"});
    st().manLook = {Direction::down, true};  // second frame, facing down, on floor
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.board(), boardFromText({"#-r.#", "#$.##"}));
    st().manLook = {Direction::right, true};
    game.applyArrowKey(KEY_RIGHT);
    st().manLook = {Direction::right, true};  // second frame, here on a goal
    game.applyArrowKey(KEY_LEFT);
    EXPECT_EQ(game.board(), boardFromText({"#-l.#", "#$.##"}));
}

// The view hears once of each command and is shown only what changed: the
// squares whose code is new, and the texts that read differently.
TEST_F(GameTest, eachCommandTellsTheViewOnceAndRedrawsOnlyTheSquaresItChanged) {
    using Draw = testing::FakeView::Draw;
    struct Case {
        const char* name;
        std::function<void(Game&)> command;
        std::vector<Draw> draws;
        int positionTextSets, stepsTextSets;
    };
    // The man stands in table row 1, column 2, with a box to his right and a goal beyond it. Draws
    // are in board coordinates, one more in row and in column than the table. So the walk down
    // redraws (2,3) as floor and (3,3) as the man, and the push also draws the box landing on the
    // goal at (2,5).
    const Case cases[] = {
        {"a walk", [](Game& g) { g.applyArrowKey(KEY_DOWN); },
         {{2, 3, CELL_FLOOR}, {3, 3, CELL_MAN_DOWN}}, 1, 1},
        {"a push", [](Game& g) { g.applyArrowKey(KEY_RIGHT); },
         {{2, 3, CELL_FLOOR}, {2, 4, CELL_MAN_RIGHT}, {2, 5, CELL_BOX_ON_GOAL}}, 1, 1},
        {"a refused step", [](Game& g) { g.applyArrowKey(KEY_UP); }, {}, 0, 0},
        {"an animation tick", [](Game& g) { g.animateMan(); }, {{2, 3, CELL_MAN_DOWN + 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TableGame t({"######", "#-@$.#", "#----#", "######"});
        testing::FakeView& view = t.f.view;
        // Clears what loading drew and told, so the counts below come from the command alone.
        view.draws.clear();
        view.notifications = view.positionTextSets = view.stepsTextSets = 0;
        const std::string pushes = view.pushesText;
        // A marker: the pushes text must keep it unless the command changes the push count.
        view.pushesText = "untouched";
        c.command(t.game);
        EXPECT_EQ(view.draws, c.draws);
        EXPECT_EQ(view.positionTextSets, c.positionTextSets);
        EXPECT_EQ(view.stepsTextSets, c.stepsTextSets);
        // Only the push, the one case with three draws, changes the push count and so its text.
        EXPECT_EQ(view.pushesText, std::string(c.draws.size() == 3 ? Game::pushesText(1) : "untouched"));
        // Exactly one notification for each command, even for a refused step that drew nothing.
        EXPECT_EQ(view.notifications, 1);
    }
}

// The man faces right at table (0,1), which is board (1,2); up would leave the table, so the step
// is refused and he must not turn.
TEST_F(GameTest, refusedStepTurnsNothingAndCountsNoStep) {
    play({"#r#", "$.#"});
    f.view.draws.clear();
    game.applyArrowKey(KEY_UP);
    EXPECT_EQ(game.board().cellAt(1, 2), CELL_MAN_RIGHT);
    EXPECT_TRUE(f.view.draws.empty());
    EXPECT_EQ(game.state().stepCount, 0);
    // X is the row and Y the column of the board cell.
    EXPECT_EQ(f.view.positionText, "X:1  Y:2");
}

TEST_F(GameTest, positionTextShowsRowAfterXAndColumnAfterY) {
    EXPECT_EQ(Game::positionText(8, 9), "X:8  Y:9");
}

// Every caption that captionText makes reads back to its level, with withDi either way. Text that
// is not such a caption, and one whose number is that long, reads as 0.
TEST_F(GameTest, aCaptionNamesItsLevel) {
    for (int level : {1, 101, 99999})
        for (bool withDi : {true, false}) EXPECT_EQ(Game::captionLevel(Game::captionText(level, withDi)), level);
    for (const char* other : {"", "关", "Tarrik2.2 你现在推的是第关", "x101关", "Tarrik2.2 你现在推的是第99999999999关"})
        EXPECT_EQ(Game::captionLevel(other), 0) << other;
}

// The first walk starts the move sound looping, and the second adds no play. Releasing the key
// while a box is still off goal sets a 200 tail timer and clears the loop flag. The tick then
// stops the sound and the timer, so the next walk starts the sound again.
TEST_F(GameTest, walkingOnStartsTheLoopingMoveSoundOnce) {
    play({"#@---#", "#$.###"});
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(f.sound.plays.size(), 1u);
    EXPECT_TRUE(f.sound.plays[0].looping);
    game.keyReleased(KEY_RIGHT);  // boxes remain off goal: the tail timer starts
    EXPECT_EQ(f.view.moveSoundTimerInterval, 200);
    EXPECT_FALSE(game.state().moveSoundLooping);
    game.moveSoundTimerTick();
    EXPECT_EQ(f.sound.stops, 1);
    EXPECT_EQ(f.view.moveSoundTimerInterval, 0);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(f.sound.plays.size(), 2u);
}

// With no box off goal, the release starts no tail timer and leaves the loop flag set. A release
// of a key that is no arrow touches neither.
TEST_F(GameTest, keyReleaseKeepsTheMoveSoundWhenNoBoxIsOffGoal) {
    play({"#@-*#"});
    game.beginRecording();
    game.applyArrowKey(KEY_RIGHT);
    game.keyReleased(KEY_RIGHT);
    // The release set no interval; the fake still reads -1.
    EXPECT_EQ(f.view.moveSoundTimerInterval, -1);
    EXPECT_TRUE(game.state().moveSoundLooping);
    play({"#@-$.#"});
    game.keyReleased(65);  // not an arrow
    EXPECT_EQ(f.view.moveSoundTimerInterval, -1);
}

// A key that is no arrow returns 1, plays the click, and leaves the board and the history as they
// were. With the sound off during a playback, it plays nothing at all.
TEST_F(GameTest, otherKeysOnlyClickAndAreNotTakenIn) {
    play({"#@-$.#"});
    const Board before = game.board();
    EXPECT_EQ(game.applyArrowKey(32), 1);
    EXPECT_EQ(soundsPlayed(), std::vector<Bytes>{slotBytes(SoundSlot::clickSound)});
    EXPECT_EQ(game.board(), before);
    EXPECT_TRUE(game.state().undoHistory.empty());
    game.setSoundOn(false);
    st().mode = GameMode::playbackRunning;
    EXPECT_EQ(game.applyArrowKey(41), 1);
    EXPECT_EQ(f.sound.plays.size(), 1u);
}

TEST_F(GameTest, noSoundAtAllWhileSoundIsOff) {
    play({"#@-$-#"});
    game.setSoundOn(false);
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_UP);
    game.undoLastMove();
    // The window click is silent too while the switch is off.
    game.windowClicked();
    EXPECT_TRUE(f.sound.plays.empty());
}

// endPlayback leaves a finished playback on show. Arrow keys then return 1, play nothing, enter no
// history, and the man stays in column 2.
TEST_F(GameTest, arrowKeysDoNothingWhileAFinishedPlaybackIsOnShow) {
    play({"#@-$.#"});
    game.endPlayback();
    EXPECT_EQ(game.applyArrowKey(KEY_RIGHT), 1);
    EXPECT_TRUE(f.sound.plays.empty());
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_EQ(manCell(game.state()).second, 2);
}

// During a playback, steps are counted but enter no history. The second right pushes the box onto
// the goal and solves the board, yet no completion message follows.
TEST_F(GameTest, playbackStepsAreCountedButNotUndoable) {
    play({"#@-$.#"});
    st().mode = GameMode::playbackRunning;
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().stepCount, 2);
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_TRUE(f.dialogs.messages.empty());  // solved, but not completed during playback
}

// While recording, solving does not complete the level. After endRecording, the next key runs the
// solved check even though it is refused against the wall. It shows the message and moves on from
// currentLevel 1 to the stored level 2.
TEST_F(GameTest, aLevelSolvedWhileRecordingCompletesOnTheFirstKeyAfter) {
    storeLevel(2, {"#@$.#"});
    st().currentLevel = 1;
    play({"#@$.#"});
    game.beginRecording();
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().position.boxesOffGoal(), 0);
    EXPECT_TRUE(f.dialogs.messages.empty());
    game.endRecording();
    game.applyArrowKey(KEY_RIGHT);  // refused, but the level-solved test runs
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
    EXPECT_EQ(game.state().currentLevel, 2);
}

// With no man on the board, a key is refused with the blocked sound. No box is off goal, yet
// nothing is completed, and the undo takes back only the refused entry.
TEST_F(GameTest, withNoManEveryStepIsRefusedAndNothingIsCompleted) {
    play({"#--#", "#..#"});  // no man, no box off goal
    EXPECT_EQ(game.applyArrowKey(KEY_DOWN), 0);
    EXPECT_EQ(soundsPlayed(), std::vector<Bytes>{slotBytes(SoundSlot::blockedSound)});
    EXPECT_EQ(game.board(), boardFromText({"#--#", "#..#"}));
    EXPECT_TRUE(f.dialogs.messages.empty());
    game.undoLastMove();
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_EQ(game.board(), boardFromText({"#--#", "#..#"}));
}

// ---- undo and restart --------------------------------------------------------

TEST_F(GameTest, undoPutsTheManBackFacingDown) {
    // After right and then undo, the board and count are as before and the man is back in column
    // 2. Nothing is left to undo, the step can be redone, and the undo sound played last.
    play({"#@-#", "$.##"});
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    EXPECT_EQ(game.board(), boardFromText({"#@-#", "$.##"}));
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_EQ(manCell(game.state()).second, 2);
    EXPECT_FALSE(game.canUndo());
    EXPECT_EQ(f.view.status, (GameStatus{GameMode::idle, false, true, true}));
    EXPECT_EQ(soundsPlayed().back(), slotBytes(SoundSlot::undoSound));

    // Starting from a goal: the undo puts the man back on the goal that the right had left bare.
    play({"#+-#", "$.##"});
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    EXPECT_EQ(game.board(), boardFromText({"#+-#", "$.##"}));
}

// Each way the man can push, and each ground the pusher and the box leave and
// reach: undo puts man and box back where they stood, on what they stood on.
TEST_F(GameTest, undoOfAPushInEachDirectionPutsManAndBoxBack) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::int32_t key;
        std::vector<std::string> pushed;
    };
    // Each row pushes once and then undoes. Man, box and any goal under either must come back,
    // with the count and the history empty again. For example, in "down, off a goal, from a goal"
    // the man leaves a goal, and the box leaves one onto floor; the undo restores + over *.
    const std::vector<Case> cases = {
        {"right", {"#@$-#"}, KEY_RIGHT, {"#-r$#"}},
        {"left", {"#-$@#"}, KEY_LEFT, {"#$l-#"}},
        {"up", {"#", "-", "$", "@", "#"}, KEY_UP, {"#", "$", "u", "-", "#"}},
        {"down", {"#", "@", "$", "-", "#"}, KEY_DOWN, {"#", "-", "@", "$", "#"}},
        {"right, off a goal onto a goal, from a goal", {"#+*.#"}, KEY_RIGHT, {"#.R*#"}},
        {"left, off a goal onto floor", {"#-*@#"}, KEY_LEFT, {"#$L-#"}},
        {"up, onto a goal", {"#", ".", "$", "@", "#"}, KEY_UP, {"#", "*", "u", "-", "#"}},
        {"down, off a goal, from a goal", {"#", "+", "*", "-", "#"}, KEY_DOWN, {"#", ".", "+", "$", "#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TableGame t(c.before);
        const GameState& s = t.game.state();
        const int boxesBefore = s.position.boxesOffGoal();
        const auto manBefore = manCell(s);
        t.game.applyArrowKey(c.key);
        ASSERT_EQ(t.game.board(), boardFromText(c.pushed));
        ASSERT_TRUE(s.lastMovePushed);

        t.game.undoLastMove();

        EXPECT_EQ(t.game.board(), boardFromText(c.before));
        EXPECT_EQ(s.position.boxesOffGoal(), boxesBefore);
        EXPECT_EQ(s.stepCount, 0);
        EXPECT_TRUE(s.undoHistory.empty());
        EXPECT_EQ(manCell(s), manBefore);
    }
}

// While recording, a push onto a goal drops boxes off goal to 0, and the undo raises it back to 1.
TEST_F(GameTest, undoOfAPushOntoAGoalBringsTheBoxBackOff) {
    play({"#@$.-#"});
    game.beginRecording();
    game.applyArrowKey(KEY_RIGHT);
    ASSERT_EQ(game.state().position.boxesOffGoal(), 0);
    game.undoLastMove();
    EXPECT_EQ(game.board(), boardFromText({"#@$.-#"}));
    EXPECT_EQ(game.state().position.boxesOffGoal(), 1);

    play({"#@*.$.#"});  // the man's cell after the push is a goal
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    EXPECT_EQ(game.board(), boardFromText({"#@*.$.#"}));
    EXPECT_EQ(game.state().position.boxesOffGoal(), 1);
}

// Three lefts into the wall are refused, but each still takes a history entry; the right walks.
// The first undo takes back the walk. The next three take back refused entries with no board
// change, and undo stays on offer until the last of them.
TEST_F(GameTest, undoesOfRefusedStepsChangeNothingButTheHistory) {
    play({"#@-#", "$.##"});
    for (int i = 0; i < 3; ++i) game.applyArrowKey(KEY_LEFT);
    game.applyArrowKey(KEY_RIGHT);
    ASSERT_EQ(game.state().undoHistory.size(), 4u);
    game.undoLastMove();
    EXPECT_EQ(game.board(), boardFromText({"#@-#", "$.##"}));
    EXPECT_EQ(game.state().stepCount, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.view.status->canUndo);
        game.undoLastMove();
        EXPECT_EQ(game.board(), boardFromText({"#@-#", "$.##"}));
        EXPECT_EQ(game.state().stepCount, 0);
    }
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_FALSE(f.view.status->canUndo);
    // 3 blocked sounds, no move sound (the keys before left moveSoundLooping set), 4 undos.
    EXPECT_EQ(f.sound.plays.size(), 3u + 4u);
    game.undoLastMove();  // empty: a sound and nothing else
    EXPECT_EQ(f.sound.plays.size(), 8u);
}

// The recorded keys follow the history: each undo drops the last key, a refused one included.
TEST_F(GameTest, undoWhileRecordingDropsTheLastRecordedKeyRefusedOnesToo) {
    play({"#@-#"});
    game.beginRecording();
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);  // refused
    EXPECT_EQ(game.state().recordedKeys, (std::vector<std::int32_t>{KEY_RIGHT, KEY_RIGHT}));
    game.undoLastMove();
    EXPECT_EQ(game.state().recordedKeys, std::vector<std::int32_t>{KEY_RIGHT});
    game.undoLastMove();
    EXPECT_TRUE(game.state().recordedKeys.empty());
    EXPECT_EQ(game.board(), boardFromText({"#@-#"}));
}

// Both playback modes ignore undo: the history keeps its entry, no sound plays, and the animation
// timer is not stopped.
TEST_F(GameTest, undoDoesNothingDuringPlaybackOrWhileItsEndIsOnShow) {
    play({"#@-#", "$.##"});
    game.applyArrowKey(KEY_RIGHT);
    const std::size_t plays = f.sound.plays.size();
    st().mode = GameMode::playbackRunning;
    game.undoLastMove();
    st().mode = GameMode::playbackOnShow;
    game.undoLastMove();
    EXPECT_EQ(game.state().undoHistory.size(), 1u);
    EXPECT_EQ(f.sound.plays.size(), plays);
    EXPECT_EQ(f.view.animationInterval, 500);
}

// ---- redo --------------------------------------------------------------------

// Plays `ops` on a game: L U R D the arrow keys, z undo, y redo, x restart.
void playOps(Game& game, std::string_view ops) {
    for (char op : ops) {
        switch (op) {
            case 'L': game.applyArrowKey(KEY_LEFT); break;
            case 'U': game.applyArrowKey(KEY_UP); break;
            case 'R': game.applyArrowKey(KEY_RIGHT); break;
            case 'D': game.applyArrowKey(KEY_DOWN); break;
            case 'z': game.undoLastMove(); break;
            case 'y': game.redoMove(); break;
            case 'x': game.restartLevel(); break;
            // An unknown letter fails the test, so a mistyped case cannot pass by doing less.
            default: FAIL() << "no operation '" << op << "'";
        }
    }
}

// Each case plays its ops, then checks the board, the counts, their texts, and whether redo is
// still offered. For example, "walk and push undone and redone in order" turns #@-$.# with RRzzyy
// back into #--r*#: the walk is redone first, then the push, giving 2 steps and 1 push.
TEST_F(GameTest, redoMakesAgainWhatUndoTookBackAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        const char* ops;
        std::vector<std::string> after;
        int steps, pushes;
        bool canRedo;
    };
    // In "undo past a refused step", #@-# with RR walks and is then refused. zz takes back both,
    // and y redoes only the walk, leaving nothing to redo.
    const std::vector<Case> cases = {
        {"push right", {"#@$.#"}, "Rzy", {"#-r*#"}, 1, 1, false},
        {"push left off a goal", {"#-*@#"}, "Lzy", {"#$L-#"}, 1, 1, false},
        {"push up", {"#", ".", "$", "@", "#"}, "Uzy", {"#", "*", "u", "-", "#"}, 1, 1, false},
        {"push down from a goal", {"#", "+", "*", "-", "#"}, "Dzy", {"#", ".", "+", "$", "#"}, 1, 1, false},
        {"two undone, one redone", {"#@--$.#"}, "RRzzy", {"#-r-$.#"}, 1, 0, true},
        {"walk and push undone and redone in order", {"#@-$.#"}, "RRzzyy", {"#--r*#"}, 2, 1, false},
        {"a refused step dropped by undo is not redone", {"#@#"}, "Rzy", {"#@#"}, 0, 0, false},
        {"undo past a refused step redoes the real one", {"#@-#"}, "RRzzy", {"#-r#"}, 1, 0, false},
        {"a new step empties the list", {"#-@--#"}, "RzLy", {"#l---#"}, 1, 0, false},
        {"a refused new step empties it too", {"#@-#", "####"}, "RzDy", {"#@-#", "####"}, 0, 0, false},
        {"redo with nothing undone", {"#@-#"}, "y", {"#@-#"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TableGame t(c.before);
        playOps(t.game, c.ops);
        const GameState& s = t.game.state();
        EXPECT_EQ(t.game.board(), boardFromText(c.after));
        EXPECT_EQ(s.stepCount, c.steps);
        EXPECT_EQ(s.pushCount, c.pushes);
        EXPECT_EQ(t.f.view.stepsText, Game::stepsText(c.steps));
        EXPECT_EQ(t.f.view.pushesText, Game::pushesText(c.pushes));
        EXPECT_EQ(t.game.canRedo(), c.canRedo);
        EXPECT_EQ(t.f.view.status->canRedo, c.canRedo);
    }
}

// A redone push plays the push sound, draws its three squares, records its key again, and enters
// the history like a key. After endRecording, a redo that solves the level completes it.
TEST_F(GameTest, redoGoesThroughTheStepLikeAKey) {
    play({"#@$.-#"});
    game.beginRecording();
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    f.view.draws.clear();
    const std::size_t sounds = f.sound.plays.size();
    game.redoMove();
    EXPECT_EQ(soundsPlayed().at(sounds), slotBytes(SoundSlot::pushSound));
    EXPECT_EQ(f.view.draws.size(), 3u);
    EXPECT_EQ(game.state().recordedKeys, std::vector<std::int32_t>{KEY_RIGHT});
    ASSERT_EQ(game.state().undoHistory.size(), 1u);
    EXPECT_EQ(game.state().undoHistory[0], (Move{Direction::right, true}));
    // A redone step that solves the level completes it as a key would.
    game.endRecording();
    game.undoLastMove();
    game.redoMove();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
}

// Each action must empty the redo list, so a redo after it leaves the board unchanged.
TEST_F(GameTest, levelLoadsPlaybacksAndTheReturnEmptyTheRedoList) {
    const std::vector<std::pair<const char*, std::function<void(Game&)>>> cases = {
        {"another level", [](Game& g) { g.chooseLevel(2); }},
        {"a playback", [](Game& g) { g.beginPlayback(); }},
        {"the return to the game", [](Game& g) {
             g.beginPlayback();
             g.endPlayback();
             g.returnToGame();
         }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        // Own services and game, so each case starts from an empty store and loads the built-in
        // level 1.
        FakeServices fresh;
        Game g({fresh.view, fresh.sound, fresh.dialogs, fresh.levels, fresh.scores});
        ASSERT_EQ(g.loadLevel(1), 1);
        g.beginRecording();
        g.applyArrowKey(KEY_UP);
        g.endRecording();
        // The undo leaves one step to redo before the action under test.
        g.undoLastMove();
        ASSERT_TRUE(g.canRedo());
        act(g);
        EXPECT_FALSE(g.canRedo());
        EXPECT_FALSE(fresh.view.status->canRedo);
        const Board board = g.board();
        g.redoMove();
        EXPECT_EQ(g.board(), board);
    }
}

// After 重来 the attempt's moves, those undone before it too, can be made
// again from the start, refused steps left out; not once the level was
// edited since it was loaded, since they were made on another map.
TEST_F(GameTest, restartKeepsTheAttemptToRedoUnlessTheLevelChanged) {
    const std::vector<std::string> rows = {"########", "#@-$--.#", "########"};
    storeLevel(101, rows);
    ASSERT_EQ(game.loadLevel(101), 1);
    // R walks, R pushes the box to column 4, U is refused, and R pushes it to column 5. zz then
    // takes back that last push and the refused U.
    playOps(game, "RRURzz");  // U is refused
    game.restartLevel();
    EXPECT_EQ(game.board(), boardFromText(rows));
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_TRUE(f.view.status->canRedo);
    EXPECT_FALSE(f.view.status->canUndo);
    // Three redos replay R, R, R, with the refused U left out: the box at column 5, 3 steps and 2
    // pushes.
    playOps(game, "yyy");
    EXPECT_EQ(game.board(), boardFromText({"########", "#---r$.#", "########"}));
    EXPECT_EQ(game.state().stepCount, 3);
    EXPECT_EQ(game.state().pushCount, 2);
    EXPECT_FALSE(game.canRedo());

    // The stored record is rewritten with another map. The restart loads that map and keeps
    // nothing to redo.
    f.levels.records[0].second = encodeLevelMap(boardFromText({"########", "#@$---.#", "########"}));
    game.restartLevel();
    EXPECT_FALSE(game.canRedo());
    EXPECT_FALSE(f.view.status->canRedo);
}

// 撤消到上次推箱 is the undos that take back the walk after the last push
// and the push itself: the same board, counts, history and recorded keys
// as those undos one by one.
TEST_F(GameTest, undoToTheLastPushIsTheUndosBackToBeforeIt) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* ops;
        const char* undos;  // the same by single undos
    } cases[] = {
        {"a walk after the push", {"#@-$--.#"}, "RRRLL", "zzz"},
        {"the push last", {"#@-$--.#"}, "RRR", "z"},
        {"a refused step after the push", {"#@-$--.#"}, "RRU", "zz"},
        {"a push undone and redone", {"#@-$--.#"}, "RRRzyL", "zz"},
        {"no push: back to the start", {"#@---#"}, "RRL", "zzz"},
        {"nothing to take back", {"#@---#"}, "", ""},
    };
    // Two games from the same rows: one takes the command, the other the single undos, and
    // everything they show must match. For example, RRRLL walks, pushes twice and walks back
    // twice, so the command equals zzz: L, L and the last push.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TableGame byCommand(c.rows), byUndos(c.rows);
        playOps(byCommand.game, c.ops);
        playOps(byUndos.game, std::string(c.ops) + c.undos);
        byCommand.game.undoToLastPush();
        const GameState &a = byCommand.game.state(), &b = byUndos.game.state();
        EXPECT_EQ(byCommand.game.board(), byUndos.game.board());
        EXPECT_EQ(a.stepCount, b.stepCount);
        EXPECT_EQ(a.pushCount, b.pushCount);
        EXPECT_EQ(a.undoHistory, b.undoHistory);
        EXPECT_EQ(a.recordedKeys, b.recordedKeys);
        EXPECT_EQ(byCommand.f.view.stepsText, byUndos.f.view.stepsText);
        EXPECT_EQ(byCommand.f.view.status, byUndos.f.view.status);
    }
    // While a playback is on show there is nothing of the attempt's to take back.
    play({"#@-$--.#"});
    playOps(game, "RR");
    st().mode = GameMode::playbackOnShow;
    // History keeps both entries; the command does nothing while a playback is on show.
    game.undoToLastPush();
    EXPECT_EQ(game.state().undoHistory.size(), 2u);
}

// Over random play on a board with room to push in every direction, while
// recording and while not: an undo of a step followed by a redo leaves
// everything as it was, the keys recorded too, the man's facing aside when
// an undo of a later step had turned him.
TEST_F(GameTest, undoThenRedoOfAStepLeavesEverythingAsItWas) {
    const std::vector<std::string> rows = {
        "##########",
        "#--.-----#",
        "#-$--*-$-#",
        "#---@--.-#",
        "#-$-.-#--#",
        "#--*---$.#",
        "##########",
    };
    // Twenty seeds: even ones record, odd ones play idle. Each plays 300 actions, six in ten an
    // arrow key, two an undo, one a redo, and one the undo-then-redo check when the history holds
    // a step.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        testing::TableGame t(rows);
        const GameState& s = t.game.state();
        const bool recording = seed % 2 == 0;
        if (!recording) testing::stateOf(t.game).mode = GameMode::idle;
        std::mt19937 random(seed);
        for (int i = 0; i < 300; ++i) {
            const int roll = static_cast<int>(random() % 10);
            if (roll < 6) {
                t.game.applyArrowKey(KEY_LEFT + static_cast<int>(random() % 4));
            } else if (roll < 8) {
                t.game.undoLastMove();
            } else if (roll < 9) {
                t.game.redoMove();
            } else if (!s.undoHistory.empty()) {
                const bool refused = s.undoHistory.back().refused;
                // A copy, because s is a reference that the undo and redo change.
                const GameState before = s;
                t.game.undoLastMove();
                // After undoing a real step, redo is always offered. After undoing a refused one,
                // redo is offered only if the history already had something to redo.
                ASSERT_EQ(t.game.canRedo(), !refused || before.undoHistory.canRedo());
                t.game.redoMove();
                if (refused) continue;  // dropped by the undo; the redo made the step undone before it
                // An undo turns the man to face down, and a redo turns him
                // the way the step went, as its key would.
                ASSERT_EQ(s.position, before.position);
                ASSERT_EQ(s.scenery, before.scenery);
                if (before.manLook.facing != Direction::down) {
                    ASSERT_EQ(s.manLook, before.manLook);
                }
                ASSERT_EQ(s.stepCount, before.stepCount);
                ASSERT_EQ(s.pushCount, before.pushCount);
                ASSERT_EQ(s.position.boxesOffGoal(), before.position.boxesOffGoal());
                ASSERT_EQ(s.undoHistory, before.undoHistory);
                ASSERT_EQ(s.recordedKeys, before.recordedKeys);
            }
        }
        // The keys compared above were there to compare.
        ASSERT_EQ(s.recordedKeys.empty(), !recording);
    }
}

// Restart during a recording ends it, leaving the mode idle. It reloads the stored map with the
// count and history empty, plays the restart sound, and restarts the animation timer.
TEST_F(GameTest, restartWhileRecordingEndsTheRecordingAndReloads) {
    storeLevel(3, {"#@$.#"});
    ASSERT_EQ(game.loadLevel(3), 1);
    game.beginRecording();
    game.applyArrowKey(KEY_RIGHT);
    game.restartLevel();
    EXPECT_EQ(game.mode(), GameMode::idle);
    EXPECT_EQ(game.board(), boardFromText({"#@$.#"}));
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_TRUE(game.state().undoHistory.empty());
    // The step stays to be redone.
    EXPECT_EQ(f.view.status, (GameStatus{GameMode::idle, false, true, true}));
    EXPECT_EQ(soundsPlayed().back(), slotBytes(SoundSlot::restartSound));
    EXPECT_EQ(f.view.animationInterval, 500);
}

// ---- levels and scores -------------------------------------------------------

TEST_F(GameTest, loadingCopiesABuiltInLevelIntoTheStoreOnce) {
    // Level 1 is copied from the built-in set the first time, and a second load finds the store's
    // copy and adds no record. The built-in map puts the man at (8,9) with four boxes off goal.
    ASSERT_FALSE(builtInLevel(1).empty());
    EXPECT_EQ(game.loadLevel(1), 1);
    ASSERT_EQ(f.levels.records.size(), 1u);
    EXPECT_EQ(f.levels.records[0].first, 1);
    EXPECT_EQ(game.board().cellAt(8, 9), CELL_MAN_DOWN);
    EXPECT_EQ(manCell(game.state()).first, 8);
    EXPECT_EQ(manCell(game.state()).second, 9);
    EXPECT_EQ(game.state().position.boxesOffGoal(), 4);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是1关");
    game.loadLevel(1);
    EXPECT_EQ(f.levels.records.size(), 1u);
}

// A level already in the store is loaded from there, not from the built-in set.
TEST_F(GameTest, theStoresCopyOfALevelWinsOverTheBuiltInOne) {
    storeLevel(1, {"#@$.#"});
    EXPECT_EQ(game.loadLevel(1), 1);
    EXPECT_EQ(game.board(), boardFromText({"#@$.#"}));
}

TEST_F(GameTest, levelNumbersOutsideTheStoreAndTheBuiltInSet) {
    struct Case {
        int level;
        int result;
        int levelAfter;
        std::size_t recordsAdded;
    };
    // A number below 1 names no level either: like 150, it falls back to level 1.
    for (const Case& c : std::vector<Case>{{150, 1, 1, 1}, {0, 1, 1, 1}, {-3, 1, 1, 1}}) {
        SCOPED_TRACE(c.level);
        f.levels.records.clear();
        EXPECT_EQ(game.loadLevel(c.level), c.result);
        EXPECT_EQ(game.state().currentLevel, c.levelAfter);
        EXPECT_EQ(f.levels.records.size(), c.recordsAdded);
    }
}

// A store that cannot be written must not stop the game (before: a solved
// board with dead keys and no word): the built-in level is played from the
// program, and the player hears once that the store cannot be written.
TEST_F(GameTest, aStoreThatCannotBeWrittenPlaysTheBuiltInLevelsAndSaysSoOnce) {
    // Every append fails. Before each load the man is taken off, so finding him afterwards shows
    // that the load placed the built-in map. Loading level 5 a second time adds no message, so the
    // player hears once.
    f.levels.appendFails = true;
    for (int level : {5, 6, 5}) {
        st().position.takeManOff();
        ASSERT_EQ(game.loadLevel(level), 1) << level;
        EXPECT_EQ(game.state().currentLevel, level);
        Board builtIn;
        decodeLevelMap(builtInLevel(level), builtIn);
        EXPECT_EQ(game.board(), builtIn) << level;
        EXPECT_NE(manCell(game.state()).first, 0) << level;
    }
    EXPECT_TRUE(f.levels.records.empty());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "无法写入存档文件\n/saves/Z-VEK.edb");
    EXPECT_EQ(f.dialogs.messages[0].title, "存档文件");
}

// 895 zero bytes stored as level 4: the load returns 0 and currentLevel becomes 4, while the board
// and the caption keep what they showed.
TEST_F(GameTest, aLevelMapOfTheWrongSizeFailsWithoutTouchingTheBoard) {
    play({"#@$.#"});
    f.levels.records.emplace_back(4, Bytes(895, 0));
    f.view.caption = "before";
    EXPECT_EQ(game.loadLevel(4), 0);
    EXPECT_EQ(game.state().currentLevel, 4);
    EXPECT_EQ(game.board(), boardFromText({"#@$.#"}));
    EXPECT_EQ(f.view.caption, "before");
}

// The view hears of the reset whether the load succeeds or fails, so no
// command of the ended attempt stays on offer.
TEST_F(GameTest, everyLoadEndsTheAttemptAndTellsTheView) {
    struct Case {
        const char* name;
        GameMode before;
        int level;
        int result;
    };
    storeLevel(7, {"#@$.#"});
    f.levels.records.emplace_back(4, Bytes(895, 0));
    const std::vector<Case> cases = {
        {"from a recording", GameMode::recording, 7, 1},
        {"with a recording held", GameMode::recordingHeld, 7, 1},
        {"during a playback", GameMode::playbackRunning, 7, 1},
        {"with a playback on show", GameMode::playbackOnShow, 7, 1},
        {"failing, from a recording", GameMode::recording, 4, 0},
        {"failing, with a playback on show", GameMode::playbackOnShow, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets a mode, a history entry, a saved map and a recorded key. It also wipes
        // the status, so the one checked below must have come from the load.
        play({"#@-#"});
        st().mode = c.before;
        st().undoHistory.add({Direction::right, false});
        st().savedGameMap = encodeLevelMap(game.board());
        st().recordedKeys = {39};
        f.view.status.reset();  // nothing told yet

        EXPECT_EQ(game.loadLevel(c.level), c.result);

        EXPECT_EQ(game.mode(), GameMode::idle);
        EXPECT_TRUE(game.state().undoHistory.empty());
        EXPECT_TRUE(game.state().savedGameMap.empty());
        EXPECT_EQ(game.state().recordedKeys, std::vector<std::int32_t>{39});  // kept for replacing later
        EXPECT_EQ(f.view.status, (GameStatus{GameMode::idle, false, true}));
    }
}

// Solving #@-$.# takes two steps. With no best kept, or a worse one (3), the praise is shown and 2
// is written. An equal best gives the no-progress message. A better one (1) gives the third
// message, and 1 stays. Each case ends on level 10 with the count at 0 and the finish sound.
TEST_F(GameTest, eachOfTheThreeMessagesWritesOnlyANewBest) {
    storeLevel(9, {"#@-$.#"});
    storeLevel(10, {"#@-$.#"});
    struct Case {
        int best;  // 0: none kept
        const char* text;
        const char* title;
        int bestAfter;
    };
    for (const Case& c : std::vector<Case>{
             {0, "你做的真不错!我佩服你!继续努力吧!", "恭喜", 2},
             {3, "你做的真不错!我佩服你!继续努力吧!", "恭喜", 2},
             {2, "你这次的成绩和上次一样，继续努力吧!", "没进步", 2},
             {1, "你还要继续锻炼!一定要打破以前的记录!", "你的成绩......", 1}}) {
        SCOPED_TRACE(c.title);
        f.scores.best.clear();
        if (c.best != 0) f.scores.best[9] = c.best;
        f.dialogs.messages.clear();
        game.loadLevel(9);
        game.applyArrowKey(KEY_RIGHT);
        game.applyArrowKey(KEY_RIGHT);
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_EQ(f.dialogs.messages[0].text, c.text);
        EXPECT_EQ(f.dialogs.messages[0].title, c.title);
        EXPECT_EQ(f.scores.best, (std::map<int, int>{{9, c.bestAfter}}));
        EXPECT_EQ(game.state().currentLevel, 10);
        EXPECT_EQ(game.state().stepCount, 0);
        EXPECT_EQ(f.view.stepsText, "你的移动步数为:0");
        EXPECT_EQ(soundsPlayed().back(), slotBytes(SoundSlot::finishSound));
    }
}

// One box and two goals: straight right is the fewest moves, down the fewest
// pushes. Each solution is kept where it beats the best of its kind, and the
// best step count and the messages go on as they always have.
TEST_F(GameTest, theBestSolutionsByMovesAndByPushesAreKeptApart) {
    // The box stands right of the man. One goal is three squares further right, and the other is
    // two rows below the box, reached by walking up and round and pushing down twice.
    storeLevel(9, {
        "########",
        "#------#",
        "#-@$--.#",
        "#------#",
        "#--.---#",
        "########",
    });
    struct Attempt {
        const char* ops;  // as playOps reads them
        const char* title;
        int bestSteps;
        Solution byMoves, byPushes;
    };
    // A Solution holds moves, pushes and letters; lower case is a walk and upper case a push, as
    // solutionFromLurd counts them.
    const Solution sloppy{6, 2, "lrurDD"}, straight{3, 3, "RRR"}, down{4, 2, "urDD"};
    // The first attempt runs: L walks, L is refused, R walks, U walks and is undone, then U, R, D,
    // D. That leaves lrurDD: 6 moves, 2 pushes.
    const Attempt attempts[] = {
        // A refused step and an undone one leave no letter.
        {"LLRUzURDD", "恭喜", 6, sloppy, sloppy},
        {"RRR", "恭喜", 3, straight, sloppy},
        {"URDD", "你的成绩......", 3, straight, down},
        {"RRR", "没进步", 3, straight, down},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.ops);
        f.dialogs.messages.clear();
        game.loadLevel(9);
        playOps(game, a.ops);
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_EQ(f.dialogs.messages[0].title, a.title);
        EXPECT_EQ(f.scores.best[9], a.bestSteps);
        const LevelBests kept = f.scores.solutions[9];
        EXPECT_EQ(kept.byMoves, a.byMoves);
        EXPECT_EQ(kept.byPushes, a.byPushes);
    }
}

// A new best the files refuse: the praise as ever, then which file refused it.
TEST_F(GameTest, aResultThatCannotBeKeptIsToldAfterTheMessageWithItsFile) {
    // Each file can refuse alone or both can. A refusal adds a second message naming the refusing
    // file or files, in the order the rows give.
    storeLevel(9, {"#@-$.#"});
    struct Case {
        bool stepsFail, solutionsFail;
        const char* where;
    };
    for (const Case& c : {Case{false, false, nullptr}, Case{true, false, "\n/saves/box.ini"},
                          Case{false, true, "\n/saves/best.txt"}, Case{true, true, "\n/saves/best.txt\n/saves/box.ini"}}) {
        SCOPED_TRACE(c.where ? c.where : "none");
        f.scores = {};
        f.scores.stepsFail = c.stepsFail;
        f.scores.solutionsFail = c.solutionsFail;
        f.dialogs.messages.clear();
        game.loadLevel(9);
        playOps(game, "RR");
        ASSERT_EQ(f.dialogs.messages.size(), c.where ? 2u : 1u);
        EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
        if (c.where) {
            EXPECT_EQ(f.dialogs.messages[1].text, std::string(Game::NOT_KEPT_TEXT) + c.where);
            EXPECT_EQ(f.dialogs.messages[1].title, Game::NOT_KEPT_TITLE);
        } else {
            // The solution goes with the map it solved, so that it can be checked against the level later.
            EXPECT_EQ(f.scores.solutionMaps.at(9), f.levels.records.front().second);
        }
    }
}

// Plays `ops` as playOps does, each arrow key made by `by`.
void playBy(Game& game, StepBy by, std::string_view ops) {
    for (char op : ops) {
        // The player's keys, and undo and redo, go through playOps; only arrow letters are fed in
        // the name of `by`.
        if (by == StepBy::player || op == 'z' || op == 'y') {
            playOps(game, std::string(1, op));
        } else {
            // feedKey steps in the name of `by`, and endFedKeys closes the run. Completion is
            // asked for here only when the report says the level is solved.
            const StepReport step = game.feedKey(keysOfLurd(std::string(1, op)).at(0), by);
            game.endFedKeys();
            if (step.levelSolved) game.completeLevel();
        }
    }
}

// Four pushes; the assistant's 自动完成 made the last, or the assistant made
// more than half of them: solved with help.
TEST_F(GameTest, aLevelIsSolvedWithHelpWhenTheAssistantDidMostOfIt) {
    // DRR takes the lower box onto its goal, and LLURR the upper one: 8 steps and 4 pushes in all.
    storeLevel(9, {"######", "#@$-.#", "#-$-.#", "######"});
    const StepBy player = StepBy::player, hint = StepBy::hint, autoComplete = StepBy::autoComplete;
    struct Part {
        StepBy by;
        const char* ops;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        bool helped;
    };
    const Case cases[] = {
        {"all 自动完成", {{autoComplete, "DRRLLURR"}}, true},
        {"自动完成 the last push", {{player, "DRRLLUR"}, {autoComplete, "R"}}, true},
        {"hints, three pushes of four", {{hint, "DR"}, {hint, "R"}, {hint, "LLUR"}, {player, "R"}}, true},
        {"hints, two pushes of four", {{hint, "DR"}, {player, "RLLUR"}, {hint, "R"}}, false},
        {"the assistant's steps undone and made again", {{autoComplete, "DRRLLUR"}, {player, "zzzzzzzyyyyyyyR"}}, true},
        {"the assistant's steps undone and made anew", {{autoComplete, "DRR"}, {player, "zzzDRRLLURR"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.scores = {};
        f.dialogs.messages.clear();
        game.loadLevel(9);
        for (const Part& part : c.parts) playBy(game, part.by, part.ops);
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
        EXPECT_EQ(f.scores.best.at(9), 8);
        EXPECT_EQ(f.scores.solvedOnlyWithHelp(9), c.helped);
    }
}

// The mark stays until the player solves the level on his own; a level he
// solved on his own before is never marked.
TEST_F(GameTest, theMarkOfALevelSolvedWithHelpLastsUntilItIsSolvedAlone) {
    // Rows give the best kept, marked before, helped now, and marked after. A level with a best
    // and no mark was solved alone before, so a helped solve leaves it unmarked. A marked level
    // loses its mark on a solve alone.
    storeLevel(9, {"#@-$.#"});
    struct Case {
        int best;
        bool markedBefore, helped, markedAfter;
    };
    for (const Case& c : {Case{0, false, true, true}, Case{0, false, false, false}, Case{5, true, false, false},
                          Case{5, true, true, true}, Case{5, false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.best << c.markedBefore << c.helped);
        f.scores = {};
        if (c.best) f.scores.best[9] = c.best;
        if (c.markedBefore) f.scores.onlyWithHelp.insert(9);
        game.loadLevel(9);
        playBy(game, c.helped ? StepBy::autoComplete : StepBy::player, "RR");
        EXPECT_EQ(f.scores.solvedOnlyWithHelp(9), c.markedAfter);
    }
}

// Upper case counts as a push, so urDDl is 5 moves and 2 pushes. Empty text, or any character that
// is no step letter, gives nullopt.
TEST(SolutionTest, aLurdStringIsReadOnlyWhenItIsStepsAndNothingElse) {
    EXPECT_EQ(solutionFromLurd("urDDl"), (Solution{5, 2, "urDDl"}));
    EXPECT_EQ(keysOfLurd("urDDl"), (std::vector<std::int32_t>{KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_LEFT}));
    for (const char* bad : {"", "urx", "ur d", "UR\n"}) EXPECT_EQ(solutionFromLurd(bad), std::nullopt) << bad;
}

// With no level 101 stored, solving 100 leads to level 1. Once 101 is stored, 100 leads to 101 and
// 101 back to 1.
TEST_F(GameTest, afterTheLastLevelTheGameStartsAgainAtLevelOne) {
    storeLevel(1, {"#@-#"});
    storeLevel(100, {"#@$.#"});
    game.loadLevel(100);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().currentLevel, 1);
    EXPECT_EQ(game.board(), boardFromText({"#@-#"}));

    storeLevel(101, {"#@$.#"});
    game.loadLevel(100);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().currentLevel, 101);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().currentLevel, 1);
}

// Choosing the level already played keeps the attempt. Another level loads fresh, with the man in
// board column 3, which is table column 2.
TEST_F(GameTest, choosingTheSameLevelKeepsTheAttempt) {
    storeLevel(1, {"#@--#", "$.##"});
    storeLevel(2, {"#-@$.#"});
    game.loadLevel(1);
    game.applyArrowKey(KEY_RIGHT);
    game.chooseLevel(1);
    EXPECT_EQ(game.state().stepCount, 1);
    EXPECT_EQ(game.state().undoHistory.size(), 1u);
    game.chooseLevel(2);
    EXPECT_EQ(game.state().currentLevel, 2);
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_EQ(manCell(game.state()).second, 3);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是2关");
}

// ---- drawing and animation ---------------------------------------------------

TEST_F(GameTest, theManAlternatesBetweenHisTwoFrames) {
    // The man stands on a goal. Each tick swaps the square's code, first to 68 and then back to
    // 67, draws it, and keeps the timer running.
    play({"#+-#", "$.##"});
    game.animateMan();
    EXPECT_EQ(game.board().cellAt(1, 2), 68);
    EXPECT_EQ(f.view.draws.back(), (testing::FakeView::Draw{1, 2, 68}));
    EXPECT_EQ(f.view.positionText, "X:1  Y:2");
    EXPECT_EQ(f.view.animationInterval, 500);
    game.animateMan();
    EXPECT_EQ(game.board().cellAt(1, 2), 67);
    game.animateMan();
    game.applyArrowKey(KEY_RIGHT);  // from the second frame, exactly as from the first
    EXPECT_EQ(game.board(), boardFromText({"#.r#", "$.##"}));
}

// Without a man, a tick draws nothing and stops the timer. Without a picture for the second frame,
// the man keeps his first code and the timer stops too.
TEST_F(GameTest, anAnimationTickWithoutAManOrAPictureDoesNothing) {
    play({"#--#"});
    f.view.draws.clear();
    game.animateMan();
    EXPECT_TRUE(f.view.draws.empty());
    EXPECT_EQ(f.view.animationInterval, 0);
    play({"#@-#"});
    f.view.pictureFor = [](CellCode) { return false; };
    game.animateMan();
    EXPECT_EQ(game.board().cellAt(1, 2), CELL_MAN_DOWN);
    EXPECT_EQ(f.view.animationInterval, 0);
}

// Every cell is drawn in row order: the third draw is the box at (1,3) and the last is (14,16).
// The animation timer restarts as well.
TEST_F(GameTest, redrawDrawsEveryCellAndRestartsTheAnimation) {
    play({"#@$.#"});
    f.view.draws.clear();
    game.redrawBoard();
    ASSERT_EQ(f.view.draws.size(), std::size_t(BOARD_CELLS));
    EXPECT_EQ(f.view.draws[2], (testing::FakeView::Draw{1, 3, CELL_BOX}));
    EXPECT_EQ(f.view.draws.back(), (testing::FakeView::Draw{14, 16, CELL_EMPTY}));
    EXPECT_EQ(f.view.animationInterval, 500);
}

// The switch flips soundOn and tells the view, with no sound played or stopped.
TEST_F(GameTest, soundSwitchChangesOnlyTheSwitch) {
    game.toggleSound();
    EXPECT_FALSE(game.state().soundOn);
    EXPECT_FALSE(f.view.status->soundOn);
    game.toggleSound();
    EXPECT_TRUE(f.view.status->soundOn);
    EXPECT_EQ(f.sound.stops, 0);
    EXPECT_TRUE(f.sound.plays.empty());
}

}  // namespace
}  // namespace tarrik

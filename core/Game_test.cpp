#include "core/Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/BuiltInLevels.h"
#include "core/LevelMap.h"
#include "platform/ProfileFile.h"
#include "platform/testing/GameFixture.h"

namespace tarrik {
namespace {

using testing::boardFromText;
using testing::FakeServices;
using testing::slotBytes;

class GameTest : public testing::GameFixture<> {
protected:
    int bestScore(int level) const {
        return ProfileFile(game.settingsPath()).getInt("box", "box" + std::to_string(level), 0);
    }
};

// ---- moves and pushes ------------------------------------------------------

struct MoveCase {
    const char* name;
    std::vector<std::string> before;
    std::int32_t key;
    std::vector<std::string> after;  // same as before when refused
    int steps;
    int boxesOffGoalChange;
    int pushed;
    SoundSlot sound;
};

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
        {"push down", {"#@#", "#$#", "#.#"}, KEY_DOWN, {"#-#", "#d#", "#*#"}, 1, -1, 1, SoundSlot::pushSound},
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
        testing::TableGame t(c.before);
        Game& g = t.game;
        FakeServices& fresh = t.f;
        GameState& s = g.state();
        const int boxes = s.boxesOffGoal;
        const int manRow = s.manRow, manCol = s.manCol;

        EXPECT_EQ(g.applyArrowKey(c.key), 0);

        EXPECT_EQ(s.board, boardFromText(c.after));
        EXPECT_EQ(s.stepCount, c.steps);
        EXPECT_EQ(s.boxesOffGoal, boxes + c.boxesOffGoalChange);
        EXPECT_EQ(s.lastMovePushed, c.pushed);
        ASSERT_FALSE(fresh.sound.plays.empty());
        EXPECT_EQ(fresh.sound.plays.back().data, slotBytes(c.sound));
        EXPECT_EQ(fresh.sound.plays.back().looping, c.sound == SoundSlot::moveSound);
        ASSERT_EQ(s.undoHistory.size(), 1u);
        EXPECT_EQ(s.undoHistory[0].row, manRow);
        EXPECT_EQ(s.undoHistory[0].col, manCol);
        EXPECT_EQ(s.undoHistory[0].pushed, c.pushed);
        EXPECT_EQ(s.recordedKeys, std::vector<std::int32_t>{c.key});
        EXPECT_EQ(fresh.view.stepsText, "你的移动步数为:" + std::to_string(c.steps));
        EXPECT_EQ(fresh.view.positionText, Game::positionText(s.manRow, s.manCol));
        EXPECT_TRUE(fresh.view.enabled(MenuItem::Undo));
        EXPECT_EQ(fresh.view.undoButtonEnabled, true);
        EXPECT_EQ(fresh.view.animationInterval, 500);
    }
}

TEST_F(GameTest, secondFrameManCodesMoveLikeTheFirstFrame) {
    play({"#@-.#", "#$.##"});
    game.state().board.setCell(1, 2, 58);  // second frame, facing down, on floor
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().board, boardFromText({"#-r.#", "#$.##"}));
    game.state().board.setCell(1, 3, 56);
    game.applyArrowKey(KEY_RIGHT);
    game.state().board.setCell(1, 4, 66);  // second frame on a goal
    game.applyArrowKey(KEY_LEFT);
    EXPECT_EQ(game.state().board, boardFromText({"#-l.#", "#$.##"}));
}

TEST_F(GameTest, refusedStepTurnsNothingAndCountsNoStep) {
    play({"#r#", "$.#"});
    f.view.draws.clear();
    game.applyArrowKey(KEY_UP);
    EXPECT_EQ(game.state().board.cellAt(1, 2), CELL_MAN_RIGHT);
    EXPECT_TRUE(f.view.draws.empty());
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_EQ(f.view.positionText, "X:1  Y:2");
}

TEST_F(GameTest, positionTextShowsRowAfterXAndColumnAfterY) {
    EXPECT_EQ(Game::positionText(8, 9), "X:8  Y:9");
}

TEST_F(GameTest, walkingOnStartsTheLoopingMoveSoundOnce) {
    play({"#@---#", "#$.###"});
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(f.sound.plays.size(), 1u);
    EXPECT_TRUE(f.sound.plays[0].looping);
    game.keyReleased(KEY_RIGHT);  // boxes remain off goal: the tail timer starts
    EXPECT_EQ(f.view.moveSoundTimerInterval, 200);
    EXPECT_EQ(game.state().moveSoundLooping, 0);
    game.moveSoundTimerTick();
    EXPECT_EQ(f.sound.stops, 1);
    EXPECT_EQ(f.view.moveSoundTimerInterval, 0);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(f.sound.plays.size(), 2u);
}

TEST_F(GameTest, keyReleaseKeepsTheMoveSoundWhenNoBoxIsOffGoal) {
    play({"#@-*#"});
    game.state().recordingOn = 1;
    game.applyArrowKey(KEY_RIGHT);
    game.keyReleased(KEY_RIGHT);
    EXPECT_EQ(f.view.moveSoundTimerInterval, -1);
    EXPECT_EQ(game.state().moveSoundLooping, 1);
    play({"#@-$.#"});
    game.keyReleased(65);  // not an arrow
    EXPECT_EQ(f.view.moveSoundTimerInterval, -1);
}

TEST_F(GameTest, otherKeysOnlyClickAndAreNotTakenIn) {
    play({"#@-$.#"});
    const Board before = game.state().board;
    EXPECT_EQ(game.applyArrowKey(32), 1);
    EXPECT_EQ(soundsPlayed(), std::vector<Bytes>{slotBytes(SoundSlot::clickSound)});
    EXPECT_EQ(game.state().board, before);
    EXPECT_TRUE(game.state().undoHistory.empty());
    game.state().soundOn = 0;
    game.state().playbackOn = 1;
    EXPECT_EQ(game.applyArrowKey(41), 1);
    EXPECT_EQ(f.sound.plays.size(), 1u);
}

TEST_F(GameTest, noSoundAtAllWhileSoundIsOff) {
    play({"#@-$-#"});
    game.state().soundOn = 0;
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_UP);
    game.undoLastMove();
    game.windowClicked();
    EXPECT_TRUE(f.sound.plays.empty());
}

TEST_F(GameTest, arrowKeysDoNothingWhileAFinishedPlaybackIsOnShow) {
    play({"#@-$.#"});
    game.state().returnToGameEnabled = true;
    EXPECT_EQ(game.applyArrowKey(KEY_RIGHT), 1);
    EXPECT_TRUE(f.sound.plays.empty());
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_EQ(game.state().manCol, 2);
}

TEST_F(GameTest, playbackStepsAreCountedButNotUndoable) {
    play({"#@-$.#"});
    game.state().playbackOn = 1;
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().stepCount, 2);
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_TRUE(f.dialogs.messages.empty());  // solved, but not completed during playback
}

TEST_F(GameTest, aLevelSolvedWhileRecordingCompletesOnTheFirstKeyAfter) {
    storeLevel(2, {"#@$.#"});
    game.state().currentLevel = 1;
    play({"#@$.#"});
    game.state().recordingOn = 1;
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().boxesOffGoal, 0);
    EXPECT_TRUE(f.dialogs.messages.empty());
    game.state().recordingOn = 0;
    game.applyArrowKey(KEY_RIGHT);  // refused, but the level-solved test runs
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
    EXPECT_EQ(game.state().currentLevel, 2);
}

TEST_F(GameTest, withNoManEveryStepIsRefusedAndNothingIsCompleted) {
    play({"#--#", "#..#"});  // no man, no box off goal
    EXPECT_EQ(game.applyArrowKey(KEY_DOWN), 0);
    EXPECT_EQ(soundsPlayed(), std::vector<Bytes>{slotBytes(SoundSlot::blockedSound)});
    EXPECT_EQ(game.state().board, boardFromText({"#--#", "#..#"}));
    EXPECT_TRUE(f.dialogs.messages.empty());
    game.undoLastMove();
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_EQ(game.state().board, boardFromText({"#--#", "#..#"}));
}

// ---- undo and restart --------------------------------------------------------

TEST_F(GameTest, undoPutsTheManBackFacingDown) {
    play({"#@-#", "$.##"});
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    EXPECT_EQ(game.state().board, boardFromText({"#@-#", "$.##"}));
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_EQ(game.state().manCol, 2);
    EXPECT_FALSE(f.view.enabled(MenuItem::Undo));
    EXPECT_EQ(f.view.undoButtonEnabled, false);
    EXPECT_EQ(soundsPlayed().back(), slotBytes(SoundSlot::undoSound));

    play({"#+-#", "$.##"});
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    EXPECT_EQ(game.state().board, boardFromText({"#D-#", "$.##"}));
}

TEST_F(GameTest, undoOfAPushOntoAGoalBringsTheBoxBackOff) {
    play({"#@$.-#"});
    game.state().recordingOn = 1;
    game.applyArrowKey(KEY_RIGHT);
    ASSERT_EQ(game.state().boxesOffGoal, 0);
    game.undoLastMove();
    EXPECT_EQ(game.state().board, boardFromText({"#@$.-#"}));
    EXPECT_EQ(game.state().boxesOffGoal, 1);

    play({"#@*.$.#"});  // the man's cell after the push is a goal
    game.applyArrowKey(KEY_RIGHT);
    game.undoLastMove();
    EXPECT_EQ(game.state().board, boardFromText({"#@*.$.#"}));
    EXPECT_EQ(game.state().boxesOffGoal, 1);
}

TEST_F(GameTest, undoesOfRefusedStepsChangeNothingButTheHistory) {
    play({"#@-#", "$.##"});
    for (int i = 0; i < 3; ++i) game.applyArrowKey(KEY_LEFT);
    game.applyArrowKey(KEY_RIGHT);
    ASSERT_EQ(game.state().undoHistory.size(), 4u);
    game.undoLastMove();
    EXPECT_EQ(game.state().board, boardFromText({"#@-#", "$.##"}));
    EXPECT_EQ(game.state().stepCount, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.view.enabled(MenuItem::Undo));
        game.undoLastMove();
        EXPECT_EQ(game.state().board, boardFromText({"#@-#", "$.##"}));
        EXPECT_EQ(game.state().stepCount, 0);
    }
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_FALSE(f.view.enabled(MenuItem::Undo));
    // 3 blocked sounds, no move sound (the keys before left moveSoundLooping set), 4 undos.
    EXPECT_EQ(f.sound.plays.size(), 3u + 4u);
    game.undoLastMove();  // empty: a sound and nothing else
    EXPECT_EQ(f.sound.plays.size(), 8u);
}

TEST_F(GameTest, undoWhileRecordingDropsTheLastRecordedKeyRefusedOnesToo) {
    play({"#@-#"});
    game.state().recordingOn = 1;
    game.applyArrowKey(KEY_RIGHT);
    game.applyArrowKey(KEY_RIGHT);  // refused
    EXPECT_EQ(game.state().recordedKeys, (std::vector<std::int32_t>{KEY_RIGHT, KEY_RIGHT}));
    game.undoLastMove();
    EXPECT_EQ(game.state().recordedKeys, std::vector<std::int32_t>{KEY_RIGHT});
    game.undoLastMove();
    EXPECT_TRUE(game.state().recordedKeys.empty());
    EXPECT_EQ(game.state().board, boardFromText({"#@-#"}));
}

TEST_F(GameTest, undoDoesNothingDuringPlaybackOrWhileItsEndIsOnShow) {
    play({"#@-#", "$.##"});
    game.applyArrowKey(KEY_RIGHT);
    const std::size_t plays = f.sound.plays.size();
    game.state().playbackOn = 1;
    game.undoLastMove();
    game.state().playbackOn = 0;
    game.state().returnToGameEnabled = true;
    game.undoLastMove();
    EXPECT_EQ(game.state().undoHistory.size(), 1u);
    EXPECT_EQ(f.sound.plays.size(), plays);
    EXPECT_EQ(f.view.animationInterval, 500);
}

TEST_F(GameTest, restartWhileRecordingEndsTheRecordingAndReloads) {
    storeLevel(3, {"#@$.#"});
    game.state().currentLevel = 3;
    ASSERT_EQ(game.loadLevel(), 1);
    game.state().recordingOn = 1;
    f.view.menu[MenuItem::Restart] = false;
    game.applyArrowKey(KEY_RIGHT);
    game.restartLevel();
    EXPECT_EQ(game.state().recordingOn, 0);
    EXPECT_EQ(game.state().board, boardFromText({"#@$.#"}));
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_TRUE(f.view.enabled(MenuItem::StartRecording));
    EXPECT_FALSE(f.view.enabled(MenuItem::StopRecording));
    EXPECT_TRUE(f.view.enabled(MenuItem::Restart));
    EXPECT_EQ(soundsPlayed().back(), slotBytes(SoundSlot::restartSound));
    EXPECT_EQ(f.view.animationInterval, 500);
}

// ---- levels and scores -------------------------------------------------------

TEST_F(GameTest, loadingCopiesABuiltInLevelIntoTheStoreOnce) {
    ASSERT_FALSE(builtInLevel(1).empty());
    game.state().currentLevel = 1;
    EXPECT_EQ(game.loadLevel(), 1);
    ASSERT_EQ(f.levels.records.size(), 1u);
    EXPECT_EQ(f.levels.records[0].first, 1);
    EXPECT_EQ(game.state().board.cellAt(8, 9), CELL_MAN_DOWN);
    EXPECT_EQ(game.state().manRow, 8);
    EXPECT_EQ(game.state().manCol, 9);
    EXPECT_EQ(game.state().boxesOffGoal, 4);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是1关");
    game.state().manRow = game.state().manCol = 0;
    game.loadLevel();
    EXPECT_EQ(f.levels.records.size(), 1u);
}

TEST_F(GameTest, theStoresCopyOfALevelWinsOverTheBuiltInOne) {
    storeLevel(1, {"#@$.#"});
    game.state().currentLevel = 1;
    EXPECT_EQ(game.loadLevel(), 1);
    EXPECT_EQ(game.state().board, boardFromText({"#@$.#"}));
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
        game.state().currentLevel = c.level;
        EXPECT_EQ(game.loadLevel(), c.result);
        EXPECT_EQ(game.state().currentLevel, c.levelAfter);
        EXPECT_EQ(f.levels.records.size(), c.recordsAdded);
    }
}

// A store that cannot be written must not stop the game (before: a solved
// board with dead keys and no word): the built-in level is played from the
// program, and the player hears once that the store cannot be written.
TEST_F(GameTest, aStoreThatCannotBeWrittenPlaysTheBuiltInLevelsAndSaysSoOnce) {
    f.levels.appendFails = true;
    for (int level : {5, 6, 5}) {
        game.state().currentLevel = level;
        game.state().manRow = game.state().manCol = 0;
        ASSERT_EQ(game.loadLevel(), 1) << level;
        EXPECT_EQ(game.state().currentLevel, level);
        Board builtIn;
        const auto map = builtInLevel(level);
        decodeLevelMap(map, builtIn);
        EXPECT_EQ(game.state().board, builtIn) << level;
        EXPECT_NE(game.state().manRow, 0) << level;
    }
    EXPECT_TRUE(f.levels.records.empty());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "无法写入存档文件\n/saves/Z-VEK.edb");
    EXPECT_EQ(f.dialogs.messages[0].title, "存档文件");
}

TEST_F(GameTest, aLevelMapOfTheWrongSizeFailsWithoutTouchingTheBoard) {
    play({"#@$.#"});
    f.levels.records.emplace_back(4, Bytes(895, 0));
    game.state().currentLevel = 4;
    f.view.caption = "before";
    EXPECT_EQ(game.loadLevel(), 0);
    EXPECT_EQ(game.state().currentLevel, 4);
    EXPECT_EQ(game.state().board, boardFromText({"#@$.#"}));
    EXPECT_EQ(f.view.caption, "before");
    EXPECT_FALSE(f.view.enabled(MenuItem::Undo));
}

TEST_F(GameTest, everyLoadResetsTheAttemptAndTheRecordingMenu) {
    storeLevel(7, {"#@$.#"});
    game.state().currentLevel = 7;
    game.state().undoHistory.push_back({1, 1, 0});
    game.state().recordingOn = 1;
    game.state().playbackOn = 1;
    game.state().returnToGameEnabled = true;
    game.state().recordedKeys = {39};
    game.loadLevel();
    EXPECT_TRUE(game.state().undoHistory.empty());
    EXPECT_EQ(game.state().recordingOn, 0);
    EXPECT_EQ(game.state().playbackOn, 0);
    EXPECT_FALSE(game.state().returnToGameEnabled);
    EXPECT_EQ(game.state().recordedKeys, std::vector<std::int32_t>{39});  // kept for replacing later
    const std::map<MenuItem, bool> idle = {
        {MenuItem::StartRecording, true}, {MenuItem::OpenRecording, true},  {MenuItem::StopRecording, false},
        {MenuItem::PlayRecording, false}, {MenuItem::StopPlayback, false}, {MenuItem::SaveRecording, false},
        {MenuItem::ReturnToGame, false},  {MenuItem::Undo, false}};
    for (const auto& [item, on] : idle) EXPECT_EQ(f.view.enabled(item), on) << int(item);
}

TEST_F(GameTest, eachOfTheThreeMessagesWritesOnlyANewBest) {
    storeLevel(9, {"#@-$.#"});
    storeLevel(10, {"#@-$.#"});
    ProfileFile settings(game.settingsPath());
    struct Case {
        const char* best;
        const char* text;
        const char* title;
        int bestAfter;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, "你做的真不错!我佩服你!继续努力吧!", "恭喜", 2},
             {"3", "你做的真不错!我佩服你!继续努力吧!", "恭喜", 2},
             {"2", "你这次的成绩和上次一样，继续努力吧!", "没进步", 2},
             {"1", "你还要继续锻炼!一定要打破以前的记录!", "你的成绩......", 1}}) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove(game.settingsPath());
        if (c.best) settings.writeString("box", "box9", c.best);
        f.dialogs.messages.clear();
        game.state().currentLevel = 9;
        game.loadLevel();
        game.applyArrowKey(KEY_RIGHT);
        game.applyArrowKey(KEY_RIGHT);
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_EQ(f.dialogs.messages[0].text, c.text);
        EXPECT_EQ(f.dialogs.messages[0].title, c.title);
        EXPECT_EQ(bestScore(9), c.bestAfter);
        EXPECT_EQ(game.state().currentLevel, 10);
        EXPECT_EQ(game.state().stepCount, 0);
        EXPECT_EQ(f.view.stepsText, "你的移动步数为:0");
        EXPECT_EQ(soundsPlayed().back(), slotBytes(SoundSlot::finishSound));
    }
}

TEST_F(GameTest, bestScoresAreKeptUnderBoxAndTheLevelNumber) {
    const std::vector<std::pair<int, std::string>> keys = {{1, "box1"}, {100, "box100"}, {101, "box101"}};
    for (const auto& [level, key] : keys) EXPECT_EQ(Game::scoreKey(level), key);
    // The key the solved flow writes is the one a later solve reads back.
    storeLevel(101, {"#@$.#"});
    game.state().currentLevel = 101;
    game.loadLevel();
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(ProfileFile(game.settingsPath()).getString("box", "box101", ""), "1");
}

TEST_F(GameTest, afterTheLastLevelTheGameStartsAgainAtLevelOne) {
    storeLevel(1, {"#@-#"});
    storeLevel(100, {"#@$.#"});
    game.state().currentLevel = 100;
    game.loadLevel();
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().currentLevel, 1);
    EXPECT_EQ(game.state().board, boardFromText({"#@-#"}));

    storeLevel(101, {"#@$.#"});
    game.state().currentLevel = 100;
    game.loadLevel();
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().currentLevel, 101);
    game.applyArrowKey(KEY_RIGHT);
    EXPECT_EQ(game.state().currentLevel, 1);
}

TEST_F(GameTest, choosingTheSameLevelKeepsTheAttempt) {
    storeLevel(1, {"#@--#", "$.##"});
    storeLevel(2, {"#-@$.#"});
    game.state().currentLevel = 1;
    game.loadLevel();
    game.applyArrowKey(KEY_RIGHT);
    game.chooseLevel(1);
    EXPECT_EQ(game.state().stepCount, 1);
    EXPECT_EQ(game.state().undoHistory.size(), 1u);
    game.chooseLevel(2);
    EXPECT_EQ(game.state().currentLevel, 2);
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_EQ(game.state().manCol, 3);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是2关");
}

// ---- drawing and animation ---------------------------------------------------

TEST_F(GameTest, theManAlternatesBetweenHisTwoFrames) {
    play({"#+-#", "$.##"});
    game.animateMan();
    EXPECT_EQ(game.state().board.cellAt(1, 2), 68);
    EXPECT_EQ(f.view.draws.back(), (testing::FakeView::Draw{1, 2, 68}));
    EXPECT_EQ(f.view.positionText, "X:1  Y:2");
    EXPECT_EQ(f.view.animationInterval, 500);
    game.animateMan();
    EXPECT_EQ(game.state().board.cellAt(1, 2), 67);
    game.animateMan();
    game.applyArrowKey(KEY_RIGHT);  // from the second frame, exactly as from the first
    EXPECT_EQ(game.state().board, boardFromText({"#.r#", "$.##"}));
}

TEST_F(GameTest, anAnimationTickWithoutAManOrAPictureDoesNothing) {
    play({"#--#"});
    game.animateMan();
    EXPECT_TRUE(f.view.draws.empty());
    EXPECT_EQ(f.view.animationInterval, 0);
    play({"#@-#"});
    f.view.pictureFor = [](CellCode) { return false; };
    game.animateMan();
    EXPECT_EQ(game.state().board.cellAt(1, 2), CELL_MAN_DOWN);
    EXPECT_EQ(f.view.animationInterval, 0);
}

TEST_F(GameTest, redrawDrawsEveryCellAndRestartsTheAnimation) {
    play({"#@$.#"});
    game.redrawBoard();
    ASSERT_EQ(f.view.draws.size(), std::size_t(BOARD_CELLS));
    EXPECT_EQ(f.view.draws[2], (testing::FakeView::Draw{1, 3, CELL_BOX}));
    EXPECT_EQ(f.view.draws.back(), (testing::FakeView::Draw{14, 16, CELL_EMPTY}));
    EXPECT_EQ(f.view.animationInterval, 500);
    EXPECT_EQ(f.pump.processed, 1);
}

TEST_F(GameTest, soundSwitchChangesOnlyTheSwitch) {
    game.toggleSound();
    EXPECT_EQ(game.state().soundOn, 0);
    EXPECT_EQ(f.view.soundChecked, false);
    game.toggleSound();
    EXPECT_EQ(f.view.soundChecked, true);
    EXPECT_EQ(f.sound.stops, 0);
    EXPECT_TRUE(f.sound.plays.empty());
}

}  // namespace
}  // namespace tarrik

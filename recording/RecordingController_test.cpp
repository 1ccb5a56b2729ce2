#include "recording/RecordingController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "core/BoardCodes.h"
#include "levels/LevelMap.h"
#include "navigation/ClickNavigator.h"
#include "platform/Files.h"
#include "core/Solution.h"
#include "platform/testing/GameFixture.h"
#include "recording/RecordingFile.h"

namespace tarrik {

namespace {

using testing::boardFromText;
using testing::manCell;
using Keys = std::vector<std::int32_t>;
using Picture = std::vector<std::string>;

using testing::slotBytes;

// The fake view, also logging the order of the clock's settings and letting
// a test look at what it was told at the moment a playback clears the board.
class LoggingView : public testing::FakeView {
public:
    std::vector<int> intervals;
    std::function<void()> onClear;

    void setAnimationInterval(int ms) override {
        intervals.push_back(ms);
        FakeView::setAnimationInterval(ms);
    }
    void clearBoard() override {
        FakeView::clearBoard();
        if (onClear) onClear();
    }
};

struct Services {
    LoggingView view;
    testing::FakeSound sound;
    testing::FakeDialogs dialogs;
    testing::FakeLevelStore levels;
    testing::FakeClock clock;
    testing::FakeScoreBook scores;
};

// Man at (2, 2), a box at (2, 4) and its goal at (2, 6).
const Picture ROOM = {"########",
                      "#@-$-.-#",
                      "#------#",
                      "########"};

class RecordingTest : public testing::GameFixture<Services> {
protected:
    RecordingTest() { st().currentLevel = 7; }

    void keys(const Keys& ks) {
        for (std::int32_t k : ks) game.applyArrowKey(k);
    }
    // Records right, right (a push), down on ROOM, then plays left outside
    // the recording: the board before a playback differs from both its
    // start and its end.
    void recordThreeMovesAndStepAside() {
        play(ROOM);
        rec.startRecording();
        keys({KEY_RIGHT, KEY_RIGHT, KEY_DOWN});
        rec.stopRecording();
        keys({KEY_LEFT});
    }
    std::string path(const std::string& name) const { return scratch.file(name); }
    void writeFile(const std::string& name, const Bytes& bytes) {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    int soundsOf(SoundSlot slot) const {
        int n = 0;
        for (const auto& p : f.sound.plays) n += p.data == slotBytes(slot) ? 1 : 0;
        return n;
    }

    MoveDriver driver{game, f.clock};
    RecordingController rec{game, driver, scratch.path()};
};

const Picture AFTER_ONE = {"########", "#-r$-.-#", "#------#", "########"};
const Picture AFTER_TWO = {"########", "#--r$.-#", "#------#", "########"};
const Picture AFTER_THREE = {"########", "#---$.-#", "#--@---#", "########"};
const Picture BEFORE_PLAYBACK = {"########", "#---$.-#", "#-l----#", "########"};

// ---- playing back ------------------------------------------------------------

// A wait that ends late, or a step that takes its time, shortens the next
// wait: step n stays due at n x 200 ms from the start however long a
// playback runs.
TEST_F(RecordingTest, playbackStepsKeepToTheirTimesWhenWaitsEndLate) {
    struct Case {
        const char* name;
        std::vector<int> lateBy;  // how late each wait ends, in ms
        std::vector<int> waits;
        std::vector<long long> stepTimes;
        long long end;
    };
    const Case cases[] = {
        {"on time", {0, 0, 0}, {200, 200, 200}, {1000, 1200, 1400}, 1600},
        {"each wait 7 ms late", {7, 7, 7}, {200, 193, 193}, {1000, 1207, 1407}, 1607},
        // no burst to make up for it: the next step takes the next free time
        {"one wait late by more than a step", {450, 0, 0}, {200, 150, 200}, {1000, 1650, 1800}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordThreeMovesAndStepAside();
        f.clock.starts.clear();
        f.clock.now = 1000;
        std::vector<long long> stepTimes{f.clock.now};  // the first step is made at once
        f.clock.duringWait = [&](int index) {
            f.clock.now += c.lateBy[static_cast<std::size_t>(index)];
            stepTimes.push_back(f.clock.now);  // the next step, or the end after the last
        };
        rec.playRecording();
        f.clock.runOut();
        EXPECT_EQ(f.clock.starts, c.waits);
        ASSERT_EQ(stepTimes.size(), c.stepTimes.size() + 1);
        EXPECT_EQ(stepTimes.back(), c.end);
        stepTimes.pop_back();
        EXPECT_EQ(stepTimes, c.stepTimes);
        EXPECT_EQ(f.clock.now, c.end);
        rec.returnToGame();
    }
}

TEST_F(RecordingTest, aRecordingWithNoMovesPlaysNothing) {
    play(ROOM);
    rec.startRecording();
    rec.stopRecording();
    const auto status = f.view.status;
    const auto intervals = f.view.intervals;
    const std::size_t draws = f.view.draws.size();

    rec.playRecording();
    f.clock.runOut();

    EXPECT_EQ(game.board(), boardFromText(ROOM));
    EXPECT_EQ(f.view.status, status);
    EXPECT_EQ(f.view.intervals, intervals);  // the clock not even stopped
    EXPECT_EQ(f.view.draws.size(), draws);
    EXPECT_EQ(f.view.clears, 0);
    EXPECT_TRUE(f.clock.starts.empty());
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(game.mode(), GameMode::recordingHeld);
    EXPECT_TRUE(game.state().savedGameMap.empty());
}

TEST_F(RecordingTest, aPlaybackShowsTheStartThenEachMoveThenWaitsForReturnToGame) {
    recordThreeMovesAndStepAside();
    const GameState& s = game.state();
    ASSERT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
    ASSERT_EQ(s.stepCount, 4);
    const auto historyBefore = s.undoHistory.size();

    struct Seen {
        long long time;
        Board board;
        GameMode told;
        bool driven;
        GameMode mode;
    };
    std::vector<Seen> seen;
    f.clock.duringWait = [&](int) { seen.push_back({f.clock.now, game.board(), f.view.status->mode, driver.running(), s.mode}); };
    const std::size_t drawsBefore = f.view.draws.size();

    rec.playRecording();
    f.clock.runOut();

    // The whole board is drawn afresh in the recording's start position first.
    ASSERT_GE(f.view.draws.size(), drawsBefore + BOARD_CELLS);
    const Board start = boardFromText(ROOM);
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const auto& d = f.view.draws[drawsBefore + static_cast<std::size_t>(i)];
        ASSERT_EQ(d.code, start.cellAt(d.row, d.col));
    }
    EXPECT_EQ(f.view.clears, 1);
    const std::vector<Picture> expected = {AFTER_ONE, AFTER_TWO, AFTER_THREE};
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].time, 200 * static_cast<long long>(i + 1));
        EXPECT_EQ(seen[i].board, boardFromText(expected[i]));
        EXPECT_EQ(seen[i].told, GameMode::playbackRunning);
        EXPECT_TRUE(seen[i].driven);
        EXPECT_EQ(seen[i].mode, GameMode::playbackRunning);
    }
    EXPECT_EQ(f.clock.starts, (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(f.view.status->mode, GameMode::playbackOnShow);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第7关");
    EXPECT_EQ(s.stepCount, 7);  // the playback's steps count
    EXPECT_EQ(s.undoHistory.size(), historyBefore);
    EXPECT_EQ(s.mode, GameMode::playbackOnShow);
    EXPECT_FALSE(driver.running());
    EXPECT_FALSE(s.moveSoundLooping);
    EXPECT_EQ(f.view.animationInterval, 500);

    // The end stays on show: arrow keys and undo change nothing.
    const std::size_t sounds = f.sound.plays.size();
    EXPECT_EQ(game.applyArrowKey(KEY_UP), 1);
    game.undoLastMove();
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
    EXPECT_EQ(f.sound.plays.size(), sounds);
    EXPECT_EQ(s.stepCount, 7);

    rec.returnToGame();
    EXPECT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
    EXPECT_EQ(manCell(s), std::make_pair(3, 3));
    EXPECT_EQ(s.position.boxesOffGoal(), 1);
    EXPECT_EQ(s.stepCount, 4);  // the playback's steps were never the player's
    EXPECT_EQ(f.view.stepsText, "你的移动步数为:4");
    EXPECT_EQ(s.mode, GameMode::recordingHeld);
    EXPECT_EQ(f.view.status->mode, GameMode::recordingHeld);
    EXPECT_TRUE(s.savedGameMap.empty());
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第7关");
    game.applyArrowKey(KEY_LEFT);  // and the game goes on from there
    EXPECT_EQ(game.board(), boardFromText({"########", "#---$.-#", "#l-----#", "########"}));
}

TEST_F(RecordingTest, twoPlaybacksThenReturnToGameBringBackTheBoardFromBeforeTheFirst) {
    recordThreeMovesAndStepAside();
    rec.playRecording();
    f.clock.runOut();
    rec.playRecording();
    f.clock.runOut();
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
    EXPECT_EQ(f.clock.starts.size(), 6u);
    rec.returnToGame();
    EXPECT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
}

// A best solution plays from its level's board like a recording, and the
// game comes back to what it was doing: holding its recording, or nothing to
// play. A recording played over a solution on show ends holding it.
TEST_F(RecordingTest, aSolutionPlaysLikeARecordingAndLeavesTheHeldOneAlone) {
    const Bytes level = encodeLevelMap(boardFromText(ROOM));
    struct Case {
        const char* name;
        bool recordingHeld;
        bool recordingPlayedOverIt;
        GameMode after;
    };
    for (const Case& c : {Case{"from a held recording", true, false, GameMode::recordingHeld},
                          Case{"with nothing held", false, false, GameMode::idle},
                          Case{"with the recording played over it", true, true, GameMode::recordingHeld}}) {
        SCOPED_TRACE(c.name);
        if (c.recordingHeld) {
            recordThreeMovesAndStepAside();
        } else {
            game.loadLevel(7);  // the recording held before is no longer playable
            play(BEFORE_PLAYBACK);
            keys({KEY_DOWN, KEY_UP});
        }
        const Board before = game.board();
        const GameState held = game.state();
        f.clock.starts.clear();
        // The level on show is named, not the one on the board (看最佳解法 of 95 while on another).
        rec.playSolution(keysOfLurd("rR"), level, 95);
        f.clock.runOut();
        EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第95关");
        EXPECT_EQ(game.board(), boardFromText(AFTER_TWO));
        EXPECT_EQ(f.clock.starts, (std::vector<int>{PLAYBACK_STEP_MS, PLAYBACK_STEP_MS}));
        EXPECT_EQ(game.mode(), GameMode::playbackOnShow);
        EXPECT_EQ(game.state().recordedKeys, held.recordedKeys);
        EXPECT_EQ(game.state().recordedStartMap, held.recordedStartMap);
        if (c.recordingPlayedOverIt) {
            rec.playRecording();
            f.clock.runOut();
        }
        rec.returnToGame();
        EXPECT_EQ(f.view.caption, Game::captionText(game.state().currentLevel, true));
        EXPECT_EQ(game.board(), before);
        EXPECT_EQ(game.state().stepCount, held.stepCount);
        EXPECT_EQ(game.mode(), c.after);
    }
}

// Between a first playback and a second one: the board 返回游戏 brings back
// is the game's own, never one that a level load has since replaced.
TEST_F(RecordingTest, returnToGameAfterALevelLoadBringsBackTheBoardOfTheLoadedLevel) {
    const Picture LEVEL_EIGHT = {"#######", "#@-$-.#", "#-----#", "#######"};
    writeFile("other.rec", encodeRecordingFile(encodeLevelMap(boardFromText(ROOM)), Keys{KEY_DOWN}));
    struct Case {
        const char* name;
        std::function<void()> between;  // run while the first playback's end is on show
        bool backToTheFirstBoard;       // else back to the board of the second playback's start
    };
    const std::vector<Case> cases = {
        {"a restart, then a new recording",
         [&] {
             game.restartLevel();
             rec.startRecording();
             keys({KEY_DOWN});
             rec.stopRecording();
             keys({KEY_RIGHT});
         },
         false},
        {"another level chosen, then a file opened",
         [&] {
             game.chooseLevel(8);
             f.dialogs.files.push_back(path("other.rec"));
             rec.openRecording();
             keys({KEY_DOWN, KEY_RIGHT});
         },
         false},
        {"a recording started from the show", [&] {
             rec.startRecording();
             keys({KEY_UP});
             rec.stopRecording();
         },
         true},
        {"a file opened from the show", [&] {
             f.dialogs.files.push_back(path("other.rec"));
             rec.openRecording();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.levels.records.clear();
        storeLevel(7, ROOM);
        storeLevel(8, LEVEL_EIGHT);
        const GameState& s = game.state();
        ASSERT_EQ(game.loadLevel(7), 1);
        rec.startRecording();
        keys({KEY_RIGHT, KEY_RIGHT, KEY_DOWN});
        rec.stopRecording();
        keys({KEY_LEFT});
        ASSERT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
        rec.playRecording();
        f.clock.runOut();
        ASSERT_EQ(s.mode, GameMode::playbackOnShow);

        c.between();
        const Board beforeSecond = game.board();
        const auto manBeforeSecond = manCell(s);
        const int boxesBeforeSecond = s.position.boxesOffGoal();
        const int stepsBeforeSecond = s.stepCount;
        ASSERT_FALSE(s.recordedKeys.empty());
        rec.playRecording();
        f.clock.runOut();
        ASSERT_EQ(s.mode, GameMode::playbackOnShow);
        rec.returnToGame();

        if (c.backToTheFirstBoard) {
            EXPECT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
            EXPECT_EQ(manCell(s), std::make_pair(3, 3));
            EXPECT_EQ(s.stepCount, 4);
        } else {
            EXPECT_NE(beforeSecond, boardFromText(BEFORE_PLAYBACK));  // the case tells the two apart
            EXPECT_EQ(game.board(), beforeSecond);
            EXPECT_EQ(manCell(s), manBeforeSecond);
            EXPECT_EQ(s.position.boxesOffGoal(), boxesBeforeSecond);
            EXPECT_EQ(s.stepCount, stepsBeforeSecond);
        }
        EXPECT_TRUE(s.savedGameMap.empty());
    }
}

TEST_F(RecordingTest, undoWhileRecordingDropsTheLastKey) {
    play(ROOM);
    rec.startRecording();
    keys({KEY_RIGHT, KEY_UP, KEY_RIGHT});  // the up step is refused by the wall
    game.undoLastMove();                    // takes back the push
    game.undoLastMove();                    // drops the refused step's record
    rec.stopRecording();
    EXPECT_EQ(game.state().recordedKeys, Keys{KEY_RIGHT});
    rec.playRecording();
    f.clock.runOut();
    EXPECT_EQ(f.clock.starts.size(), 1u);
    EXPECT_EQ(game.board(), boardFromText(AFTER_ONE));
}

TEST_F(RecordingTest, refusedStepsAreRecordedAndReplayedAsRefusals) {
    play(ROOM);
    rec.startRecording();
    keys({KEY_UP, KEY_LEFT, KEY_RIGHT});  // two walls, then a walk
    rec.stopRecording();
    EXPECT_EQ(game.state().recordedKeys, (Keys{KEY_UP, KEY_LEFT, KEY_RIGHT}));
    const int blockedBefore = soundsOf(SoundSlot::blockedSound);
    const int stepsBefore = game.state().stepCount;

    rec.playRecording();
    f.clock.runOut();

    EXPECT_EQ(soundsOf(SoundSlot::blockedSound) - blockedBefore, 2);
    EXPECT_EQ(game.state().stepCount - stepsBefore, 1);
    EXPECT_EQ(f.clock.starts.size(), 3u);
    EXPECT_EQ(game.board(), boardFromText(AFTER_ONE));
}

TEST_F(RecordingTest, aRecordingMadeWithTheMouseReplaysStepByStep) {
    play({"########",
          "#@--####",
          "##-#####",
          "#-$-.--#",
          "#------#",
          "########"});
    ClickNavigator nav(game, driver);
    rec.startRecording();
    nav.clickToMove(3, 3);      // the floor at (3, 3): right, down
    f.clock.runOut();
    nav.clickToPushLine(3, 5);  // in line, no box beside him: nothing
    nav.clickToPushLine(5, 3);  // one push down
    rec.stopRecording();
    const Board recordedEnd = game.board();
    ASSERT_EQ(game.state().recordedKeys, (Keys{KEY_RIGHT, KEY_DOWN, KEY_DOWN}));
    f.clock.starts.clear();

    std::vector<Board> seen;
    f.clock.duringWait = [&](int) { seen.push_back(game.board()); };
    rec.playRecording();
    f.clock.runOut();

    EXPECT_EQ(f.clock.starts, (std::vector<int>{200, 200, 200}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].cellAt(2, 3), CELL_MAN_RIGHT);
    EXPECT_EQ(seen[1].cellAt(3, 3), CELL_MAN_DOWN);
    EXPECT_EQ(seen[2], recordedEnd);
}

TEST_F(RecordingTest, aManWhoHasTurnedOrStandsOnAGoalPlaysBackFromExactlyThere) {
    play({"######", "#-L--#", "######"});
    rec.startRecording();
    keys({KEY_RIGHT});
    rec.stopRecording();
    keys({KEY_RIGHT});
    rec.playRecording();
    f.clock.runOut();
    EXPECT_EQ(game.board(), boardFromText({"######", "#-.r-#", "######"}));
    // The start was drawn with the man on his goal facing left.
    bool drawnOnGoal = false;
    for (const auto& d : f.view.draws) drawnOnGoal |= (d.row == 2 && d.col == 3 && d.code == CELL_MAN_ON_GOAL_LEFT);
    EXPECT_TRUE(drawnOnGoal);
}

// ---- the board changing, quitting and strange start boards ---------------------

// The driver stopped (as quitting stops it), or 停止播放 (or Esc) chosen
// while the playback waits between two steps: it ends at once after the
// step on show, as a finished playback ends.
TEST_F(RecordingTest, aPlaybackEndedEarlyStopsAfterTheStepOnShowWithTheStateConsistent) {
    struct Case {
        const char* how;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"the driver stopped", [&] { driver.stop(); }},
        {"stopping", [&] { rec.stopPlayback(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        f.clock.starts.clear();
        recordThreeMovesAndStepAside();
        const int stepsBefore = game.state().stepCount;
        const GameState& s = game.state();
        f.clock.duringWait = [&](int index) {
            if (index != 0) return;
            c.end();
            EXPECT_EQ(s.mode, GameMode::playbackOnShow);  // at once, not at the next tick
        };
        rec.playRecording();
        f.clock.runOut();
        EXPECT_EQ(f.clock.starts.size(), 1u);
        EXPECT_EQ(game.board(), boardFromText(AFTER_ONE));
        EXPECT_FALSE(driver.running());
        EXPECT_FALSE(s.moveSoundLooping);
        EXPECT_EQ(s.mode, GameMode::playbackOnShow);
        EXPECT_EQ(f.view.status->mode, GameMode::playbackOnShow);
        EXPECT_EQ(f.view.animationInterval, 500);
        f.clock.duringWait = nullptr;
        rec.returnToGame();
        EXPECT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
        EXPECT_EQ(s.stepCount, stepsBefore);
    }
}

// ---- steering a playback ----------------------------------------------------------

// Where the man and the boxes stand, whichever way the man faces.
Position shown(const GameState& s) { return s.position; }
Position shown(const Picture& picture) { return readBoard(boardFromText(picture), /*anyManCode=*/true).position; }

TEST_F(RecordingTest, aPausedPlaybackStepsBothWaysAndJumpsToEitherEndWithItsCounts) {
    const Picture START = {"########", "#@-$-.-#", "#------#", "########"};
    recordThreeMovesAndStepAside();  // right, right (a push), down
    const GameState& s = game.state();
    const int stepsBefore = s.stepCount, pushesBefore = s.pushCount;
    rec.playRecording();
    rec.pauseOrGoOn();
    f.clock.runOut();  // paused: no step falls due
    EXPECT_EQ(rec.progress(), (PlaybackProgress{1, 3, DEFAULT_PLAYBACK_PACE, true}));
    EXPECT_EQ(f.view.status->mode, GameMode::playbackRunning);
    struct Case {
        const char* what;
        std::function<void()> command;
        const Picture& board;
        std::size_t step;
        int steps, pushes;  // on from the game's counts
    };
    const Case cases[] = {
        {"forward", [&] { rec.stepForward(); }, AFTER_TWO, 2, 2, 1},
        {"back", [&] { rec.stepBack(); }, AFTER_ONE, 1, 1, 0},
        {"back to the start", [&] { rec.stepBack(); }, START, 0, 0, 0},
        {"back past the start", [&] { rec.stepBack(); }, START, 0, 0, 0},
        {"to the end", [&] { rec.jumpToEnd(); }, AFTER_THREE, 3, 3, 1},
        {"forward past the end", [&] { rec.stepForward(); }, AFTER_THREE, 3, 3, 1},
        {"to the start", [&] { rec.jumpToStart(); }, START, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.command();
        f.clock.runOut();
        EXPECT_EQ(shown(s), shown(c.board));
        EXPECT_EQ(rec.progress(), (PlaybackProgress{c.step, 3, DEFAULT_PLAYBACK_PACE, true}));
        EXPECT_EQ(s.stepCount, stepsBefore + c.steps);
        EXPECT_EQ(s.pushCount, pushesBefore + c.pushes);
        EXPECT_EQ(f.view.stepsText, Game::stepsText(s.stepCount));
        EXPECT_FALSE(s.moveSoundLooping);  // steps made by hand are not heard
        EXPECT_EQ(s.mode, GameMode::playbackRunning);
    }
    // Going on from the start plays every step again, then ends as ever.
    rec.pauseOrGoOn();
    f.clock.runOut();
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
    EXPECT_EQ(s.mode, GameMode::playbackOnShow);
    EXPECT_EQ(s.stepCount, stepsBefore + 3);
    rec.returnToGame();
    EXPECT_EQ(game.board(), boardFromText(BEFORE_PLAYBACK));
    EXPECT_EQ(s.stepCount, stepsBefore);
    EXPECT_EQ(s.pushCount, pushesBefore);
}

// Each pace change counts the next step's time from the moment of the
// change; the playback's own grid of times holds from there on.
TEST_F(RecordingTest, thePaceChangesTheWaitFromNowAndStopsAtTheFastestAndSlowest) {
    struct Case {
        const char* keys;  // + faster, - slower
        int wait;
        const char* text;
    };
    const Case cases[] = {
        {"", 200, "第1步/共3步 1x"},     {"+", 100, "第1步/共3步 2x"},   {"++", 50, "第1步/共3步 4x"},
        {"+++", 25, "第1步/共3步 8x"},   {"++++", 0, "第1步/共3步 instant"}, {"++++++", 0, "第1步/共3步 instant"},
        {"-", 400, "第1步/共3步 0.5x"}, {"---", 800, "第1步/共3步 0.25x"}, {"++-", 100, "第1步/共3步 2x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        recordThreeMovesAndStepAside();
        f.clock.now = 1000;
        rec.playRecording();  // a new playback starts at 1x
        f.clock.now = 1030;
        for (const char* k = c.keys; *k; ++k) *k == '+' ? rec.faster() : rec.slower();
        EXPECT_EQ(f.clock.starts.back(), c.wait);
        EXPECT_EQ(RecordingController::progressText(rec.progress()), c.text);
        f.clock.starts.clear();
        f.clock.runOut();
        // The two steps left, then the end, each a step apart.
        EXPECT_EQ(f.clock.starts, (std::vector<int>{c.wait, c.wait}));
        // A change of pace counts from its moment; with none the grid is the start's.
        EXPECT_EQ(f.clock.now, *c.keys ? 1030 + 3 * c.wait : 1000 + 3 * c.wait);
        EXPECT_EQ(game.state().mode, GameMode::playbackOnShow);
        rec.returnToGame();
    }
    // A paused playback goes on one whole step after the player says so.
    recordThreeMovesAndStepAside();
    rec.playRecording();
    rec.pauseOrGoOn();
    rec.faster();
    EXPECT_FALSE(f.clock.waiting());
    f.clock.now += 5000;
    rec.pauseOrGoOn();
    EXPECT_EQ(f.clock.starts.back(), 100);
    EXPECT_EQ(RecordingController::progressText(rec.progress()), "第1步/共3步 2x");
}

TEST_F(RecordingTest, steeringDoesNothingWithoutARunningPlayback) {
    recordThreeMovesAndStepAside();
    const GameState& s = game.state();
    const GameState before = s;
    for (auto command : {&RecordingController::pauseOrGoOn, &RecordingController::stepBack,
                         &RecordingController::stepForward, &RecordingController::jumpToStart,
                         &RecordingController::jumpToEnd, &RecordingController::faster, &RecordingController::slower})
        (rec.*command)();
    EXPECT_EQ(s.position, before.position);
    EXPECT_EQ(s.manLook, before.manLook);
    EXPECT_EQ(s.mode, GameMode::recordingHeld);
    EXPECT_FALSE(driver.running());
    // Nor once the playback has ended: its end stays on show.
    rec.playRecording();
    f.clock.runOut();
    rec.stepBack();
    rec.jumpToStart();
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
    EXPECT_EQ(s.mode, GameMode::playbackOnShow);
}

TEST_F(RecordingTest, aPlaybackChosenDuringAWalkEndsTheWalk) {
    recordThreeMovesAndStepAside();  // the man at (3, 3), free floor to his right
    ClickNavigator nav(game, driver);
    f.clock.duringWait = [&](int index) {
        if (index == 0) rec.playRecording();  // waits 1..3 are the playback's
        if (index == 4) rec.returnToGame();   // a later wait of the walk, if it went on
    };
    nav.clickToMove(3, 7);  // four steps right
    f.clock.runOut();

    EXPECT_EQ(f.clock.starts.size(), 4u);  // one walk step, three playback steps
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
    EXPECT_FALSE(driver.running());
    rec.returnToGame();
    // The board as it was when the playback began: one step of the walk made.
    EXPECT_EQ(game.board(), boardFromText({"########", "#---$.-#", "#--r---#", "########"}));
}

TEST_F(RecordingTest, aStartBoardWithCodesTheGameNeverWritesIsRestoredAsRead) {
    Board start = boardFromText(ROOM);
    start.setCell(3, 7, 300);
    start.setCell(1, 1, -5);
    writeFile("odd.rec", encodeRecordingFile(encodeLevelMap(start), Keys{KEY_RIGHT}));
    f.dialogs.files.push_back(path("odd.rec"));
    play(ROOM);
    rec.openRecording();
    ASSERT_TRUE(f.dialogs.messages.empty());

    rec.playRecording();
    f.clock.runOut();

    Board expected = boardFromText(AFTER_ONE);
    expected.setCell(3, 7, 300);
    expected.setCell(1, 1, -5);
    EXPECT_EQ(game.board(), expected);
    bool drawn300 = false;
    for (const auto& d : f.view.draws) drawn300 |= (d.row == 3 && d.col == 7 && d.code == 300);
    EXPECT_TRUE(drawn300);
}

TEST_F(RecordingTest, aStartBoardWithNoManPlaysBackWithEveryStepRefused) {
    const Picture noMan = {"#####", "#-$.#", "#####"};
    writeFile("noman.rec", encodeRecordingFile(encodeLevelMap(boardFromText(noMan)), Keys{KEY_RIGHT, KEY_DOWN}));
    f.dialogs.files.push_back(path("noman.rec"));
    play(ROOM);
    rec.openRecording();
    const int blockedBefore = soundsOf(SoundSlot::blockedSound);

    rec.playRecording();
    f.clock.runOut();

    EXPECT_EQ(game.board(), boardFromText(noMan));
    EXPECT_EQ(soundsOf(SoundSlot::blockedSound) - blockedBefore, 2);
    EXPECT_EQ(f.clock.starts.size(), 2u);
    EXPECT_TRUE(f.dialogs.messages.empty());  // nothing was completed either
    rec.returnToGame();
    EXPECT_EQ(game.board(), boardFromText(ROOM));
}

// ---- files -----------------------------------------------------------------------

TEST_F(RecordingTest, savingThenOpeningGivesTheSamePlayback) {
    recordThreeMovesAndStepAside();
    const Bytes startMap = game.state().recordedStartMap;
    f.dialogs.files.push_back(path("game.REC"));
    rec.saveRecording();

    ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
    const auto& save = f.dialogs.fileRequests[0];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, "保存游戏录像");
    EXPECT_EQ(save.filter, "Tarrik录像文件（*.rec）|*.rec");
    EXPECT_EQ(save.defaultExtension, ".REC");
    EXPECT_EQ(save.initialDir, scratch.path());
    EXPECT_TRUE(f.dialogs.messages.empty());
    const auto written = readWholeFile(path("game.REC"), MAX_RECORDING_FILE_BYTES);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->size(), 910u + 3 * 4);
    EXPECT_EQ(*written, encodeRecordingFile(startMap, Keys{KEY_RIGHT, KEY_RIGHT, KEY_DOWN}));

    // Another recording replaces the held one; opening the file brings it back.
    rec.startRecording();
    keys({KEY_UP});
    rec.stopRecording();
    f.dialogs.files.push_back(path("game.REC"));
    f.view.status.reset();
    rec.openRecording();

    ASSERT_EQ(f.dialogs.fileRequests.size(), 2u);
    const auto& open = f.dialogs.fileRequests[1];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, "打开游戏录像");
    EXPECT_EQ(open.filter, "Tarrik录像文件（*.rec）|*.rec");
    EXPECT_EQ(open.initialDir, scratch.path());
    EXPECT_EQ(game.state().recordedKeys, (Keys{KEY_RIGHT, KEY_RIGHT, KEY_DOWN}));
    EXPECT_EQ(game.state().recordedStartMap, startMap);
    EXPECT_EQ(f.view.status->mode, GameMode::recordingHeld);  // it can be played and saved
    rec.playRecording();
    f.clock.runOut();
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
}

TEST_F(RecordingTest, aFileThatIsNoRecordingIsRefusedAndTheHeldOneStaysPlayable) {
    Bytes good = encodeRecordingFile(encodeLevelMap(boardFromText(ROOM)), Keys{KEY_DOWN});
    Bytes lowerCase = good;
    lowerCase[0] = 'z';
    Bytes oversized = good;
    oversized.resize(MAX_RECORDING_FILE_BYTES + 4, 0x27);
    writeFile("text.rec", Bytes{'h', 'e', 'l', 'l', 'o'});
    writeFile("short.rec", Bytes(good.begin(), good.begin() + 909));
    writeFile("lower.rec", lowerCase);
    writeFile("huge.rec", oversized);
    writeFile("empty.rec", {});
    std::filesystem::create_directories(scratch.file("folder.rec"));
    const std::vector<std::string> files = {"text.rec", "short.rec", "lower.rec", "huge.rec",
                                            "empty.rec", "folder.rec", "missing.rec"};

    recordThreeMovesAndStepAside();
    const Keys heldKeys = game.state().recordedKeys;
    const Bytes heldMap = game.state().recordedStartMap;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        f.dialogs.messages.clear();
        f.dialogs.files.push_back(path(name));
        f.view.status.reset();
        rec.openRecording();
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        EXPECT_EQ(f.dialogs.messages[0].text, "选定的文件不是Tarrik的录像文件");
        EXPECT_EQ(f.dialogs.messages[0].title, "错误");
        EXPECT_EQ(game.state().recordedKeys, heldKeys);
        EXPECT_EQ(game.state().recordedStartMap, heldMap);
        EXPECT_FALSE(f.view.status);  // nothing changed to tell
    }
    rec.playRecording();
    f.clock.runOut();
    EXPECT_EQ(game.board(), boardFromText(AFTER_THREE));
}

TEST_F(RecordingTest, aCancelledDialogChangesNothing) {
    recordThreeMovesAndStepAside();
    f.view.status.reset();
    rec.saveRecording();
    rec.openRecording();
    EXPECT_EQ(f.dialogs.fileRequests.size(), 2u);
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(game.state().recordedKeys, (Keys{KEY_RIGHT, KEY_RIGHT, KEY_DOWN}));
    EXPECT_FALSE(f.view.status);  // nothing changed to tell
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(RecordingTest, aRecordingThatCannotBeWrittenIsReported) {
    recordThreeMovesAndStepAside();
    f.dialogs.files.push_back(path("no-such-folder/game.REC"));
    rec.saveRecording();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "录像文件保存失败!");
    EXPECT_EQ(f.dialogs.messages[0].title, "错误");
    EXPECT_FALSE(std::filesystem::exists(scratch.file("no-such-folder")));
    EXPECT_EQ(f.view.animationInterval, 500);
}

// ---- menus and the clock -----------------------------------------------------------

// What each command tells the view, in the order a player meets them. The
// window's table turns each status into the states of its commands.
TEST_F(RecordingTest, eachCommandTellsTheViewTheModeItLeavesTheGameIn) {
    std::map<std::string, std::optional<GameStatus>> told;
    f.levels.records.emplace_back(7, encodeLevelMap(boardFromText(ROOM)));
    auto run = [&](const std::string& command, const std::function<void()>& act) {
        f.view.status.reset();
        act();
        told[command] = f.view.status;
    };
    run("levelLoad", [&] { ASSERT_EQ(game.loadLevel(7), 1); });
    run("start", [&] { rec.startRecording(); });
    keys({KEY_RIGHT});
    run("stop", [&] { rec.stopRecording(); });
    f.view.onClear = [&] { told["playing"] = f.view.status; };
    run("playbackEnd", [&] {
        rec.playRecording();
        f.clock.runOut();
    });
    f.view.onClear = nullptr;
    run("returnToGame", [&] { rec.returnToGame(); });

    const std::map<std::string, std::optional<GameStatus>> expected = {
        {"levelLoad", GameStatus{GameMode::idle, false, true}},
        {"start", GameStatus{GameMode::recording, false, true}},
        {"stop", GameStatus{GameMode::recordingHeld, true, true}},
        {"playing", GameStatus{GameMode::playbackRunning, true, true}},
        {"playbackEnd", GameStatus{GameMode::playbackOnShow, true, true}},
        {"returnToGame", GameStatus{GameMode::recordingHeld, true, true}},
    };
    EXPECT_EQ(told, expected);
}

TEST_F(RecordingTest, theEndOfAPlaybackOffersNoUndoWhenTheHistoryIsEmpty) {
    play(ROOM);
    rec.startRecording();
    keys({KEY_RIGHT});
    game.undoLastMove();  // history and recording empty again
    keys({KEY_DOWN});
    rec.stopRecording();
    game.undoLastMove();  // the history is empty, the recording keeps its key
    ASSERT_TRUE(game.state().undoHistory.empty());
    rec.playRecording();
    f.clock.runOut();
    EXPECT_EQ(f.view.status, (GameStatus{GameMode::playbackOnShow, false, true}));
}

TEST_F(RecordingTest, everyCommandStopsTheClockFirstAndRestartsItLast) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> command;
    };
    writeFile("good.rec", encodeRecordingFile(encodeLevelMap(boardFromText(ROOM)), Keys{KEY_RIGHT}));
    writeFile("bad.rec", Bytes(920, 0));
    const std::vector<Case> cases = {
        {"start", [] {}, [&] { rec.startRecording(); }},
        {"stop", [&] { rec.startRecording(); }, [&] { rec.stopRecording(); }},
        {"save cancelled", [] {}, [&] { rec.saveRecording(); }},
        {"save", [&] { f.dialogs.files.push_back(path("out.rec")); }, [&] { rec.saveRecording(); }},
        {"save failing", [&] { f.dialogs.files.push_back(path("none/out.rec")); }, [&] { rec.saveRecording(); }},
        {"open cancelled", [] {}, [&] { rec.openRecording(); }},
        {"open", [&] { f.dialogs.files.push_back(path("good.rec")); }, [&] { rec.openRecording(); }},
        {"open refused", [&] { f.dialogs.files.push_back(path("bad.rec")); }, [&] { rec.openRecording(); }},
        {"play", [] {}, [&] {
             rec.playRecording();
             f.clock.runOut();
         }},
        {"playback end", [] {}, [&] { rec.stopPlayback(); }},
        {"return to game", [] {}, [&] { rec.returnToGame(); }},
    };
    play(ROOM);
    rec.startRecording();
    keys({KEY_RIGHT});
    rec.stopRecording();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        f.view.intervals.clear();
        c.command();
        ASSERT_GE(f.view.intervals.size(), 2u);
        EXPECT_EQ(f.view.intervals.front(), 0);
        EXPECT_EQ(f.view.intervals.back(), 500);
    }
}

}  // namespace
}  // namespace tarrik

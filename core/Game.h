#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/GameView.h"
#include "core/LevelStore.h"
#include "core/ScoreBook.h"
#include "platform/Services.h"

namespace tarrik {

namespace testing {
struct GameAccess;
}

struct GameServices {
    GameView& view;
    SoundPlayer& sound;
    Dialogs& dialogs;
    LevelStore& levels;
    ScoreBook& scores;
};

// What one step did: whether its key was an arrow key taken in, whether the
// man moved, and whether the level stands solved after it. A solved level is
// only reported: its flow (completeLevel) is the caller's to run, once
// whatever else was under way has stopped.
struct StepReport {
    bool taken = false;
    bool moved = false;
    bool levelSolved = false;
};

// The game core: moves and pushes played on the Position, undo and
// restart, level loading and the level-solved flow, the man's look and his
// animation, and the mode the game is in. Every move, whatever its source
// (keys, mouse walks, playback), is one takeStep; every change of the state
// goes through a method here, and the view hears once of each command that
// changed what it shows (gameChanged) and reads the snapshot. What takes
// time (walks, playbacks) is stepped by MoveDriver, never waited for here.
class Game {
public:
    explicit Game(GameServices services) : s_(services) {}

    const GameState& state() const { return st_; }
    // The board in play as cell codes: the position with the man's look and
    // the codes of its walls, as it is drawn and stored.
    Board board() const;
    GameMode mode() const { return st_.mode; }
    bool canUndo() const { return !st_.undoHistory.empty(); }
    bool canRedo() const { return st_.undoHistory.canRedo(); }
    GameStatus status() const { return {st_.mode, canUndo(), st_.soundOn, canRedo()}; }
    GameView& view() { return s_.view; }
    SoundPlayer& sound() { return s_.sound; }
    Dialogs& dialogs() { return s_.dialogs; }
    // All the window shows of the game now; see GameView.
    GameSnapshot snapshot() const;
    // The window's caption, for the view to show.
    void setCaption(const std::string& text);
    // Hears of every change of the state (not of the man's animation),
    // after the view.
    void setChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }
    // Hears, before the change is told, that the board was replaced: a level
    // loaded, a playback put on show or taken off.
    void setBoardReplacedListener(std::function<void()> listener) { boardReplaced_ = std::move(listener); }

    // Key-down: returns 0 when an arrow key (37..40) was taken in, 1 for any
    // other key and whenever the key was ignored. A step that solves the
    // level runs the level-solved flow.
    // Every new step taken in empties the redo list.
    std::int32_t applyArrowKey(std::int32_t keyCode);
    // The same step, reporting a solved level instead of completing it.
    StepReport playKey(std::int32_t keyCode) { return takeStep(keyCode, true); }
    // Takes back the last step; a step taken back (not a refused one) goes
    // on the redo list.
    void undoLastMove();
    // Makes the step undone last again, exactly as its key would, so that
    // undo and redo in turn leave the board, the counters and the history
    // as they were. Does nothing with an empty redo list.
    void redoMove();
    // The level from its start; the attempt's moves stay to be redone,
    // unless the level's map changed since it was loaded.
    void restartLevel();
    // Takes back the moves after the last push and the push itself, one
    // undo each, so the counts fall as that many undos leave them; with no
    // push among the moves, all of them.
    void undoToLastPush();
    // Brings level `level` onto the board: 1 on success, 0 when not. The
    // man is taken off first, so after a failed load no man is placed.
    // Callers redraw the board after.
    int loadLevel(std::int32_t level);
    // The level-solved flow: score, message, next level.
    void completeLevel();
    // Selects level `level` as the level selection dialog hands it back.
    void chooseLevel(std::int32_t level);
    // No level could be brought up at start-up: the first level the editor
    // adds then becomes level 1.
    void forgetLevel() { st_.currentLevel = 0; }

    // Every square drawn again, whether its code changed or not: the
    // pictures may have.
    void redrawBoard();
    // A tick of the animation timer.
    void animateMan();
    // Key-up; the move sound ends 200 ms after an arrow key is released.
    void keyReleased(std::int32_t keyCode);
    // The end of the move sound's delay.
    void moveSoundTimerTick();
    // Left button on the window outside its controls.
    void windowClicked();
    void toggleSound();
    void setSoundOn(bool on);
    void setSounds(const SoundSlots& sounds) { st_.sounds = sounds; }

    // ---- keys fed by a mouse walk or a playback ----
    // One step of a walk or playback: while they feed keys the looping move
    // sound is not started afresh. A solved level is reported, as by playKey.
    // `by`: the assistant's steps are told apart, so that a level it solved
    // can be shown apart from one the player solved on his own.
    StepReport feedKey(std::int32_t keyCode, StepBy by = StepBy::player);
    // The end of a walk or playback: the sound stops, and the next step
    // starts the move sound again.
    void endFedKeys();
    // Every left click on the board lets the next step start the move sound afresh.
    void restartMoveSoundOnNextStep() { st_.moveSoundLooping = false; }

    // ---- recording and playback ----
    // A new recording starts from the board as it stands.
    void beginRecording();
    // The recording ends; its keys and start board stay to be played or saved.
    void endRecording();
    // A recording read from a file replaces the held one and can be played.
    void holdRecording(std::vector<std::int32_t> keys, Bytes startMap);
    // Whether the held recording has keys and a start board to play from.
    bool canPlayRecording() const;
    // Puts the held recording's start board on show, after saving the game's
    // board and step count unless a playback's end is on show (that saved
    // board is the one to return to). Precondition: canPlayRecording().
    // The caption names the level loaded: a recording carries no level number.
    void beginPlayback() { beginPlayback(st_.recordedStartMap, GameMode::recordingHeld, st_.currentLevel); }
    // The same for another start board (a level's, for its best solution),
    // with the caption naming `shownLevel`; returnToGame then goes back to
    // `modeAfterShow`. Precondition: `startMap` is LEVEL_MAP_BYTES long.
    void beginPlayback(const Bytes& startMap, GameMode modeAfterShow, int shownLevel);
    // The playback ends; its last board stays on show until returnToGame.
    void endPlayback();
    // Takes back the last step of the playback under way, silently; false
    // at its start or with no playback running.
    bool takeBackPlaybackStep();
    // Brings back the board and step count saved when the first playback
    // started; with none saved the board stays as it is. The game goes back
    // to holding its recording, or to the mode it had before a solution was
    // shown from it.
    void returnToGame();
    // Puts a board in level-map form in play, recognising every man code:
    // its Position, the man's look his code says and the codes of its walls.
    // Returns false and changes nothing when `map` is not LEVEL_MAP_BYTES long.
    bool restoreBoard(std::span<const std::uint8_t> map);

    // Plays a sound slot if sound is switched on.
    void playSound(SoundSlot slot, bool looping = false);

    static std::string positionText(int row, int col);
    static std::string stepsText(int steps);
    static std::string pushesText(int pushes);
    static std::string captionText(int level, bool withDi);
    // The level a caption made by captionText names; 0 for any other text.
    static int captionLevel(const std::string& caption);
    // After the level-solved message, when a result could not be written;
    // the files that refused it follow, one a line.
    static constexpr const char* NOT_KEPT_TEXT = "这次的成绩没有保存下来，无法写入:";
    static constexpr const char* NOT_KEPT_TITLE = "成绩没有保存";

private:
    friend struct testing::GameAccess;

    StepReport takeStep(std::int32_t keyCode, bool newStep);
    void putOnBoard(CodedBoard board);
    // Takes the man off the position, leaving his picture in the scenery.
    void takeManOff();
    // Takes `move` back on the position, the man facing down again; false
    // when the position shows no such move.
    bool takeBack(const Move& move);
    void boardReplaced() {
        if (boardReplaced_) boardReplaced_();
    }
    void resetCounters();
    void resetAttempt();
    void dropRedo() { st_.undoHistory.dropRedo(); }
    // Whatever a command changes is told once, when the outermost command
    // under way ends: a step redraws once, however many parts of the state
    // it touched.
    class Batch {
    public:
        explicit Batch(Game& game);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Game& game_;
    };
    // Something the view shows changed; changed() also tells the listener.
    void shown();
    void changed();
    // Tells the view, and the listener, what changed since they last heard.
    void tell();

    GameServices s_;
    GameState st_;
    bool storeWriteFailureTold_ = false;
    StepBy stepBy_ = StepBy::player;  // who makes the step being taken
    std::function<void()> changeListener_;
    std::function<void()> boardReplaced_;
    int batchDepth_ = 0;
    bool viewToTell_ = false;
    bool listenerToTell_ = false;
    unsigned repaints_ = 0;
    unsigned clears_ = 0;
};

}  // namespace tarrik

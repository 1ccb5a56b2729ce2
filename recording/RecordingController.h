#pragma once

// The commands of the recording menu: record a game, save and open
// recordings, play one back and return to the game it interrupted.
//
// Recording itself costs nothing here: applyArrowKey appends every key it
// takes in to state().recordedKeys while the game is recording. A recording
// is the pair (recordedStartMap, recordedKeys); a playback rebuilds the board
// from the start map and feeds the keys back through applyArrowKey.

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "core/Game.h"
#include "core/MoveDriver.h"

namespace tarrik {

inline constexpr const char* RECORDING_SAVE_TITLE = "保存游戏录像";
inline constexpr const char* RECORDING_OPEN_TITLE = "打开游戏录像";
inline constexpr const char* RECORDING_FILE_FILTER = "Tarrik录像文件（*.rec）|*.rec";
inline constexpr const char* RECORDING_DEFAULT_EXTENSION = ".REC";
inline constexpr const char* RECORDING_FOREIGN_FILE_TEXT = "选定的文件不是Tarrik的录像文件";
inline constexpr const char* RECORDING_SAVE_FAILED_TEXT = "录像文件保存失败!";
inline constexpr const char* RECORDING_ERROR_TITLE = "错误";

inline constexpr int PLAYBACK_STEP_MS = 200;

// The paces a playback can be steered to, as how many times its own pace
// (PLAYBACK_STEP_MS, or 演示速度's for a best solution) in percent; 0:
// every step as soon as the one before is made.
struct PlaybackPace {
    int percent;
    const char* text;
};
inline constexpr std::array<PlaybackPace, 7> PLAYBACK_PACES{
    {{25, "0.25x"}, {50, "0.5x"}, {100, "1x"}, {200, "2x"}, {400, "4x"}, {800, "8x"}, {0, "instant"}}};
inline constexpr std::size_t DEFAULT_PLAYBACK_PACE = 2;  // 1x

// Where the playback under way stands, for the status bar.
struct PlaybackProgress {
    std::size_t step = 0;  // the steps made so far
    std::size_t steps = 0;
    std::size_t pace = DEFAULT_PLAYBACK_PACE;  // in PLAYBACK_PACES
    bool paused = false;
    bool operator==(const PlaybackProgress&) const = default;
};

class RecordingController {
public:
    // Both must outlive the controller; the playbacks run on `driver`. The
    // file dialogs open in `fileDir`.
    RecordingController(Game& game, MoveDriver& driver, std::string fileDir)
        : game_(game), driver_(driver), fileDir_(std::move(fileDir)) {}

    // Starts a new recording from the board as it stands.
    void startRecording();
    // Ends the recording; the keys and start board stay for playing and saving.
    void stopRecording();
    // Asks for a file name and writes the held recording there; a file that
    // cannot be written is reported and nothing else changes.
    void saveRecording();
    // Asks for a file and makes the recording in it the held one. A file that
    // is no recording (or too large to be one) is reported and the recording
    // held before stays as it was.
    void openRecording();
    // What openRecording does once a file was chosen (a file dropped on the window).
    void openRecordingFile(const std::string& path);
    // Replays the held recording one key every 200 ms, the first at once,
    // with the window taking no input but what stops the playback; its end
    // stays on show, from 200 ms after the last key, until returnToGame.
    // Does nothing at all when there are no keys to play.
    void playRecording();
    // Plays `keys` from the board `startMap` (a level's, in level-map form)
    // the way a recording is played, one key every solutionStepMs(); the
    // held recording stays as it was.
    // Does nothing when there are no keys, the map is not a level map, or
    // a recording is being made or played. The caption names `level`, the
    // level on show, until the return to the game.
    void playSolution(const std::vector<std::int32_t>& keys, const Bytes& startMap, int level);
    // The end of every playback: the board keeps showing where it ended.
    // While a playback runs, it ends that playback at once, after the step
    // on show.
    void stopPlayback();
    // Brings back the game board and step count saved when the first
    // playback started.
    void returnToGame();
    // The pace of a best solution shown (a recording keeps PLAYBACK_STEP_MS).
    int solutionStepMs() const { return solutionStepMs_; }
    void setSolutionStepMs(int milliseconds) { solutionStepMs_ = milliseconds; }

    // ---- steering the playback under way; each does nothing without one ----
    // Space: pause, or go on from the step on show.
    void pauseOrGoOn();
    // Right / Left: pause, then one step forward or back.
    void stepForward();
    void stepBack();
    // Home / End: every step taken back, or every step made; a running
    // playback goes on from there (from the end, it ends one step later).
    void jumpToStart();
    void jumpToEnd();
    // + / -: the next pace of PLAYBACK_PACES, or the one before; every
    // playback starts at 1x.
    void faster();
    void slower();
    bool steering() const { return game_.mode() == GameMode::playbackRunning && driver_.running(); }
    PlaybackProgress progress() const;
    // Hears of every change of progress() that no step of the game tells:
    // a pause, a pace.
    void setProgressListener(std::function<void()> listener) { progressListener_ = std::move(listener); }
    // The text the status bar shows: "第N步/共M步", the pace, and whether paused.
    static std::string progressText(const PlaybackProgress& progress);

private:
    void play(const std::vector<std::int32_t>& keys, int stepMs);
    void setPace(std::size_t pace);
    void progressChanged() {
        if (progressListener_) progressListener_();
    }
    void stopClock();
    void startClock();

    Game& game_;
    MoveDriver& driver_;
    std::string fileDir_;
    int solutionStepMs_ = PLAYBACK_STEP_MS;
    int baseStepMs_ = PLAYBACK_STEP_MS;  // the pace of the playback under way at 1x
    std::size_t pace_ = DEFAULT_PLAYBACK_PACE;
    std::function<void()> progressListener_;
};

}  // namespace tarrik

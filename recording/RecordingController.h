#pragma once

// The commands of the recording menu: record a game, save and open
// recordings, play one back and return to the game it interrupted.
//
// Recording itself costs nothing here: applyArrowKey appends every key it
// takes in to state().recordedKeys while the game is recording. A recording
// is the pair (recordedStartMap, recordedKeys); a playback rebuilds the board
// from the start map and feeds the keys back through applyArrowKey.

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

private:
    void play(const std::vector<std::int32_t>& keys, int stepMs);
    void stopClock();
    void startClock();

    Game& game_;
    MoveDriver& driver_;
    std::string fileDir_;
    int solutionStepMs_ = PLAYBACK_STEP_MS;
};

}  // namespace tarrik

#include "recording/RecordingController.h"

#include <optional>
#include <utility>

#include "levels/LevelMap.h"
#include "platform/Files.h"
#include "recording/RecordingFile.h"

namespace tarrik {

namespace {

constexpr int ANIMATION_MS = 500;

}  // namespace

// The man's animation changes his cell every 500 ms; a command that saves or
// replaces the board holds it still meanwhile.
void RecordingController::stopClock() { game_.view().setAnimationInterval(0); }
void RecordingController::startClock() { game_.view().setAnimationInterval(ANIMATION_MS); }

void RecordingController::startRecording() {
    stopClock();
    game_.beginRecording();
    startClock();
}

void RecordingController::stopRecording() {
    stopClock();
    game_.endRecording();
    startClock();
}

void RecordingController::saveRecording() {
    const GameState& st = game_.state();
    Dialogs& dialogs = game_.dialogs();
    stopClock();
    const std::optional<std::string> path =
        dialogs.saveFileDialog(RECORDING_SAVE_TITLE, RECORDING_FILE_FILTER, RECORDING_DEFAULT_EXTENSION, fileDir_);
    if (path) {
        const Bytes file = encodeRecordingFile(st.recordedStartMap, st.recordedKeys);
        // A file the game would refuse to open again is as lost as one that
        // was never written.
        const bool saved = !file.empty() && file.size() <= MAX_RECORDING_FILE_BYTES && writeWholeFile(*path, file);
        // Told, so that the player never believes a recording is kept when it is not.
        if (!saved) dialogs.messageBox(RECORDING_SAVE_FAILED_TEXT, RECORDING_ERROR_TITLE);
    }
    startClock();
}

void RecordingController::openRecording() {
    Dialogs& dialogs = game_.dialogs();
    stopClock();
    const std::optional<std::string> path = dialogs.openFileDialog(RECORDING_OPEN_TITLE, RECORDING_FILE_FILTER, fileDir_);
    if (path) openRecordingFile(*path);
    startClock();
}

void RecordingController::openRecordingFile(const std::string& path) {
    stopClock();
    // The whole file is read and checked before anything changes, so a
    // foreign, damaged or oversized file leaves the held recording as it was.
    const std::optional<Bytes> data = readWholeFile(path, MAX_RECORDING_FILE_BYTES);
    std::optional<Recording> recording = data ? decodeRecordingFile(*data) : std::nullopt;
    if (recording) game_.holdRecording(std::move(recording->keys), std::move(recording->startMap));
    else game_.dialogs().messageBox(RECORDING_FOREIGN_FILE_TEXT, RECORDING_ERROR_TITLE);
    startClock();
}

void RecordingController::playRecording() {
    if (!game_.canPlayRecording()) return;
    stopClock();
    game_.beginPlayback();
    // A copy: only the keys held at the start play, whatever happens to the
    // list meanwhile.
    play(std::vector<std::int32_t>(game_.state().recordedKeys), PLAYBACK_STEP_MS);
}

void RecordingController::playSolution(const std::vector<std::int32_t>& keys, const Bytes& startMap, int level) {
    const GameMode mode = game_.mode();
    if (keys.empty() || startMap.size() != LEVEL_MAP_BYTES || mode == GameMode::recording ||
        mode == GameMode::playbackRunning)
        return;
    stopClock();
    game_.beginPlayback(startMap, mode, level);
    play(keys, solutionStepMs_);
}

void RecordingController::play(const std::vector<std::int32_t>& keys, int stepMs) {
    baseStepMs_ = stepMs;
    pace_ = DEFAULT_PLAYBACK_PACE;
    MoveSequence playback;
    playback.keys = keys;
    playback.stepMs = stepMs;
    // Step n is due at start + n steps: a step's own work and a tick that
    // comes late shorten the next wait instead of adding up.
    playback.onGrid = true;
    playback.waitAfterLast = true;
    // Finished, stopped or cut short by quitting, it ends the same way, so
    // the game and the window are left consistent; a level load or the
    // return to the game that ended it has ended the show already.
    playback.ended = [this](std::size_t) {
        if (game_.mode() == GameMode::playbackRunning) stopPlayback();
    };
    // The driver is free: putting the playback's board on show stopped
    // whatever ran.
    driver_.start(std::move(playback));
}

void RecordingController::stopPlayback() {
    // While the playback runs, stopping it comes back here as its end.
    if (game_.mode() == GameMode::playbackRunning && driver_.stop()) return;
    stopClock();
    game_.endPlayback();
    startClock();
}

void RecordingController::returnToGame() {
    stopClock();
    game_.returnToGame();
    startClock();
}

void RecordingController::pauseOrGoOn() {
    if (!steering()) return;
    if (!driver_.pause()) driver_.goOn();
    progressChanged();
}

void RecordingController::stepForward() {
    if (!steering()) return;
    driver_.pause();
    driver_.stepForward();
    progressChanged();
}

void RecordingController::stepBack() {
    if (!steering()) return;
    driver_.pause();
    driver_.stepBack();
    progressChanged();
}

void RecordingController::jumpToStart() {
    if (!steering()) return;
    while (driver_.stepBack()) {
    }
    progressChanged();
}

void RecordingController::jumpToEnd() {
    if (!steering()) return;
    while (driver_.stepForward()) {
    }
    progressChanged();
}

void RecordingController::faster() {
    if (pace_ + 1 < PLAYBACK_PACES.size()) setPace(pace_ + 1);
}

void RecordingController::slower() {
    if (pace_ > 0) setPace(pace_ - 1);
}

void RecordingController::setPace(std::size_t pace) {
    if (!steering()) return;
    pace_ = pace;
    const int percent = PLAYBACK_PACES[pace_].percent;
    driver_.setStepMs(percent == 0 ? 0 : baseStepMs_ * 100 / percent);
    progressChanged();
}

PlaybackProgress RecordingController::progress() const {
    if (!steering()) return {};
    return {driver_.stepsMade(), driver_.stepsInAll(), pace_, driver_.paused()};
}

std::string RecordingController::progressText(const PlaybackProgress& progress) {
    return "第" + std::to_string(progress.step) + "步/共" + std::to_string(progress.steps) + "步 " +
           PLAYBACK_PACES[progress.pace].text + (progress.paused ? " 暂停" : "");
}

}  // namespace tarrik

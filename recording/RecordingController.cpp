#include "recording/RecordingController.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "core/LevelMap.h"
#include "platform/Files.h"
#include "recording/RecordingFile.h"

namespace tarrik {

namespace {

constexpr int ANIMATION_MS = 500;

// While a recording or a playback runs, only the command that stops it can
// be chosen from the recording menu, and restart, level selection and the
// design menu wait too.
void setBusyMenus(Game& game, MenuItem stopCommand) {
    for (MenuItem item : {MenuItem::StartRecording, MenuItem::StopRecording, MenuItem::SaveRecording,
                          MenuItem::OpenRecording, MenuItem::PlayRecording, MenuItem::StopPlayback,
                          MenuItem::Restart, MenuItem::ChooseLevel, MenuItem::DesignMenu})
        game.view().setMenuItemEnabled(item, item == stopCommand);
    game.setReturnToGameEnabled(false);
}

// A recording is held: it can be played, saved or replaced. `showing` is
// whether a finished playback is on show, which 返回游戏 ends.
void setHeldMenus(Game& game, bool showing) {
    for (MenuItem item : {MenuItem::StartRecording, MenuItem::SaveRecording, MenuItem::OpenRecording,
                          MenuItem::PlayRecording, MenuItem::Restart, MenuItem::ChooseLevel, MenuItem::DesignMenu})
        game.view().setMenuItemEnabled(item, true);
    game.view().setMenuItemEnabled(MenuItem::StopRecording, false);
    game.view().setMenuItemEnabled(MenuItem::StopPlayback, false);
    // The item and the flag that keeps arrow keys off a finished playback
    // must never disagree.
    game.setReturnToGameEnabled(showing);
}

}  // namespace

// The man's animation changes his cell every 500 ms; a command that saves or
// replaces the board holds it still meanwhile.
void RecordingController::stopClock() { game_.view().setAnimationInterval(0); }
void RecordingController::startClock() { game_.view().setAnimationInterval(ANIMATION_MS); }

bool RecordingController::restoreBoard(std::span<const std::uint8_t> map) {
    if (map.size() != LEVEL_MAP_BYTES) return false;
    GameState& st = game_.state();
    st.prevManRow = st.prevManCol = 0;
    // Codes are put back as they were recorded, even ones the game never
    // writes (a foreign file): the rules treat them as obstacles and the view
    // draws nothing for them. A map with no man leaves row and column 0, and
    // applyArrowKey then refuses every step of the playback.
    const DecodedLevel decoded = decodeLevelMap(map, st.board, /*anyManCode=*/true);
    st.manRow = decoded.manRow;
    st.manCol = decoded.manCol;
    st.boxesOffGoal = decoded.boxesOffGoal;
    return true;
}

void RecordingController::startRecording() {
    GameState& st = game_.state();
    stopClock();
    st.recordingOn = 1;
    setBusyMenus(game_, MenuItem::StopRecording);
    st.recordedKeys.clear();
    st.recordedStartMap = encodeLevelMap(st.board);
    startClock();
}

void RecordingController::stopRecording() {
    stopClock();
    game_.state().recordingOn = 0;
    setHeldMenus(game_, false);
    startClock();
}

void RecordingController::saveRecording() {
    GameState& st = game_.state();
    Dialogs& dialogs = game_.dialogs();
    stopClock();
    const std::optional<std::string> path =
        dialogs.saveFileDialog(RECORDING_SAVE_TITLE, RECORDING_FILE_FILTER, RECORDING_DEFAULT_EXTENSION, st.recordingsDir);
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
    GameState& st = game_.state();
    Dialogs& dialogs = game_.dialogs();
    stopClock();
    const std::optional<std::string> path =
        dialogs.openFileDialog(RECORDING_OPEN_TITLE, RECORDING_FILE_FILTER, st.recordingsDir);
    if (path) {
        // The whole file is read and checked before anything changes, so a
        // foreign, damaged or oversized file leaves the held recording as it was.
        const std::optional<Bytes> data = readWholeFile(*path, MAX_RECORDING_FILE_BYTES);
        std::optional<Recording> recording = data ? decodeRecordingFile(*data) : std::nullopt;
        if (recording) {
            st.recordedKeys = std::move(recording->keys);
            st.recordedStartMap = std::move(recording->startMap);
            stopRecording();
        } else {
            dialogs.messageBox(RECORDING_FOREIGN_FILE_TEXT, RECORDING_ERROR_TITLE);
        }
    }
    startClock();
}

void RecordingController::playRecording() {
    GameState& st = game_.state();
    GameView& view = game_.view();
    // A start board of any other size can only be a programming slip; there
    // is nothing to play from then either.
    if (st.recordedKeys.empty() || st.recordedStartMap.size() != LEVEL_MAP_BYTES) return;

    stopClock();
    st.playbackOn = 1;
    setBusyMenus(game_, MenuItem::StopPlayback);
    view.setMenuItemEnabled(MenuItem::Undo, false);
    // A replay started while the end of a playback is on show keeps the game
    // board saved by the first one: that is the board to return to.
    if (st.savedGameMap.empty()) {
        st.savedGameMap = encodeLevelMap(st.board);
        st.savedStepCount = st.stepCount;
    }
    restoreBoard(st.recordedStartMap);
    view.clearBoard();
    game_.redrawBoard();
    // The recording carries no level number: the caption names the level loaded.
    view.setCaption(Game::captionText(st.currentLevel, true));
    view.setPlaybackRunning(true);

    playing_ = true;
    stopRequested_ = false;
    // Indexed rather than iterated: a key appended to the list meanwhile
    // must not invalidate the loop, and only the keys held at the start play.
    const std::size_t count = st.recordedKeys.size();
    for (std::size_t i = 0; i < count && i < st.recordedKeys.size(); ++i) {
        st.autoWalkOn = 1;
        game_.applyArrowKey(st.recordedKeys[i]);
        st.moveSoundLooping = 1;
        st.autoWalkOn = 1;
        // Stopped, or quitting: end the playback now, but through the same
        // steps as a finished one, so the flags, menus and window are left
        // consistent.
        if (!pump_.pauseWithEvents(PLAYBACK_STEP_MS) || stopRequested_) break;
    }
    playing_ = false;
    game_.sound().stopAllSound();
    st.moveSoundLooping = 0;
    st.autoWalkOn = 0;
    // The window first, so that the menu states the end sets are the ones shown.
    view.setPlaybackRunning(false);
    stopPlayback();
    startClock();
}

void RecordingController::stopPlayback() {
    // Chosen while the playback runs (it waits between two steps): the
    // playback ends after the step on show, the way a finished one ends.
    if (playing_) {
        stopRequested_ = true;
        return;
    }
    GameState& st = game_.state();
    stopClock();
    st.playbackOn = 0;
    // The menu item only: the toolbar's undo button keeps its state, and
    // undo does nothing anyway while the playback's end is on show.
    game_.view().setMenuItemEnabled(MenuItem::Undo, !st.undoHistory.empty());
    setHeldMenus(game_, true);
    startClock();
}

void RecordingController::returnToGame() {
    GameState& st = game_.state();
    GameView& view = game_.view();
    stopClock();
    st.recordingOn = 0;
    st.playbackOn = 0;
    // With no saved board (no playback since the last return) the board
    // stays as it is rather than being emptied. The step count goes back
    // with the board: the playback's steps are not the player's, and
    // counting them would spoil the score of the level.
    if (restoreBoard(st.savedGameMap)) {
        st.stepCount = st.savedStepCount;
        game_.showSteps();
    }
    st.savedGameMap.clear();
    view.clearBoard();
    game_.redrawBoard();
    view.setCaption(Game::captionText(st.currentLevel, true));
    game_.setReturnToGameEnabled(false);
    startClock();
}

}  // namespace tarrik

#pragma once

namespace tarrik {

// What the game is doing besides being played; it decides which commands
// make sense now.
enum class GameMode {
    idle,             // no recording to play or save
    recording,        // every key taken in is recorded
    recordingHeld,    // a finished or opened recording can be played, saved or replaced
    playbackRunning,  // a recording replays itself; only stopping it makes sense
    playbackOnShow,   // a finished playback stays on show until the return to the game
};

// What the core tells the view after each change: enough to decide every
// command's state.
struct GameStatus {
    GameMode mode = GameMode::idle;
    bool canUndo = false;  // there is a move to take back
    bool soundOn = true;
    bool canRedo = false;  // an undone move can be made again
    bool operator==(const GameStatus&) const = default;
};

}  // namespace tarrik

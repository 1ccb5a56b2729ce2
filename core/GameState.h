#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/BoardCodes.h"
#include "core/GameMode.h"
#include "core/History.h"
#include "platform/Bytes.h"

namespace tarrik {

// The eight sound slots, each the complete bytes of a WAV or MIDI file;
// empty plays nothing. Slot order is the music scheme's field order.
enum class SoundSlot {
    moveSound, finishSound, pushSound, restartSound, blockedSound, clickSound, undoSound, backgroundMusic
};
inline constexpr int SOUND_SLOT_COUNT = 8;

struct SoundSlots {
    std::array<Bytes, SOUND_SLOT_COUNT> all;
    const Bytes& operator[](SoundSlot s) const { return all[static_cast<int>(s)]; }
    Bytes& operator[](SoundSlot s) { return all[static_cast<int>(s)]; }
};

// Everything that belongs to the one game being played. Owned by Game, which
// alone changes it; the navigation and recording controllers ask Game.
struct GameState {
    // The board in play as the rules see it, rows and columns from 0; the
    // man's look and the codes of its walls are the drawing's, kept beside it.
    // Before the first level: the board, all of it outside.
    Position position{BOARD_ROWS, BOARD_COLS};
    ManLook manLook;
    Scenery scenery{BOARD_ROWS, BOARD_COLS, CELL_EMPTY};
    std::int32_t currentLevel = 0;                // 0 when no level could be loaded
    Bytes levelMap;                               // the loaded level's map; empty when none is loaded
    std::string caption;                          // the window's caption
    // The attempt's counts, as the history has them; a playback on show
    // counts its own steps on from them.
    std::int32_t stepCount = 0;
    std::int32_t pushCount = 0;                   // the steps that pushed a box
    // The attempt's moves, undone ones included until a new move; a
    // playback's steps are not the attempt's and leave it as it is.
    History undoHistory;
    bool lastMovePushed = false;
    bool soundOn = true;
    bool moveSoundLooping = false;
    GameMode mode = GameMode::idle;
    std::vector<std::int32_t> recordedKeys;
    Bytes recordedStartMap;                       // 896 bytes once a recording started
    Bytes savedGameMap;                           // the game board while a playback is on show
    std::int32_t savedStepCount = 0;              // the game's step count, saved with savedGameMap
    std::int32_t savedPushCount = 0;              // and its push count
    GameMode modeAfterShow = GameMode::recordingHeld;  // what returnToGame goes back to
    // The steps of the playback on show, so that it can be stepped back,
    // and the level its caption names.
    History playbackMoves;
    std::int32_t playbackLevel = 0;
    SoundSlots sounds;
};

}  // namespace tarrik

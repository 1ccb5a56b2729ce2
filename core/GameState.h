#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Board.h"
#include "platform/Bytes.h"

namespace tarrik {

struct UndoRecord {
    std::int32_t row = 0;     // manRow before the step
    std::int32_t col = 0;     // manCol before the step
    std::int32_t pushed = 0;  // 1 if the step pushed a box
};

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

// Everything that belongs to the one game being played. Owned by Game; the
// navigation and recording controllers work on it through Game.
struct GameState {
    Board board;
    std::int32_t manRow = 0, manCol = 0;          // 0 while no man is placed
    std::int32_t prevManRow = 0, prevManCol = 0;
    std::int32_t currentLevel = 0;                // 0 when no level could be loaded
    std::int32_t stepCount = 0;
    std::int32_t boxesOffGoal = 0;
    std::vector<UndoRecord> undoHistory;
    std::int32_t lastMovePushed = 0;
    std::int32_t soundOn = 1;
    std::int32_t moveSoundLooping = 0;
    bool returnToGameEnabled = false;             // a finished playback is on show
    std::int32_t recordingOn = 0;
    std::int32_t playbackOn = 0;
    std::vector<std::int32_t> recordedKeys;
    Bytes recordedStartMap;                       // 896 bytes once a recording started
    Bytes savedGameMap;                           // the game board while a playback is on show
    std::int32_t savedStepCount = 0;              // the game's step count, saved with savedGameMap
    std::int32_t autoWalkOn = 0;                  // a route walk or playback feeds keys
    std::vector<std::int32_t> routeKeys;
    std::string programDir;                       // holds box.ini
    std::string recordingsDir;                    // where the recording dialogs start
    SoundSlots sounds;
    // Counts level loads; a walk or playback that sees it change during a
    // pause stops, so its remaining keys never move the man on a new level.
    std::uint64_t levelLoads = 0;
};

}  // namespace tarrik

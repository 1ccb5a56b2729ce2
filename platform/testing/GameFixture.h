#pragma once

// A Game on fake services for tests of the rules and of what drives them
// (mouse walks, recordings): boards put in play from text pictures, sound
// slots that tell which sound played, a scratch folder for files.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ManCell.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {

// Failure messages show boards as pictures, not as bytes; a man's second
// animation frame shows as his first.
inline void PrintTo(const Board& board, std::ostream* os) {
    *os << "\n";
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLS; ++c) {
            const CellCode code = board.cellAt(r, c);
            *os << testing::charOfCell(isMan(code) && code % 2 == 0 ? code - 1 : code);
        }
        *os << "\n";
    }
}

namespace testing {

// Tests put a game straight into the state a case needs; the program
// changes it only through Game's commands.
struct GameAccess {
    static GameState& state(Game& game) { return game.st_; }
};
inline GameState& stateOf(Game& game) { return GameAccess::state(game); }

// Each sound slot holds one distinct byte, so a test can tell which played.
inline Bytes slotBytes(SoundSlot s) { return Bytes{static_cast<std::uint8_t>(10 + static_cast<int>(s))}; }

inline SoundSlots distinctSounds() {
    SoundSlots sounds;
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) sounds.all[i] = slotBytes(SoundSlot(i));
    return sounds;
}

// Puts a board in play as a recording's start board is put back: every man
// code counts as the man.
inline void putInPlay(Game& game, const std::vector<std::string>& rows) {
    game.restoreBoard(encodeLevelMap(boardFromText(rows)));
}

// A game of its own for one case of a table: sounds that tell which played,
// the board in play, and recording on so the level-solved flow stays out.
struct TableGame {
    FakeServices f;
    Game game{{f.view, f.sound, f.dialogs, f.levels, f.scores}};

    explicit TableGame(const std::vector<std::string>& rows) {
        game.setSounds(distinctSounds());
        putInPlay(game, rows);
        game.beginRecording();
    }
};

template <class Services = FakeServices>
class GameFixture : public ::testing::Test {
protected:
    GameFixture() : game({f.view, f.sound, f.dialogs, f.levels, f.scores}) {
        game.setSounds(distinctSounds());
    }

    void play(const std::vector<std::string>& rows) { putInPlay(game, rows); }
    // The state, for setting up a case.
    GameState& st() { return stateOf(game); }
    void storeLevel(int level, const std::vector<std::string>& rows) {
        f.levels.records.emplace_back(level, encodeLevelMap(boardFromText(rows)));
    }
    std::vector<Bytes> soundsPlayed() const {
        std::vector<Bytes> out;
        for (const auto& p : f.sound.plays) out.push_back(p.data);
        return out;
    }

    ScratchDir scratch;
    Services f;
    Game game;
};

}  // namespace testing
}  // namespace tarrik

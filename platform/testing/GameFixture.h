#pragma once

// A Game on fake services for tests of the rules and of what drives them
// (mouse walks, recordings): boards put in play from text pictures, sound
// slots that tell which sound played, a scratch folder for box.ini.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {

// Failure messages show boards as pictures, not as bytes.
inline void PrintTo(const Board& board, std::ostream* os) {
    *os << "\n";
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLS; ++c) {
            const CellCode code = board.cellAt(r, c);
            const char* chars = " #-$.??*";
            if (code >= 0 && code <= 7 && chars[code] != '?') *os << chars[code];
            else if (isMan(code)) *os << (isManOnGoal(code) ? "ULRD" : "ulrd")[((code - 1) % 10) / 2];
            else *os << '?';
        }
        *os << "\n";
    }
}

namespace testing {

// Each sound slot holds one distinct byte, so a test can tell which played.
inline Bytes slotBytes(SoundSlot s) { return Bytes{static_cast<std::uint8_t>(10 + static_cast<int>(s))}; }

// Puts a board in play as a level load would, without the store; every man
// code counts as the man.
inline void putInPlay(GameState& s, const std::vector<std::string>& rows) {
    const DecodedLevel d = decodeLevelMap(encodeLevelMap(boardFromText(rows)), s.board, true);
    s.manRow = d.manRow;
    s.manCol = d.manCol;
    s.boxesOffGoal = d.boxesOffGoal;
}

// A game of its own for one case of a table: sounds that tell which played,
// the board in play, and recording on so the level-solved flow stays out.
struct TableGame {
    FakeServices f;
    Game game{{f.view, f.sound, f.dialogs, f.levels, f.pump}};

    explicit TableGame(const std::vector<std::string>& rows) {
        for (int i = 0; i < SOUND_SLOT_COUNT; ++i) game.state().sounds.all[i] = slotBytes(SoundSlot(i));
        putInPlay(game.state(), rows);
        game.state().recordingOn = 1;
    }
};

template <class Services = FakeServices>
class GameFixture : public ::testing::Test {
protected:
    GameFixture() : game({f.view, f.sound, f.dialogs, f.levels, f.pump}) {
        for (int i = 0; i < SOUND_SLOT_COUNT; ++i) game.state().sounds.all[i] = slotBytes(SoundSlot(i));
        game.state().programDir = scratch.path();
        game.state().recordingsDir = scratch.path();
    }

    void play(const std::vector<std::string>& rows) { putInPlay(game.state(), rows); }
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

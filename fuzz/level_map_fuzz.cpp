// A level map as the store holds it, put on the board by level loading and
// played with the move rules. Input: up to 896 bytes of map (short ones
// padded with floor... rather, zero), then one byte per command: an arrow
// key, another key, or undo.
// Properties: the board, man and boxes-off-goal count are consistent after
// every step; undo takes the board back exactly to what it was before the
// step it undoes (the man's facing aside, which undo does not keep).

#include <cstring>
#include <vector>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "fuzz/FuzzSupport.h"
#include "platform/testing/Fakes.h"

using namespace tarrik;

namespace {

int boxesOn(const Board& board) {
    int n = 0;
    for (CellCode c : board.cells) n += c == CELL_BOX ? 1 : 0;
    return n;
}

// The man's facing and animation frame are not part of the position.
struct Snapshot {
    Position position;
    int steps;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t mapBytes = size < LEVEL_MAP_BYTES ? size : LEVEL_MAP_BYTES;
    Bytes map(LEVEL_MAP_BYTES, 0);
    if (mapBytes) std::memcpy(map.data(), data, mapBytes);

    testing::FakeServices f;
    f.levels.records.emplace_back(1, map);
    Game game({f.view, f.sound, f.dialogs, f.levels, f.scores});
    const GameState& st = game.state();
    FUZZ_CHECK(game.loadLevel(1) == 1);
    FUZZ_CHECK(st.position.boxesOffGoal() == boxesOn(game.board()));
    // Whatever the map holds, the board in play is the map, code for code.
    FUZZ_CHECK(encodeLevelMap(game.board()) == map);

    std::vector<Snapshot> before;  // one per entry of the undo history
    for (std::size_t i = mapBytes; i < size; ++i) {
        const std::uint8_t command = data[i] % 8;
        if (command < 4 || command == 6) {
            const std::int32_t key = command == 6 ? 32 : KEY_LEFT + command;
            const Snapshot s{st.position, st.stepCount};
            const std::size_t history = st.undoHistory.size();
            if (game.playKey(key).levelSolved) {
                game.completeLevel();
                // Solved: the next level is on the board with a history of its own.
                before.clear();
                continue;
            }
            if (st.undoHistory.size() == history + 1) before.push_back(s);
            FUZZ_CHECK(st.undoHistory.size() == before.size());
        } else {
            game.undoLastMove();
            while (before.size() > st.undoHistory.size()) {
                const Snapshot& s = before.back();
                if (before.size() == st.undoHistory.size() + 1) {
                    FUZZ_CHECK(st.position == s.position);
                    FUZZ_CHECK(st.stepCount == s.steps);
                }
                before.pop_back();
            }
        }
        const Board board = game.board();
        FUZZ_CHECK(st.position.boxesOffGoal() == boxesOn(board));
        if (st.position.hasMan())
            FUZZ_CHECK(isMan(board.cellAt(st.position.manRow() + 1, st.position.manCol() + 1)));
    }
    return 0;
}

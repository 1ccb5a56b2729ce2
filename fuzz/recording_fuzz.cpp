// The recording file: any bytes are opened as a recording the way the
// recording menu opens one, played back and left with 返回游戏.
// Properties: a file the decoder takes encodes back to the same bytes (a
// torn last key aside); a file it refuses leaves the held recording as it
// was; after a playback, 返回游戏 brings back exactly the board, man, step
// count and undo history of the game it interrupted.

#include <span>

#include "levels/BuiltInLevels.h"
#include "core/Game.h"
#include "fuzz/FuzzSupport.h"
#include "platform/testing/Fakes.h"
#include "recording/RecordingController.h"
#include "recording/RecordingFile.h"

using namespace tarrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<Recording> decoded = decodeRecordingFile(bytes);
    if (decoded) {
        const Bytes again = encodeRecordingFile(decoded->startMap, decoded->keys);
        const std::size_t whole = RECORDING_KEYS_OFFSET + (size - RECORDING_KEYS_OFFSET) / 4 * 4;
        FUZZ_CHECK(again == Bytes(data, data + whole));
    }

    testing::FakeServices f;
    Game game({f.view, f.sound, f.dialogs, f.levels, f.scores});
    MoveDriver driver(game, f.clock);
    RecordingController recording(game, driver, fuzz::scratchDir());
    const GameState& st = game.state();
    FUZZ_CHECK(game.loadLevel(1) == 1);
    // A game under way: two steps taken, so there is an undo history to keep.
    game.applyArrowKey(KEY_LEFT);
    game.applyArrowKey(KEY_UP);
    // A recording held before the open, which a refused file must not touch.
    recording.startRecording();
    game.applyArrowKey(KEY_DOWN);
    recording.stopRecording();
    const Bytes heldMap = st.recordedStartMap;
    const std::vector<std::int32_t> heldKeys = st.recordedKeys;
    const Board board = game.board();
    const auto undo = st.undoHistory;
    const Position position = st.position;
    const int level = st.currentLevel, steps = st.stepCount;

    const std::string path = fuzz::scratchDir() + "/game.rec";
    fuzz::putFile(path, data, size);
    f.dialogs.files.push_back(path);
    recording.openRecording();
    if (!decoded) {
        FUZZ_CHECK(st.recordedStartMap == heldMap && st.recordedKeys == heldKeys);
    } else {
        FUZZ_CHECK(st.recordedStartMap == decoded->startMap && st.recordedKeys == decoded->keys);
    }
    recording.playRecording();
    f.clock.runOut();
    FUZZ_CHECK(st.mode != GameMode::playbackRunning);
    recording.returnToGame();
    FUZZ_CHECK(game.board() == board);
    FUZZ_CHECK(st.position == position);
    FUZZ_CHECK(st.undoHistory.size() == undo.size());
    for (std::size_t i = 0; i < undo.size(); ++i)
        FUZZ_CHECK(st.undoHistory[i] == undo[i]);
    FUZZ_CHECK(st.currentLevel == level);
    FUZZ_CHECK(st.stepCount == steps);
    FUZZ_CHECK(st.mode != GameMode::playbackOnShow);
    return 0;
}

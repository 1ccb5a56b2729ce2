// The level text reader and writer, and the built-in block made from a
// level file. Properties: the levels read take memory in proportion to the
// text (no more than one row's limit per line); every level read is written
// as text that reads back as exactly that level; a level fit for the board
// becomes a stored map whose board reads back as a level again.

#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "tools/LevelText.h"

using namespace tarrik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFile file = readLevelText(text);
    FUZZ_CHECK(file.error.empty() || file.levels.empty());

    std::size_t cells = 0;
    for (const TextLevel& level : file.levels) {
        FUZZ_CHECK(level.cells.size() == static_cast<std::size_t>(level.width) * level.height);
        cells += level.cells.size();

        const LevelFile again = readLevelText(writeLevelText(level));
        FUZZ_CHECK(again.error.empty());
        FUZZ_CHECK(again.levels.size() == 1);
        FUZZ_CHECK(again.levels[0].width == level.width && again.levels[0].height == level.height);
        FUZZ_CHECK(again.levels[0].cells == level.cells);

        if (storedMapProblem(level).empty()) {
            const Board board = storedBoard(level);
            FUZZ_CHECK(storedMapBytes(board).size() == BOARD_CELLS * 4);
            const TextLevel back = textLevelFromBoard(board);
            FUZZ_CHECK(back.height >= 1 && back.height <= BOARD_ROWS && back.width <= BOARD_COLS);
        }
    }
    // Each row is a line of at least one byte and its break.
    FUZZ_CHECK(cells <= MAX_LEVEL_LINE_BYTES * (size / 2 + 1));

    Bytes block;
    int count = 0;
    const std::string problem = builtInBlockFromText(text, block, count);
    FUZZ_CHECK(problem.empty() == !block.empty());
    return 0;
}

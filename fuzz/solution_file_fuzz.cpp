// The file of best solutions. Input: one byte choosing the level to write,
// then the file as it is before the write. Properties: reading never fails
// whatever the bytes; a write of a real solution reads back as the level's
// bests, and every other line of the file is still there, in order.

#include "app/SolutionFile.h"
#include "fuzz/FuzzSupport.h"
#include "levels/LevelMap.h"

namespace {

using tarrik::Bytes;
using tarrik::LevelBests;
using tarrik::Solution;
using tarrik::SolutionFile;

// The man, a box and its goal in a row: "lrR" and "R" solve it.
Bytes levelMap() {
    tarrik::Board board;
    const tarrik::CellCode row[] = {tarrik::CELL_WALL, tarrik::CELL_FLOOR,    tarrik::CELL_MAN_DOWN,
                                    tarrik::CELL_BOX,  tarrik::CELL_GOAL,     tarrik::CELL_WALL};
    for (int col = 1; col <= 6; ++col) board.setCell(2, col, row[col - 1]);
    return tarrik::encodeLevelMap(board);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarrik::fuzz::Input in(data, size);
    const int level = 1 + in.byte() % 8;
    const std::string before = in.rest();
    const std::string path = tarrik::fuzz::scratchDir() + "/best.txt";
    tarrik::fuzz::putFile(path, reinterpret_cast<const std::uint8_t*>(before.data()), before.size());
    const SolutionFile file(path);
    const Bytes map = levelMap();
    const SolutionFile::Contents read = file.read();
    FUZZ_CHECK(read.readable);
    for (const auto& [n, lines] : read.levels) {
        FUZZ_CHECK(n >= 1);
        const LevelBests bests = read.bestsOf(n, map);
        FUZZ_CHECK(bests.byMoves.has_value() == bests.byPushes.has_value());
    }

    const LevelBests written{Solution{1, 1, "R"}, Solution{3, 1, "lrR"}};
    FUZZ_CHECK(file.write(level, map, written));
    const SolutionFile::Contents after = file.read();
    FUZZ_CHECK(after.bestsOf(level, map).byMoves == (Solution{1, 1, "R"}));
    // Every line but those of the level written is there as it was, in order.
    std::size_t at = 0;
    for (const SolutionFile::Line& line : read.lines) {
        if (line.kept && line.kept->level == level) continue;
        while (at < after.lines.size() && after.lines[at].text != line.text) ++at;
        FUZZ_CHECK(at < after.lines.size());
        ++at;
    }
    return 0;
}

// The file of best solutions. Input: one byte choosing the level to write,
// then the file as it is before the write. Properties: reading never fails
// whatever the bytes; a write reads back with the new bests, every other
// level's as they were and every line the game could not read still there.

#include "app/SolutionFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

using tarrik::LevelBests;
using tarrik::Solution;
using tarrik::SolutionFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarrik::fuzz::Input in(data, size);
    const int level = 1 + in.byte() % 8;
    const std::string before = in.rest();
    const std::string path = tarrik::fuzz::scratchDir() + "/best.txt";
    tarrik::fuzz::putFile(path, reinterpret_cast<const std::uint8_t*>(before.data()), before.size());
    const SolutionFile file(path);
    const SolutionFile::Contents read = file.read();
    FUZZ_CHECK(read.readable);
    for (const auto& [n, bests] : read.levels) {
        FUZZ_CHECK(n >= 1);
        FUZZ_CHECK(bests.byMoves && bests.byPushes);
    }

    const LevelBests written{Solution{3, 1, "lrR"}, Solution{4, 0, "lurd"}};
    FUZZ_CHECK(file.write(level, written));
    const SolutionFile::Contents after = file.read();
    FUZZ_CHECK(after.levels.at(level) == written);
    for (const auto& [n, bests] : read.levels)
        if (n != level) FUZZ_CHECK(after.levels.at(n) == bests);
    FUZZ_CHECK(after.levels.size() == read.levels.size() + (read.levels.count(level) ? 0 : 1));
    FUZZ_CHECK(after.otherLines == read.otherLines);
    return 0;
}

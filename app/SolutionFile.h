#pragma once

// The best solutions of every level, in a text file of our own beside
// box.ini: box.ini's reader cuts values at 254 bytes and a LURD string runs
// to hundreds. One line per kept solution:
//
//   <level> moves <moves> <pushes> <LURD> <mark>     the best by moves
//   <level> pushes <moves> <pushes> <LURD> <mark>    the best by pushes
//
// <mark> is levelMapMark of the map the solution was played on; lines of
// the first version of the file have none. A level number can be given to
// another map (a level deleted and its number taken again, an edited
// level), and a line can be written by hand, so a line counts only while
// its mark, if it has one, is that of the level's map and its steps,
// replayed on that map, solve it. Every other line (comments, lines that do
// not count now, lines that do not read at all) stays where it is, as it
// is, when the file is written again; a line that does not count is
// replaced only by a new solution of its level and kind.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Solution.h"
#include "platform/Bytes.h"

namespace tarrik {

inline constexpr const char* SOLUTION_FILE_NAME = "best.txt";

// Eight hex digits that tell one level map from another.
std::string levelMapMark(const Bytes& map);

class SolutionFile {
public:
    explicit SolutionFile(std::string path) : path_(std::move(path)) {}

    // A line that reads as a kept solution.
    struct Kept {
        int level = 0;
        bool byPushes = false;  // the "pushes" kind
        Solution solution;
        std::string mark;       // empty on a line of the first version
    };
    struct Line {
        std::string text;       // as in the file, without its "\n"
        std::optional<Kept> kept;
    };
    struct Contents {
        std::vector<Line> lines;
        bool readable = true;  // false: the file is there but cannot be read
        // The line numbers of each level's solutions, in file order.
        std::map<int, std::vector<std::size_t>> levels;
        // The best of the level's lines that count for `map`.
        LevelBests bestsOf(int level, const Bytes& map) const;
    };
    Contents read() const;
    LevelBests bestsOf(int level, const Bytes& map) const { return read().bestsOf(level, map); }
    // Merges `bests`, solutions of `level` played on `map`, into the file:
    // read afresh, each kind is written only where it beats what counts
    // there now, and the file is replaced through a temporary file and a
    // rename. Another copy of the game doing the same waits for this one,
    // so neither loses the other's best. False, and the file as it was,
    // when it is there but cannot be read (writing then would lose the
    // others) or cannot be written, or `map` is no level map.
    bool write(int level, const Bytes& map, const LevelBests& bests) const;

private:
    std::string path_;
};

}  // namespace tarrik

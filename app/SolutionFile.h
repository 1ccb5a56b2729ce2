#pragma once

// The best solutions of every level, in a text file of our own beside
// box.ini: box.ini's reader cuts values at 254 bytes and a LURD string runs
// to hundreds. One line per kept solution:
//
//   <level> moves <moves> <pushes> <LURD>     the best by moves
//   <level> pushes <moves> <pushes> <LURD>    the best by pushes
//
// Lines starting with '#' are comments. A line that does not read as one of
// the two (a damaged one, one written by hand) is kept as it is at the end
// of the file when the file is written again, so nothing is lost.

#include <map>
#include <string>
#include <vector>

#include "core/Solution.h"

namespace tarrik {

inline constexpr const char* SOLUTION_FILE_NAME = "best.txt";

class SolutionFile {
public:
    explicit SolutionFile(std::string path) : path_(std::move(path)) {}

    struct Contents {
        std::map<int, LevelBests> levels;
        std::vector<std::string> otherLines;
        bool readable = true;  // false: the file is there but cannot be read
    };
    Contents read() const;
    LevelBests bestsOf(int level) const;
    // Rewrites the file with `level`'s bests replaced, through a temporary
    // file and a rename. False, and the file as it was, when it is there but
    // cannot be read (writing then would lose the others) or cannot be written.
    bool write(int level, const LevelBests& bests) const;

private:
    std::string path_;
};

}  // namespace tarrik

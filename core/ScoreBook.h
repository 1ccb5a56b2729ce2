#pragma once

#include <string>

#include "core/Solution.h"

namespace tarrik {

// What is kept of each level's best results, as the level-solved flow needs
// it: the best step count, the best solutions by moves and by pushes, and
// whether the level was ever solved without the assistant doing most of it.
class ScoreBook {
public:
    virtual ~ScoreBook() = default;
    // 0 when no best is kept for `level`.
    virtual int bestSteps(int level) = 0;
    // Keeps `steps` as the best of `level`. False when it could not be kept.
    virtual bool recordBestSteps(int level, int steps) = 0;
    // The kept solutions that solve `map`, the level's map as it was
    // loaded; nothing kept (not solved) when none does or they cannot be read.
    virtual LevelBests bestSolutions(int level, const Bytes& map) = 0;
    // Keeps `bests`, solutions of `map`, as the best solutions of `level`.
    // False when they could not be kept.
    virtual bool recordBestSolutions(int level, const Bytes& map, const LevelBests& bests) = 0;
    // True while every solve of `level` so far was mostly the assistant's.
    virtual bool solvedOnlyWithHelp(int level) = 0;
    // Keeps whether that is so. False when it could not be kept.
    virtual bool recordSolvedOnlyWithHelp(int level, bool onlyWithHelp) = 0;
    // Where the step counts and the solutions are kept, for the player to
    // be told when a write failed.
    virtual std::string stepsFilePath() const = 0;
    virtual std::string solutionsFilePath() const = 0;
};

}  // namespace tarrik

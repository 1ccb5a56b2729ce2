#pragma once

#include "core/Solution.h"

namespace tarrik {

// What is kept of each level's best results, as the level-solved flow needs
// it: the best step count, and the best solutions by moves and by pushes.
class ScoreBook {
public:
    virtual ~ScoreBook() = default;
    // 0 when no best is kept for `level`.
    virtual int bestSteps(int level) = 0;
    // Keeps `steps` as the best of `level`. False when it could not be kept.
    virtual bool recordBestSteps(int level, int steps) = 0;
    // Nothing kept (not solved) when none was kept or they cannot be read.
    virtual LevelBests bestSolutions(int level) = 0;
    // Keeps `bests` as the best solutions of `level`. False when they could
    // not be kept.
    virtual bool recordBestSolutions(int level, const LevelBests& bests) = 0;
};

}  // namespace tarrik

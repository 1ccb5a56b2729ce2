#pragma once

namespace tarrik {

// The best step count kept for each level, as the level-solved flow needs it.
class ScoreBook {
public:
    virtual ~ScoreBook() = default;
    // 0 when no best is kept for `level`.
    virtual int bestSteps(int level) = 0;
    // Keeps `steps` as the best of `level`. False when it could not be kept.
    virtual bool recordBestSteps(int level, int steps) = 0;
};

}  // namespace tarrik

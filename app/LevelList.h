#pragma once

// Every level the game can load, as the level list shows them: the
// built-in levels and every level in the store, each with its best results.

#include <map>
#include <vector>

#include "core/ScoreBook.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

struct LevelEntry {
    int level = 0;
    int recordNumber = 0;  // the store's record; 0 for a built-in level not stored yet
    LevelBests bests;
    int bestSteps = 0;     // box.ini's best step count; read only for a level with no best solution
    LevelOrigin origin;    // where an imported level came from; empty for any other
    bool solved() const { return bests.solved() || bestSteps > 0; }
};

// In level order. A stored level counts when its name is the decimal text
// of a number from 1 (as loading finds it: "007" is no level); of two records
// with one name the first is the one loading finds.
std::vector<LevelEntry> listLevels(SchemeStore& store, ScoreBook& scores,
                                   const std::map<int, LevelBests>& bestSolutions);

// The level's map as loading would find it: the stored record first, else
// the built-in map; empty when there is neither.
Bytes levelMapOf(SchemeStore& store, const LevelEntry& entry);

}  // namespace tarrik

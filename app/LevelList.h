#pragma once

// Every level the game can load, as the level list shows them: the
// built-in levels and every level in the store, each with its best results.

#include <vector>

#include "app/SolutionFile.h"
#include "platform/ProfileFile.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

struct LevelEntry {
    int level = 0;
    int recordNumber = 0;  // the store's record; 0 for a built-in level not stored yet
    LevelBests bests;      // only solutions of the level's map as it is now
    int bestSteps = 0;     // box.ini's best step count; read only for a level with no best solution
    bool onlyWithHelp = false;  // solved, but so far only with the assistant doing most of it
    LevelOrigin origin;    // where an imported level came from; empty for any other
    // A level larger than the 14 x 16 board: its size (it has no record);
    // 0 x 0 for a level map.
    LevelSize largerSize;
    bool larger() const { return largerSize.rows > 0; }
    bool solved() const { return bests.solved() || bestSteps > 0; }
};

// What is kept of the player's results, each file read once: box.ini (the
// best step counts and the marks of levels solved with help) and best.txt.
struct KeptResults {
    ProfileFile::Snapshot settings;
    SolutionFile::Contents solutions;
};

// How 关卡一览 was left, to open it so again: its size (0: the size it
// makes for itself) and the column its rows were sorted by.
struct LevelListLayout {
    int width = 0, height = 0;
    int sortColumn = 0;
    bool descending = false;
    bool operator==(const LevelListLayout&) const = default;
};

// In level order. A stored level counts when its name is the decimal text
// of a number from 1 (as loading finds it: "007" is no level); of two records
// with one name the first is the one loading finds. The player's levels
// larger than the board are among them.
std::vector<LevelEntry> listLevels(SchemeStore& store, const KeptResults& kept);

// The level's map as loading would find it: the stored record first, else
// the built-in map; empty when there is neither. For a level larger than
// the board, its squares as the store keeps them (writeLevelText's form);
// empty when it can no longer be read.
Bytes levelMapOf(SchemeStore& store, const LevelEntry& entry);

}  // namespace tarrik

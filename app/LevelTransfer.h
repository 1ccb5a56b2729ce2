#pragma once

// Levels and moves in the text notation players exchange: collections
// imported into the store as levels of the player's own, every level
// exported, the position on the board and the moves of the attempt as text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameState.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

struct ImportOutcome {
    std::size_t found = 0;   // boards in the text
    std::vector<int> added;  // the numbers given, in the text's order
    // A playable board the store refused to take: it and the ones after it
    // were not added (the ones before stay).
    bool stopped = false;
    std::string message;     // the summary for the player
};

// Adds every playable board of the text as a level of the player's, under
// the smallest free numbers from 101 up, in the text's order, in one
// transaction.
ImportOutcome importLevelCollection(SchemeStore& store, std::string_view text);

// Levels 1 to 100 (as stored, or built in when not stored yet) and the
// player's in increasing number, each under a "; N" title line.
std::string exportLevelCollection(SchemeStore& store);

// The position on the board with a "Title: Tarrik N" line.
std::string positionText(const GameState& state);

// The steps of the attempt (refused ones left out), walks in lower case
// and pushes in upper case.
std::string attemptMoves(const GameState& state);

}  // namespace tarrik

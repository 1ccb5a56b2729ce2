#pragma once

// The game's board as the solver reads it, and the solver's answers as the
// arrow keys the game takes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Board.h"
#include "core/Position.h"
#include "levels/LevelText.h"

namespace tarrik {

// The whole 14 x 16 board in the text notation. Every cell the rules let no
// man or box enter (walls, empty cells, codes the game never writes) becomes
// a wall, and past the board's edge the solver sees walls too, as the rules
// do: an open edge is searched just as it plays.
TextLevel positionOf(const Board& board);
// A position of any size in the text notation: walls as walls, and past
// its edge walls too.
TextLevel positionOf(const Position& position);

// One arrow key for each letter of a LURD string (any other letter is left out).
std::vector<std::int32_t> arrowKeysOf(std::string_view lurd);

// The steps of a solution up to and including its first push; all of it
// when it has none.
std::string_view upToFirstPush(std::string_view lurd);

}  // namespace tarrik

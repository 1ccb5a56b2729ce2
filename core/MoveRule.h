#pragma once

// The rule every step of the man follows, with nothing else attached: no
// drawing, sound or counting. The game plays its steps through it, and a
// kept solution is checked by replaying it through it.

#include <string_view>

#include "core/Board.h"

namespace tarrik {

enum class StepOutcome { refused, walked, pushed };

// The man at (manRow, manCol) steps by (dRow, dCol): onto floor or a goal,
// or pushing the box there onto floor or a goal beyond it. A walk or push
// changes the board, the man's place and `boxesOffGoal` (boxes not on a
// goal); a refused step changes nothing. A man not on the board (none
// placed) is always refused.
StepOutcome stepMan(Board& board, int& manRow, int& manCol, int dRow, int dCol, int& boxesOffGoal);

// True when the LURD steps, played from `start` through stepMan, are all
// taken, push exactly where the letter is upper case, and leave every box
// on a goal. `start` must hold its man at (manRow, manCol).
bool lurdSolves(Board start, int manRow, int manCol, std::string_view lurd);

}  // namespace tarrik

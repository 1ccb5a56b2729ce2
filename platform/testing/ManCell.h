#pragma once

#include <utility>

#include "core/GameState.h"

namespace tarrik::testing {

// The man's cell as the board counts it, from 1; (0, 0) while none is placed.
inline std::pair<int, int> manCell(const GameState& s) {
    return {s.position.manRow() + 1, s.position.manCol() + 1};
}

}  // namespace tarrik::testing

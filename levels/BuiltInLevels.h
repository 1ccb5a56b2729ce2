#pragma once

#include <cstdint>
#include <span>

#include "levels/LevelText.h"

namespace tarrik {

inline constexpr int BUILT_IN_LEVEL_COUNT = 100;

// The 896-byte level map of built-in level n, 1..100; empty for any other n.
std::span<const std::uint8_t> builtInLevel(int n);

// Built-in level n, 1..100, in the text form the solver and the level
// notation work on.
TextLevel builtInTextLevel(int n);

}  // namespace tarrik

#pragma once

// The built-in level block that level_block generates from the level file.

#include <cstdint>

namespace tarrik::builtin {

// Levels 1..levelCount are present; the rest of the block is zero.
extern const int levelCount;
// 100 level maps of 896 bytes each.
extern const std::uint8_t builtInLevels[89600];

}  // namespace tarrik::builtin

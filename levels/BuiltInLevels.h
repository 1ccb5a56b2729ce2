#pragma once

#include <cstdint>
#include <span>

namespace tarrik {

inline constexpr int BUILT_IN_LEVEL_COUNT = 100;

// The 896-byte level map of built-in level n, 1..100; empty for any other n.
std::span<const std::uint8_t> builtInLevel(int n);

}  // namespace tarrik

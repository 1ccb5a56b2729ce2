/*
 * Hands out built-in level maps as slices of the generated block, and decodes one onto a board to
 * give its text form.
 */
#include "levels/BuiltInLevels.h"

#include "levels/BuiltInLevelsData.h"
#include "levels/LevelMap.h"

namespace tarrik {

std::span<const std::uint8_t> builtInLevel(int n) {
    // Maps past levelCount are zero in the block, so those numbers give no map.
    if (n < 1 || n > builtin::levelCount || n > BUILT_IN_LEVEL_COUNT) return {};
    return {builtin::builtInLevels + static_cast<std::size_t>(n - 1) * LEVEL_MAP_BYTES, LEVEL_MAP_BYTES};
}

TextLevel builtInTextLevel(int n) {
    const auto map = builtInLevel(n);
    if (map.empty()) return {};
    Board board;
    decodeLevelMap(map, board);
    return textLevelFromBoard(board);
}

}  // namespace tarrik

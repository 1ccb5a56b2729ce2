#pragma once

// The stored form of a board: 896 bytes, 224 little-endian int32 cell codes
// in row-major order. Levels in the store, recordings and the level editor
// all use it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/Board.h"
#include "platform/Bytes.h"

namespace tarrik {

inline constexpr std::size_t LEVEL_MAP_BYTES = BOARD_CELLS * 4;

struct DecodedLevel {
    int manRow = 0;        // 0 when the map holds no man
    int manCol = 0;
    int boxesOffGoal = 0;  // cells holding CELL_BOX
};

// Precondition: map.size() == LEVEL_MAP_BYTES. Codes are stored as read.
// `anyManCode` false: only 57 and 58 count as the man, as for stored levels;
// true: every man code counts, as for a recording's start board. A later man
// cell in row-major order wins.
DecodedLevel decodeLevelMap(std::span<const std::uint8_t> map, Board& board, bool anyManCode = false);

Bytes encodeLevelMap(const Board& board);

std::int32_t readInt32LE(const std::uint8_t* p);
void appendInt32LE(Bytes& out, std::int32_t value);

}  // namespace tarrik

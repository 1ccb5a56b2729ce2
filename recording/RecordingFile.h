#pragma once

// The recording file: a 13-byte magic "Z-vek Recoder" and a zero byte, the
// 896-byte start board in level-map form, then every recorded key code as a
// little-endian int32. No count and no checksum: the number of keys follows
// from the file's size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "levels/LevelMap.h"
#include "platform/Bytes.h"

namespace tarrik {

inline constexpr std::size_t RECORDING_HEADER_BYTES = 14;
inline constexpr std::size_t RECORDING_KEYS_OFFSET = RECORDING_HEADER_BYTES + LEVEL_MAP_BYTES;  // 910
inline constexpr std::size_t MAX_RECORDED_KEYS = 10'000'000;
// The largest file the game opens, a recording of ten million keys (40 MB):
// far beyond any real game, small enough to read into memory at once.
inline constexpr std::size_t MAX_RECORDING_FILE_BYTES = RECORDING_KEYS_OFFSET + 4 * MAX_RECORDED_KEYS;

struct Recording {
    Bytes startMap;                   // LEVEL_MAP_BYTES bytes, codes as recorded
    std::vector<std::int32_t> keys;  // in the order they were applied
    bool operator==(const Recording&) const = default;
};

// The whole file for a recording. Empty when `startMap` is not exactly
// LEVEL_MAP_BYTES long, since the keys could not be found again in such a
// file; the caller treats that as a failure to save.
Bytes encodeRecordingFile(std::span<const std::uint8_t> startMap, std::span<const std::int32_t> keys);

// The recording held in a file's bytes, or nullopt for anything that is no
// recording: shorter than RECORDING_KEYS_OFFSET, a header other than the
// magic followed by a zero byte, or longer than MAX_RECORDING_FILE_BYTES.
// One to three bytes after the last whole key are ignored. Map codes and key
// values are taken as they are; the game treats unknown ones as obstacles
// and as keys that move nothing.
std::optional<Recording> decodeRecordingFile(std::span<const std::uint8_t> bytes);

}  // namespace tarrik

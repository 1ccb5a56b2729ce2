#include "recording/RecordingFile.h"

#include <algorithm>
#include <string_view>

namespace tarrik {

namespace {

constexpr std::string_view MAGIC = "Z-vek Recoder";
static_assert(MAGIC.size() + 1 == RECORDING_HEADER_BYTES);

}  // namespace

Bytes encodeRecordingFile(std::span<const std::uint8_t> startMap, std::span<const std::int32_t> keys) {
    if (startMap.size() != LEVEL_MAP_BYTES) return {};
    Bytes out(RECORDING_KEYS_OFFSET, 0);  // the header's zero byte comes from here
    std::copy(MAGIC.begin(), MAGIC.end(), out.begin());
    std::copy(startMap.begin(), startMap.end(), out.begin() + RECORDING_HEADER_BYTES);
    out.reserve(RECORDING_KEYS_OFFSET + 4 * keys.size());
    for (std::int32_t key : keys) appendInt32LE(out, key);
    return out;
}

std::optional<Recording> decodeRecordingFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < RECORDING_KEYS_OFFSET || bytes.size() > MAX_RECORDING_FILE_BYTES) return std::nullopt;
    // The header is read as text up to its zero byte: the magic must fill
    // bytes 0..12 exactly and byte 13 must end it.
    if (!std::equal(MAGIC.begin(), MAGIC.end(), bytes.begin()) || bytes[MAGIC.size()] != 0) return std::nullopt;

    Recording rec;
    rec.startMap.assign(bytes.begin() + RECORDING_HEADER_BYTES, bytes.begin() + RECORDING_KEYS_OFFSET);
    const std::size_t count = (bytes.size() - RECORDING_KEYS_OFFSET) / 4;
    rec.keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rec.keys.push_back(readInt32LE(bytes.data() + RECORDING_KEYS_OFFSET + 4 * i));
    return rec;
}

}  // namespace tarrik

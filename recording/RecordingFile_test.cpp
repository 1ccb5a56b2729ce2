/*
 * Checks the recording file format in both directions: encoding must lay out the magic, a zero
 * byte, the start map and little-endian keys, and decoding must refuse wrong sizes and headers and
 * take the key count from the file size. Expected files are built by hand with fileOf rather than
 * by the encoder, so the two sides are checked against the layout and not against each other.
 */
#include "recording/RecordingFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/testing/BoardText.h"

namespace tarrik {
namespace {

using Keys = std::vector<std::int32_t>;

// The length 14 is needed: built from the literal alone, the string would stop at the embedded
// zero and hold only the 13 magic bytes.
const std::string MAGIC_AND_ZERO("Z-vek Recoder\0", 14);

// A start map whose every byte differs from its neighbours, so a shifted or
// cut copy is noticed.
Bytes patternedMap() {
    Bytes map(LEVEL_MAP_BYTES);
    // Values wrap modulo 256 and neighbours always differ by 7, e.g. bytes 3, 10, 17, so no two
    // adjacent bytes are equal.
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return map;
}

// Joins the parts with no checks, so headers and tails the encoder would never write can be built
// too.
Bytes fileOf(const std::string& header, const Bytes& map, const Bytes& tail) {
    Bytes out(header.begin(), header.end());
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(RecordingFile, encodingWritesMagicZeroMapAndLittleEndianKeys) {
    const Bytes map = patternedMap();

    const Bytes empty = encodeRecordingFile(map, Keys{});
    EXPECT_EQ(empty, fileOf(MAGIC_AND_ZERO, map, {}));
    // 14 header bytes plus the 896-byte map and no keys.
    EXPECT_EQ(empty.size(), 910u);

    const Bytes rightThenDown = encodeRecordingFile(map, Keys{KEY_RIGHT, KEY_DOWN});
    ASSERT_EQ(rightThenDown.size(), 918u);
    // The test expects the two keys as 0x27 and 0x28, each written low byte first.
    EXPECT_EQ(Bytes(rightThenDown.end() - 8, rightThenDown.end()), (Bytes{0x27, 0, 0, 0, 0x28, 0, 0, 0}));
    EXPECT_EQ(Bytes(rightThenDown.begin(), rightThenDown.begin() + 910), empty);

    const Bytes odd = encodeRecordingFile(map, Keys{-2, 0x01020304});
    // -2 is 0xFFFFFFFE in two's complement, so it is written FE FF FF FF; 0x01020304 comes out
    // reversed.
    EXPECT_EQ(Bytes(odd.begin() + 910, odd.end()), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
}

TEST(RecordingFile, aStartMapOfAnyOtherSizeIsNotEncoded) {
    for (std::size_t size : {std::size_t{0}, LEVEL_MAP_BYTES - 1, LEVEL_MAP_BYTES + 1, LEVEL_MAP_BYTES + 4}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(encodeRecordingFile(Bytes(size, 2), Keys{39}).empty());
    }
}

TEST(RecordingFile, theKeyCountFollowsFromTheSizeAndShortFilesAreRefused) {
    // Two whole keys, 39 and 40, then one stray byte of a third.
    const Bytes keyBytes{0x27, 0, 0, 0, 0x28, 0, 0, 0, 0x25};
    struct Case {
        std::size_t size;
        std::optional<Keys> keys;  // nullopt: refused
    };
    // For example 917 bytes leave 7 after the map: 7 / 4 gives one key, and the 3 bytes left over
    // are ignored.
    const std::vector<Case> cases = {
        {0, std::nullopt},   {14, std::nullopt}, {909, std::nullopt}, {910, Keys{}},
        {913, Keys{}},       {914, Keys{39}},    {917, Keys{39}},     {918, Keys{39, 40}},
        {919, Keys{39, 40}},
    };
    const Bytes full = fileOf(MAGIC_AND_ZERO, patternedMap(), keyBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case is a prefix of the full file.
        const Bytes file(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
        const auto rec = decodeRecordingFile(file);
        ASSERT_EQ(rec.has_value(), c.keys.has_value());
        if (!rec) continue;
        EXPECT_EQ(rec->keys, *c.keys);
        EXPECT_EQ(rec->startMap, patternedMap());
    }
}

TEST(RecordingFile, anyHeaderButTheExactMagicEndedByAZeroIsRefused) {
    const std::vector<std::pair<const char*, std::string>> headers = {
        {"byte 13 not zero", std::string("Z-vek Recoder!", 14)},
        {"lower-case magic", std::string("z-vek recoder\0", 14)},
        {"magic ended early by a zero", std::string("Z-vek\0Recoder\0", 14)},
        {"magic cut one short", std::string("Z-vek Recode\0\0", 14)},
        {"all zero", std::string(14, '\0')},
        {"a space for the dash", std::string("Z vek Recoder\0", 14)},
    };
    for (const auto& [name, header] : headers) {
        SCOPED_TRACE(name);
        // Only the header differs from the accepted file below, so each refusal is caused by the
        // header alone.
        EXPECT_FALSE(decodeRecordingFile(fileOf(header, patternedMap(), {0x27, 0, 0, 0})).has_value());
    }
    EXPECT_TRUE(decodeRecordingFile(fileOf(MAGIC_AND_ZERO, patternedMap(), {0x27, 0, 0, 0})).has_value());
}

TEST(RecordingFile, writingThenReadingGivesBackTheSameMapAndKeys) {
    Board odd = testing::boardFromText({"#####", "#R$.#", "#####"});
    odd.setCell(14, 16, 300);  // codes the game never writes come back as they were
    odd.setCell(14, 15, -5);
    odd.setCell(14, 14, INT_MIN);
    odd.setCell(14, 13, INT_MAX);
    Keys many;
    // A thousand keys cycling through 37 to 40.
    for (int i = 0; i < 1000; ++i) many.push_back(37 + i % 4);
    const std::vector<Recording> cases = {
        {encodeLevelMap(testing::boardFromText({"#@#"})), {}},
        {encodeLevelMap(odd), {39, 40, 37, 38, 0, -1, INT_MIN, INT_MAX}},
        {patternedMap(), many},
    };
    for (const Recording& rec : cases) {
        const Bytes file = encodeRecordingFile(rec.startMap, rec.keys);
        EXPECT_EQ(file.size(), 910 + 4 * rec.keys.size());
        EXPECT_EQ(decodeRecordingFile(file), rec);
    }
}

TEST(RecordingFile, aFileBeyondTenMillionKeysIsRefused) {
    Bytes file = fileOf(MAGIC_AND_ZERO, patternedMap(), {});
    // Exactly the limit, 910 + 40,000,000 bytes; every key reads 0x26262626.
    file.resize(MAX_RECORDING_FILE_BYTES, 0x26);
    const auto largest = decodeRecordingFile(file);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->keys.size(), 10'000'000u);
    EXPECT_EQ(largest->keys.back(), 0x26262626);
    // Four bytes more would make a ten-million-and-first key, refused by size.
    file.resize(MAX_RECORDING_FILE_BYTES + 4, 0x26);
    EXPECT_FALSE(decodeRecordingFile(file).has_value());
}

}  // namespace
}  // namespace tarrik

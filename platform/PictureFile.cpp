/*
 * Judges from a picture file's own structure whether every byte of it is there. pictureFormatOf
 * names the format from the leading signature. pictureFileIsComplete dispatches on that name to
 * one walker per format. Each walker follows the format's lengths and markers from the start and
 * answers true only when its walk reaches the format's end inside the buffer. Files with an
 * unknown signature pass unjudged.
 */
#include "platform/PictureFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarrik {

namespace {

// Callers must keep every index in range. In le32 and be32 the byte shifted by 24 is cast to 32
// bits first, so the shift is not done on a promoted int.
std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// The length is passed explicitly because several signatures contain zero bytes.
bool startsWith(const Bytes& b, const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// Data sub-blocks (a length byte, that many bytes) up to the empty one;
// `at` ends after it. False when the file ends first.
bool skipSubBlocks(const Bytes& b, std::size_t& at) {
    while (at < b.size()) {
        // A long block can push `at` past the end; the loop test then fails and the walk returns
        // false.
        const std::size_t n = b[at++];
        if (n == 0) return true;
        at += n;
    }
    return false;
}

bool gifIsComplete(const Bytes& b) {
    if (b.size() < 13) return false;
    std::size_t at = 13;
    // The low three bits k give a table of 3 << (k + 1) bytes: k = 7 gives 3 * 256 = 768.
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // the global colour table
    bool image = false;
    while (at < b.size()) {
        const std::uint8_t block = b[at++];
        // A file with a trailer but no image before it is refused.
        if (block == 0x3B) return image;  // the trailer
        if (block == 0x21) {              // an extension: its label, then sub-blocks
            ++at;
            if (!skipSubBlocks(b, at)) return false;
        } else if (block == 0x2C) {  // an image: descriptor, colour table, code size, data
            // The nine descriptor bytes must be present before their flags byte, at offset 8, is
            // read.
            if (at + 9 > b.size()) return false;
            const std::uint8_t flags = b[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            ++at;
            if (!skipSubBlocks(b, at)) return false;
            image = true;
        } else {
            return false;
        }
    }
    return false;
}

bool pngIsComplete(const Bytes& b) {
    // The walk starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type,
    // the data and a 4-byte check, hence 12 + length; for the 20-byte pngEnd the end chunk is at 8
    // with length 0, so at becomes 20 and the walk returns true.
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint64_t length = be32(b, at);
        const bool end = std::memcmp(b.data() + at + 4, "IEND", 4) == 0;
        // The comparison is written as a subtraction, which cannot underflow because at + 12 <=
        // size, so an end chunk claiming about two gigabytes fails without overflow.
        if (length > b.size() - at - 12) return false;
        at += 12 + length;
        if (end) return true;
    }
    return false;
}

// A JPEG ends with its end-of-image marker; what the scans hold between is
// the decoder's concern.
bool jpegIsComplete(const Bytes& b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        // Anything but 0xFF where a marker must start ends the walk with false.
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9) return true;
        // These markers carry no length field, so only their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker. In the test shape, the segment
        // at 2 with length 4 moves at to 8, and the scan's length 2 moves it to 12.
        at += 2 + ((static_cast<std::size_t>(b[at + 2]) << 8) | b[at + 3]);
        if (marker != 0xDA) continue;
        // Entropy-coded data: runs until a marker other than a stuffed zero
        // or a restart.
        while (at + 1 < b.size() &&
               !(b[at] == 0xFF && b[at + 1] != 0x00 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7)))
            ++at;
    }
    // In the test shape the scan stops at 19, where 19 + 4 > 21 ends the loop before the end
    // marker is read; this check then finds 0xFF 0xD9 at 19 and 20.
    return at + 2 <= b.size() && b[at] == 0xFF && b[at + 1] == 0xD9;
}

bool bmpIsComplete(const Bytes& b) {
    if (b.size() < 26) return false;
    const std::uint64_t pixelsAt = le32(b, 10);
    const std::uint32_t header = le32(b, 14);
    std::uint64_t width, height, bits, compression = 0, imageSize = 0;
    if (header == 12) {  // the OS/2 header
        width = le16(b, 18);
        height = le16(b, 20);
        bits = le16(b, 24);
    } else {
        if (header < 40 || b.size() < 54) return false;
        const auto w = static_cast<std::int32_t>(le32(b, 18));
        const auto h = static_cast<std::int32_t>(le32(b, 22));
        // A negative height marks rows stored top-down; the magnitude is taken in 64 bits, so
        // -2^31 gives 2^31 rather than overflowing.
        width = static_cast<std::uint64_t>(w < 0 ? -static_cast<std::int64_t>(w) : w);
        height = static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h);
        bits = le16(b, 28);
        compression = le32(b, 30);
        imageSize = le32(b, 34);
    }
    if (pixelsAt > b.size()) return false;
    const std::uint64_t available = b.size() - pixelsAt;
    // Run-length and embedded pictures say their own size; plain rows are
    // padded to four bytes.
    if (compression != 0 && compression != 3) return imageSize <= available;
    // Bits per row rounded up to 32 and turned into bytes: 2 pixels of 24 bits give (48 + 31) / 32
    // * 4 = 8.
    const std::uint64_t row = (width * bits + 31) / 32 * 4;
    // Dividing instead of multiplying height by row avoids overflow. A zero width or bit count
    // gives row 0 and passes; 2^31 rows of 8 bytes against 8 bytes available fail.
    return row == 0 || height <= available / row;
}

bool iconIsComplete(const Bytes& b) {
    // A 6-byte header is followed by one 16-byte entry per image; a count of 0 is refused.
    const std::size_t count = le16(b, 4);
    if (count == 0 || b.size() < 6 + 16 * count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::uint64_t size = le32(b, entry + 8);
        const std::uint64_t offset = le32(b, entry + 12);
        // Each entry's image size is at +8 and its offset at +12; the test icon, at 22 with 4
        // bytes, ends exactly at its 26-byte length.
        if (size == 0 || offset > b.size() || size > b.size() - offset) return false;
    }
    return true;
}

}  // namespace

const char* pictureFormatOf(const Bytes& file) {
    if (startsWith(file, "GIF87a", 6) || startsWith(file, "GIF89a", 6)) return "gif";
    if (startsWith(file, "\x89PNG\r\n\x1A\n", 8)) return "png";
    if (startsWith(file, "\xFF\xD8", 2)) return "jpeg";
    if (startsWith(file, "BM", 2)) return "bmp";
    if (startsWith(file, "\0\0\1\0", 4)) return "ico";
    if (startsWith(file, "\0\0\2\0", 4)) return "cur";
    return nullptr;
}

bool pictureFileIsComplete(const Bytes& file) {
    const char* known = pictureFormatOf(file);
    // A file with an unknown signature is left to the decoder.
    if (!known) return true;
    const std::string_view format = known;
    if (format == "gif") return gifIsComplete(file);
    if (format == "png") return pngIsComplete(file);
    if (format == "jpeg") return jpegIsComplete(file);
    if (format == "bmp") return bmpIsComplete(file);
    // Only "ico" and "cur" remain here, and both share the directory layout that iconIsComplete
    // walks.
    return iconIsComplete(file);
}

}  // namespace tarrik

#include "platform/PictureFile.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/BuiltInAssets.h"

namespace tarrik {
namespace {

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A 2 x 1 BMP, 24 bits: 54 bytes of headers and one row of 8 bytes.
Bytes smallBmp() {
    Bytes b(62, 0);
    auto put = [&b](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, 62, 4), put(10, 54, 4), put(14, 40, 4), put(18, 2, 4), put(22, 1, 4), put(26, 1, 2), put(28, 24, 2);
    return b;
}

// The smallest PNG-shaped file: signature, then the end chunk.
Bytes pngEnd() {
    return bytes(std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

Bytes jpegShape() {
    // Start, one segment, a scan with a stuffed 0xFF 0x00 and a restart, the end.
    return bytes(std::string("\xFF\xD8\xFF\xE0\x00\x04\x4A\x46\xFF\xDA\x00\x02\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xD9", 21));
}

Bytes icon() {
    Bytes b(6 + 16 + 4, 0);
    b[2] = 1, b[4] = 1;
    b[6 + 8] = 4;   // 4 bytes of image
    b[6 + 12] = 22;  // right after the one entry
    return b;
}

// Every built-in picture is whole; each of them cut short by any number of
// bytes is not (a truncated GIF used to be drawn half black).
TEST(PictureFile, wholeFilesPassAndEveryCutShortOneFails) {
    std::vector<Bytes> whole = builtInScenePictures();
    for (const Bytes& b : builtInManPictures()) whole.push_back(b);
    whole.push_back(smallBmp());
    whole.push_back(pngEnd());
    whole.push_back(jpegShape());
    whole.push_back(icon());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const Bytes& file = whole[i];
        EXPECT_TRUE(pictureFileIsComplete(file)) << i;
        // Cut anywhere after its format's mark, which tells what it is.
        for (std::size_t cut = 1; cut + 8 < file.size(); ++cut) {
            const Bytes shorter(file.begin(), file.end() - static_cast<std::ptrdiff_t>(cut));
            if (pictureFileIsComplete(shorter)) ADD_FAILURE() << "file " << i << " cut by " << cut << " passes";
        }
    }
}

TEST(PictureFile, headersThatPromiseMoreThanTheFileHoldsFail) {
    Bytes hugeBmp = smallBmp();
    hugeBmp[18] = 0xFF, hugeBmp[19] = 0xFF, hugeBmp[20] = 0xFF, hugeBmp[21] = 0x7F;  // 2^31 - 1 wide
    Bytes tallBmp = smallBmp();
    tallBmp[22] = 0x00, tallBmp[23] = 0x00, tallBmp[24] = 0x00, tallBmp[25] = 0x80;  // -2^31 rows
    Bytes bigPng = pngEnd();
    bigPng[8] = 0x7F;  // an end chunk claiming two gigabytes
    Bytes farIcon = icon();
    farIcon[6 + 12] = 200;
    for (const Bytes& b : {hugeBmp, tallBmp, bigPng, farIcon}) EXPECT_FALSE(pictureFileIsComplete(b));
    // Formats this cannot judge are left to the decoder.
    EXPECT_TRUE(pictureFileIsComplete(bytes("P1\n1 1\n0\n")));
}

TEST(PictureFile, theFirstBytesNameTheFormat) {
    const struct {
        Bytes file;
        const char* format;
    } cases[] = {
        {builtInScenePictures().front(), "gif"}, {bytes("GIF87a"), "gif"},   {pngEnd(), "png"},
        {jpegShape(), "jpeg"},                   {smallBmp(), "bmp"},        {icon(), "ico"},
        {bytes(std::string("\0\0\2\0", 4)), "cur"}, {bytes("P1\n1 1\n0\n"), nullptr}, {bytes("GIF8"), nullptr},
        {Bytes{}, nullptr},
    };
    for (const auto& c : cases) {
        const char* format = pictureFormatOf(c.file);
        if (c.format) EXPECT_STREQ(format, c.format);
        else EXPECT_EQ(format, nullptr) << format;
    }
}

}  // namespace
}  // namespace tarrik

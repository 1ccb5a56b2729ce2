// Pictures of every kind a scheme may hold decode as Qt's own search for a
// decoder would decode them, now that the format is named from the file's
// first bytes.
#include "platform/qt/QtPictureService.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include "assets/BuiltInAssets.h"

namespace tarrik {
namespace {

Bytes saved(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(data.begin(), data.end());
}

TEST(QtPictureService, everyKindOfPictureDecodesAsQtsOwnSearchDecodesIt) {
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xC0));
    for (int x = 0; x < 30; ++x) picture.setPixel(x, x % 20, qRgb(0xFF, 0xFF, 0x00));
    std::vector<Bytes> files{saved(picture, "BMP"), saved(picture, "PNG"), saved(picture, "JPG"),
                             saved(picture, "ICO"), builtInScenePictures().front(), builtInManPictures().front()};
    // A cursor: an icon file whose kind field says 2.
    Bytes cursor = saved(picture, "ICO");
    cursor[2] = 2;
    files.push_back(cursor);
    QtPictureService pictures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PictureHandle h = pictures.loadPicture(files[i]);
        ASSERT_NE(h, 0) << i;
        QImage searched = QImage::fromData(files[i].data(), static_cast<int>(files[i].size()));
        ASSERT_FALSE(searched.isNull()) << i;
        if (searched.hasAlphaChannel()) searched.convertTo(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(pictures.image(h), searched) << i;
    }
    // What no decoder reads is refused as before.
    EXPECT_EQ(pictures.loadPicture(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, ';'}), 0);
}

}  // namespace
}  // namespace tarrik

#include "platform/qt/QtPictureService.h"

#include "platform/PictureFile.h"

namespace tarrik {

PictureHandle QtPictureService::loadPicture(const Bytes& fileBytes) {
    // A file cut short would still decode, its missing part drawn black.
    if (fileBytes.empty() || !pictureFileIsComplete(fileBytes)) return 0;
    const auto size = static_cast<int>(fileBytes.size());
    QImage img;
    // Named, the format is read by its own decoder alone; unnamed, Qt loads
    // every decoder it has to ask each whether it knows the file, before
    // the first frame. A file a named decoder refuses gets the full search.
    const char* format = pictureFormatOf(fileBytes);
    if (!(format && img.loadFromData(fileBytes.data(), size, format)) && !img.loadFromData(fileBytes.data(), size))
        return 0;
    if (img.isNull()) return 0;
    // See-through pictures are kept in the form they are drawn in, so that
    // drawing the man does not convert him first on every step.
    if (img.hasAlphaChannel()) img.convertTo(QImage::Format_ARGB32_Premultiplied);
    const PictureHandle h = next_++;
    images_.emplace(h, std::move(img));
    return h;
}

void QtPictureService::releasePicture(PictureHandle handle) { images_.erase(handle); }

int QtPictureService::pictureWidth(PictureHandle handle) const { return image(handle).width(); }

int QtPictureService::pictureHeight(PictureHandle handle) const { return image(handle).height(); }

QImage QtPictureService::image(PictureHandle handle) const {
    auto it = images_.find(handle);
    return it == images_.end() ? QImage() : it->second;
}

}  // namespace tarrik

#pragma once

#include <QImage>
#include <map>

#include "platform/Services.h"

namespace tarrik {

// Pictures decoded by Qt's image readers (BMP, JPEG, GIF, ICO, CUR, PNG).
class QtPictureService : public PictureService {
public:
    PictureHandle loadPicture(const Bytes& fileBytes) override;
    void releasePicture(PictureHandle handle) override;
    int pictureWidth(PictureHandle handle) const override;
    int pictureHeight(PictureHandle handle) const override;
    // A null image for 0 or a released handle.
    QImage image(PictureHandle handle) const;

private:
    std::map<PictureHandle, QImage> images_;
    PictureHandle next_ = 1;
};

}  // namespace tarrik

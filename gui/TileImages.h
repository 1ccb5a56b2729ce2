#pragma once

#include <QImage>

#include "core/CellCode.h"

namespace tarrik {

class QtPictureService;
struct TilePictures;

// The pictures the chosen schemes give the cell codes, as every board of
// the game's windows draws them. It reads the session's tile pictures as
// they are at each call, so a reload of the schemes shows at once.
class TileImages {
public:
    TileImages(const QtPictureService& pictures, const TilePictures& tiles) : pictures_(pictures), tiles_(tiles) {}

    // Null when the chosen schemes have no picture for `code`.
    QImage image(CellCode code) const;

private:
    const QtPictureService& pictures_;
    const TilePictures& tiles_;
};

}  // namespace tarrik

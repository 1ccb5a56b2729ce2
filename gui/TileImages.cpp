/*
 * Maps a cell code through the session's tile pictures to its image.
 */
#include "gui/TileImages.h"

#include "platform/qt/QtPictureService.h"
#include "schemes/SchemeLoader.h"

namespace tarrik {

QImage TileImages::image(CellCode code) const { return pictures_.image(tiles_[code]); }

}  // namespace tarrik

#include "gui/TileImages.h"

#include "app/GameSession.h"
#include "platform/qt/QtPictureService.h"

namespace tarrik {

QImage tileImage(GameSession& session, CellCode code) {
    const auto* qt = dynamic_cast<const QtPictureService*>(&session.pictures());
    if (qt == nullptr) return QImage();
    return qt->image(session.tilePicture(code));
}

}  // namespace tarrik

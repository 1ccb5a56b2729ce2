#pragma once

#include <QImage>

#include "core/CellCode.h"

namespace tarrik {

class GameSession;

// The picture the chosen schemes give a cell code, as every board of the
// game's windows draws it; null when there is none.
// The pictures are decoded by the session's picture service, which in the
// program is Qt's; any other service (a test fake) yields no pictures.
QImage tileImage(GameSession& session, CellCode code);

}  // namespace tarrik

#pragma once

// Test support for the editor's windows: a started game over a fresh store
// in a temporary directory, with fake view, sound and dialogs and the
// real Qt picture decoder.

#include <QColor>
#include <QImage>
#include <initializer_list>
#include <stdexcept>

#include "gui/BoardWidget.h"
#include "platform/testing/qt/SessionTestSupport.h"

namespace tarrik::testing {

// A colour of its own for every cell code the editor and the about scene
// draw, so a test can tell from a screen pixel which tile is shown.
inline QColor colourOf(CellCode code) { return QColor(QColor::fromHsv((code * 37) % 360, 255, 200).rgb()); }

struct TestGame : SessionUnderTest {
    TestGame() {
        if (!session.startUp()) throw std::runtime_error("the game did not start");
        sound.plays.clear();
        sound.stops = 0;
        dialogs.messages.clear();
    }

    // Gives each of these codes a one-colour picture (colourOf), and every
    // other code none.
    void useSolidTiles(std::initializer_list<CellCode> codes) {
        session.tilePictures().entries.fill(0);
        for (CellCode code : codes)
            session.tilePictures().entries[static_cast<std::size_t>(code)] =
                pictures.loadPicture(pictureFile(CELL_PIXELS, CELL_PIXELS, colourOf(code)));
    }
};

// The colour shown in the middle of square (row, col) of a board's snapshot,
// at the snapshot's own density.
inline QColor colourAt(const QImage& snapshot, int row, int col) {
    const double scale = snapshot.devicePixelRatio();
    return snapshot.pixelColor(static_cast<int>(((col - 1) * CELL_PIXELS + CELL_PIXELS / 2) * scale),
                               static_cast<int>(((row - 1) * CELL_PIXELS + CELL_PIXELS / 2) * scale));
}

}  // namespace tarrik::testing

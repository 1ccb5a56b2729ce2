#pragma once

// Test support for the editor's windows: a started game over a fresh store
// in a temporary directory, with fake view, sound, dialogs and pump and the
// real Qt picture decoder.

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "mainwindow/GameSession.h"
#include "platform/testing/ScratchDir.h"
#include "platform/qt/QtPictureService.h"
#include "platform/testing/Fakes.h"

namespace tarrik::testing {

// A colour of its own for every cell code the editor and the about scene
// draw, so a test can tell from a screen pixel which tile is shown.
inline QColor colourOf(CellCode code) { return QColor(QColor::fromHsv((code * 37) % 360, 255, 200).rgb()); }

inline Bytes solidPicture(QColor colour) {
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return Bytes(encoded.begin(), encoded.end());
}

struct TestGame {
    testing::ScratchDir dir{testing::ScratchDir::Enter::Yes};
    FakeView view;
    FakeSound sound;
    FakeDialogs dialogs;
    FakePump pump;
    QtPictureService pictures;
    GameSession session{{view, sound, dialogs, pump, pictures}, dir.path()};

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
            session.tilePictures().entries[static_cast<std::size_t>(code)] = pictures.loadPicture(solidPicture(colourOf(code)));
    }
};

// The colour shown in the middle of square (row, col) of a board's snapshot,
// which holds two pixels for every pixel on screen.
inline QColor colourAt(const QImage& snapshot, int row, int col) {
    const double scale = snapshot.devicePixelRatio();
    return snapshot.pixelColor(static_cast<int>(((col - 1) * 30 + 15) * scale),
                               static_cast<int>(((row - 1) * 30 + 15) * scale));
}

// Runs `act` on the modal window of type W once it is up, from inside its
// own event loop; the caller then opens the window.
template <class W>
void whenShown(std::function<void(W&)> act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<W*>(w); window && window->isVisible()) {
                act(*window);
                return;
            }
        qFatal("no window of the expected type is open");
    });
}

}  // namespace tarrik::testing

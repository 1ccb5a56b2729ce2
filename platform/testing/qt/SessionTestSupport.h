#pragma once

// Test support for the windows the main window opens: a game session over a
// fresh store in a temporary directory (entered for the test's duration),
// with fake view, sound, dialogs and clock and the real Qt picture decoder.

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <functional>

#include "app/GameSession.h"
#include "gui/TileImages.h"
#include "platform/qt/QtPictureService.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik::testing {

struct SessionUnderTest {
    ScratchDir dir{ScratchDir::Enter::Yes};
    FakeView view;
    FakeSound sound;
    FakeDialogs dialogs;
    FakeClock clock;
    QtPictureService pictures;
    FakeWorker worker;
    GameSession session{{view, sound, dialogs, clock, pictures, worker}, dir.path()};

    // The session's tile pictures as the windows draw them.
    TileImages tiles() const { return TileImages(pictures, session.tilePictures()); }
};

// A picture file of one colour.
inline Bytes pictureFile(int width, int height, QColor colour, const char* format = "BMP") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(encoded.begin(), encoded.end());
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

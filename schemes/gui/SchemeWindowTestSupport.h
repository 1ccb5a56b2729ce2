#pragma once

// Test support for the scheme windows: a game session over a fresh store in
// a temporary directory, with fake view, sound, dialogs and pump and the
// real Qt picture decoder.

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mainwindow/GameSession.h"
#include "platform/testing/ScratchDir.h"
#include "platform/qt/QtPictureService.h"
#include "platform/testing/Fakes.h"
#include "schemes/SchemeStore.h"

namespace tarrik::testing {

struct TestGame {
    testing::ScratchDir dir{testing::ScratchDir::Enter::Yes};
    FakeView view;
    FakeSound sound;
    FakeDialogs dialogs;
    FakePump pump;
    QtPictureService pictures;
    GameSession session{{view, sound, dialogs, pump, pictures}, dir.path()};

    // Opens the store as start-up does: the defaults of scene, man and
    // music become records 1, 2 and 3 of a new store.
    void openStore() {
        if (!session.store().openSchemeStore()) throw std::runtime_error("store did not open");
        for (auto kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME})
            session.store().ensureDefaultScheme(kind);
    }
    int recordCount() { return session.store().table().recordCount(); }
    Bytes field(int record, int n) {
        RecordTable& t = session.store().table();
        t.gotoRecord(record);
        return t.readBytes(payloadField(n));
    }
    GbkText text(int record, const char* fieldName) {
        RecordTable& t = session.store().table();
        t.gotoRecord(record);
        return t.readText(fieldName);
    }
    // A file in the scratch directory; its path.
    std::string file(const std::string& name, const Bytes& content) {
        testing::putFile(dir.file(name), std::string(content.begin(), content.end()));
        return dir.file(name);
    }
};

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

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

inline std::vector<Bytes> pictureSet(int count, QColor colour) {
    return std::vector<Bytes>(static_cast<std::size_t>(count), pictureFile(30, 30, colour));
}

inline QImage decoded(const Bytes& b) { return QImage::fromData(b.data(), static_cast<int>(b.size())); }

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
    });
}

}  // namespace tarrik::testing

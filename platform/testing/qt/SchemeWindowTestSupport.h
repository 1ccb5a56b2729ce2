#pragma once

// Test support for the scheme windows: a game session over a fresh store in
// a temporary directory, with fake view, sound and dialogs and the
// real Qt picture decoder.

#include <QColor>
#include <QImage>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/Windows.h"
#include "platform/testing/qt/SessionTestSupport.h"
#include "schemes/SchemeDesigner.h"
#include "schemes/SchemeStore.h"

namespace tarrik::testing {

struct TestGame : SessionUnderTest {
    WindowMemory memory;  // as the main window keeps it

    // Opens the store as start-up does: the defaults of scene, man and
    // music become records 1, 2 and 3 of a new store.
    void openStore() {
        if (!session.store().openSchemeStore()) throw std::runtime_error("store did not open");
        for (auto kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME})
            session.store().ensureDefaultScheme(kind);
    }
    // What the scheme designer works with, as the main window hands it over.
    SchemeDesignerServices designerServices() { return {session.store(), dialogs, pictures, sound}; }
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

// A BMP whose header claims `width` x `height` pixels at 24 bits but which
// carries only a few bytes of pixels: a damaged or hostile file.
inline QByteArray bmpClaiming(std::int32_t width, std::int32_t height) {
    QByteArray b(54 + 16, '\x7f');
    auto put = [&b](int at, std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);   // pixels start after the two headers
    put(14, 40, 4);   // info header size
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);    // planes
    put(28, 24, 2);   // bits per pixel
    put(30, 0, 4);    // no compression
    put(34, 0, 4);
    put(38, 2835, 4);
    put(42, 2835, 4);
    put(46, 0, 4);
    put(50, 0, 4);
    return b;
}

inline std::vector<Bytes> pictureSet(int count, QColor colour) {
    return std::vector<Bytes>(static_cast<std::size_t>(count), pictureFile(30, 30, colour));
}

// A picture file as the game holds it once loaded.
inline QImage decoded(const Bytes& b) {
    QtPictureService pictures;
    return pictures.image(pictures.loadPicture(b));
}

}  // namespace tarrik::testing

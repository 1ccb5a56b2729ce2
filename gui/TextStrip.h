#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>
#include <array>
#include <cstring>
#include <map>
#include <optional>

namespace tarrik {

// One line of plain text, drawn as a label draws it (from the left, centred
// in height), for texts that change by a character or two many times a
// second: the step count and the man's position. The line is drawn from
// pieces, each run of other characters and each digit, laid out once and
// kept; a new text repaints only the ink of the pieces that changed, and
// an area repainted as it was before is copied from its kept picture.
class TextStrip : public QWidget {
    Q_OBJECT

public:
    explicit TextStrip(QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Piece {
        QList<QGlyphRun> glyphs;  // laid out with the baseline at `ascent`
        qreal advance = 0;
        qreal ascent = 0;
        qreal descent = 0;
        QRectF ink;  // what the glyphs cover, from the piece's own origin
    };
    struct Placed {
        const Piece* piece;  // one of pieces_: the same text, the same piece
        qreal x;
        qsizetype length;  // of its text
        QPointF originAt(qreal baseline) const { return {x, baseline - piece->ascent}; }
        // The pixels the glyphs touch, antialiased edges included.
        QRect inkAt(qreal baseline) const {
            return piece->ink.translated(originAt(baseline)).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    };
    // Looked up by a view into the new text, so placing a line copies no
    // strings.
    struct ByText {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a.compare(b) < 0; }
    };
    // What decides an area's pixels, as bytes: see areaKey.
    struct AreaKey {
        std::array<char, 224> bytes;
        qsizetype size = 0;
        friend bool operator==(const AreaKey& a, const AreaKey& b) {
            return a.size == b.size && std::memcmp(a.bytes.data(), b.bytes.data(), a.size) == 0;
        }
        friend size_t qHash(const AreaKey& key, size_t seed = 0) { return qHashBits(key.bytes.data(), key.size, seed); }
    };
    const Piece* piece(QStringView text);
    QList<Placed> place(const QString& text);
    qreal baseline(const QList<Placed>& line) const;
    void drawArea(QPainter& p, const QRegion& area, qreal base) const;
    std::optional<AreaKey> areaKey(const QRect& area, qreal base, QImage::Format format, qreal ratio) const;

    QString text_;
    QList<Placed> line_;
    std::map<QString, Piece, ByText> pieces_;  // a map keeps each piece where it is
    // What each area showed when last drawn, by areaKey.
    QHash<AreaKey, QImage> areaPictures_;
};

}  // namespace tarrik

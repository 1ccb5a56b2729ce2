#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QWidget>

namespace tarrik {

// One line of plain text, drawn as a label draws it (from the left, centred
// in height), for texts that change by a character or two many times a
// second: the step count and the man's position. The line is drawn from
// pieces, each run of other characters and each digit, laid out once and
// kept; a new text repaints only the ink of the pieces that changed.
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
        QString text;
        QList<QGlyphRun> glyphs;  // laid out with the baseline at `ascent`
        qreal advance = 0;
        qreal ascent = 0;
        qreal descent = 0;
        QRectF ink;  // what the glyphs cover, from the piece's own origin
    };
    struct Placed {
        Piece piece;
        qreal x;
        QPointF originAt(qreal baseline) const { return {x, baseline - piece.ascent}; }
        // The pixels the glyphs touch, antialiased edges included.
        QRect inkAt(qreal baseline) const {
            return piece.ink.translated(originAt(baseline)).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    };
    const Piece& piece(const QString& text);
    QList<Placed> place(const QString& text);
    qreal baseline(const QList<Placed>& line) const;

    QString text_;
    QList<Placed> line_;
    QHash<QString, Piece> pieces_;
};

}  // namespace tarrik

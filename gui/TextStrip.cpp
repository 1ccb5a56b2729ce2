#include "gui/TextStrip.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tarrik {

// Opaque, so a new text repaints the strip alone and not the rows and the
// window behind it; it fills its own background in the same painting.
TextStrip::TextStrip(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

const TextStrip::Piece& TextStrip::piece(const QString& text) {
    auto found = pieces_.constFind(text);
    if (found != pieces_.cend()) return *found;
    Piece made;
    made.text = text;
    QTextLayout layout(text, font(), this);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    made.glyphs = layout.glyphRuns();
    made.advance = line.horizontalAdvance();
    made.ascent = line.ascent();
    made.descent = line.descent();
    // The glyphs' own outlines, not the line's box: a digit's neighbours
    // then lie outside what repainting the digit touches.
    for (const QGlyphRun& run : made.glyphs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) made.ink |= font.boundingRect(glyphs[i]).translated(at[i]);
    }
    return *pieces_.insert(text, made);
}

// A digit is a piece of its own, so counting up lays out nothing new;
// everything between digits stays together, as its glyphs may be shaped
// with each other.
QList<TextStrip::Placed> TextStrip::place(const QString& text) {
    QList<Placed> line;
    qreal x = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start + 1;
        if (!text[start].isDigit())
            while (end < text.size() && !text[end].isDigit()) ++end;
        const Piece& p = piece(text.mid(start, end - start));
        line.append({p, x});
        x += p.advance;
        start = end;
    }
    return line;
}

// The line is as tall as its tallest piece's font and centred in the
// widget, with its top on a 64th of a pixel as a label's is.
qreal TextStrip::baseline(const QList<Placed>& line) const {
    qreal ascent = 0, descent = 0;
    for (const Placed& placed : line) {
        ascent = std::max(ascent, placed.piece.ascent);
        descent = std::max(descent, placed.piece.descent);
    }
    return std::round((height() - (ascent + descent)) / 2 * 64) / 64 + ascent;
}

// Only the pieces whose text or place changed are repainted; all of them
// when a taller piece coming or going moves the whole line.
void TextStrip::setText(const QString& text) {
    if (text == text_) return;
    QList<Placed> line = place(text);
    const qreal oldBase = baseline(line_), newBase = baseline(line);
    QRegion changed;
    for (qsizetype i = 0; i < std::max(line.size(), line_.size()); ++i) {
        const bool inOld = i < line_.size(), inNew = i < line.size();
        if (inOld && inNew && oldBase == newBase && line[i].x == line_[i].x &&
            line[i].piece.text == line_[i].piece.text)
            continue;
        if (inOld) changed += line_[i].inkAt(oldBase);
        if (inNew) changed += line[i].inkAt(newBase);
    }
    text_ = text;
    line_ = std::move(line);
    update(changed);
}

void TextStrip::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    for (const QRect& r : event->region()) p.fillRect(r, palette().brush(backgroundRole()));
    if (line_.isEmpty()) return;
    p.setPen(palette().color(foregroundRole()));
    const qreal base = baseline(line_);
    for (const Placed& placed : line_) {
        if (!event->region().intersects(placed.inkAt(base))) continue;
        for (const QGlyphRun& run : placed.piece.glyphs) p.drawGlyphRun(placed.originAt(base), run);
    }
}

void TextStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        pieces_.clear();
        line_ = place(text_);
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace tarrik

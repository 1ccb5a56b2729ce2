#include "gui/TextStrip.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace tarrik {

// Filling its own background makes the strip opaque, so a new text
// repaints the strip alone and not the rows and the window behind it.
TextStrip::TextStrip(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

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
    for (const QGlyphRun& run : made.glyphs) made.ink |= run.boundingRect();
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

QRect TextStrip::inkOf(const QList<Placed>& line, qsizetype from) const {
    const qreal base = baseline(line);
    QRect ink;
    for (qsizetype i = from; i < line.size(); ++i) ink |= line[i].inkAt(base);
    return ink;
}

void TextStrip::setText(const QString& text) {
    if (text == text_) return;
    QList<Placed> line = place(text);
    qsizetype same = 0;
    while (same < line.size() && same < line_.size() && line[same].piece.text == line_[same].piece.text) ++same;
    // A taller piece coming or going moves the whole line.
    if (baseline(line) != baseline(line_)) same = 0;
    const QRect changed = inkOf(line_, same) | inkOf(line, same);
    text_ = text;
    line_ = std::move(line);
    update(changed);
}

void TextStrip::paintEvent(QPaintEvent* event) {
    if (line_.isEmpty()) return;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const qreal base = baseline(line_);
    for (const Placed& placed : line_) {
        if (!placed.inkAt(base).intersects(event->rect())) continue;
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

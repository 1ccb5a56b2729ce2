#include "gui/TextStrip.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarrik {

// Opaque, so a new text repaints the strip alone and not the rows and the
// window behind it; it fills its own background in the same painting.
TextStrip::TextStrip(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

const TextStrip::Piece* TextStrip::piece(QStringView text) {
    auto found = pieces_.find(text);
    if (found != pieces_.end()) return &found->second;
    Piece made;
    QTextLayout layout(text.toString(), font(), this);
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
    return &pieces_.emplace(text.toString(), std::move(made)).first->second;
}

// A digit is a piece of its own, so counting up lays out nothing new;
// everything between digits stays together, as its glyphs may be shaped
// with each other. The pieces before the first changed character are kept
// from the line shown.
QList<TextStrip::Placed> TextStrip::place(const QString& text) {
    qsizetype same = 0;
    while (same < text.size() && same < text_.size() && text[same] == text_[same]) ++same;
    QList<Placed> line;
    line.reserve(text.size());
    qsizetype start = 0;
    qreal x = 0;
    // A piece is kept when the character after it is unchanged too, as
    // that is what ends it.
    for (const Placed& placed : line_) {
        if (start + placed.length >= same) break;
        line.append(placed);
        start += placed.length;
        x += placed.piece->advance;
    }
    while (start < text.size()) {
        qsizetype end = start + 1;
        if (!text[start].isDigit())
            while (end < text.size() && !text[end].isDigit()) ++end;
        const Piece* p = piece(QStringView(text).mid(start, end - start));
        line.append({p, x, end - start});
        x += p->advance;
        start = end;
    }
    return line;
}

// The line is as tall as its tallest piece's font and centred in the
// widget, with its top on a 64th of a pixel as a label's is.
qreal TextStrip::baseline(const QList<Placed>& line) const {
    qreal ascent = 0, descent = 0;
    for (const Placed& placed : line) {
        ascent = std::max(ascent, placed.piece->ascent);
        descent = std::max(descent, placed.piece->descent);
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
            line[i].piece == line_[i].piece)
            continue;
        // One rectangle for a piece's old and new ink: a digit's two inks
        // nearly cover each other, and an area of one rectangle is drawn
        // and kept whole.
        QRect ink;
        if (inOld) ink = line_[i].inkAt(oldBase);
        if (inNew) ink |= line[i].inkAt(newBase);
        changed += ink;
    }
    text_ = text;
    line_ = std::move(line);
    update(changed);
}

// Fills `area` and draws every piece whose ink reaches into it.
void TextStrip::drawArea(QPainter& p, const QRegion& area, qreal base) const {
    for (const QRect& r : area) p.fillRect(r, palette().brush(backgroundRole()));
    p.setPen(palette().color(foregroundRole()));
    for (const Placed& placed : line_) {
        if (!area.intersects(placed.inkAt(base))) continue;
        for (const QGlyphRun& run : placed.piece->glyphs) p.drawGlyphRun(placed.originAt(base), run);
    }
}

// A step repaints the same few small areas over and over (the last digit
// going round its ten values), so what an area showed is kept and copied
// back the next time the same pieces stand in it. The copy is taken from
// the image the window is painted on, just after this painter drew it, so
// it is exactly what drawing again would give, antialiasing and all. That
// holds only where the background is one colour and the area's pixels are
// whole device pixels; elsewhere every area is drawn afresh.
void TextStrip::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const qreal base = baseline(line_);
    const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = devicePixelRatioF();
    if (!device || device->devType() != QInternal::Image || std::floor(ratio) != ratio ||
        palette().brush(backgroundRole()).style() != Qt::SolidPattern) {
        drawArea(p, event->region(), base);
        return;
    }
    const QImage& shown = *static_cast<const QImage*>(device);
    // Pieces drawn for one area must not spill into the next.
    const bool clip = event->region().rectCount() > 1;
    for (const QRect& r : event->region()) {
        const std::optional<AreaKey> key = areaKey(r, base, shown.format(), ratio);
        const auto kept = key ? areaPictures_.constFind(*key) : areaPictures_.cend();
        if (kept != areaPictures_.cend()) {
            p.drawImage(r.topLeft(), *kept);
            continue;
        }
        if (clip) {
            p.save();
            p.setClipRect(r);
        }
        drawArea(p, r, base);
        if (clip) p.restore();
        if (!key) continue;
        QImage picture = shown.copy(p.deviceTransform().mapRect(r));
        picture.setDevicePixelRatio(ratio);
        // A bound on what a long game of many texts could gather.
        if (areaPictures_.size() >= 512) areaPictures_.clear();
        areaPictures_.insert(*key, picture);
    }
}

// What decides an area's pixels: the area, the pieces that reach into it
// (their texts and places) and what they are drawn with. None for a line of
// pieces too long to name.
std::optional<TextStrip::AreaKey> TextStrip::areaKey(const QRect& area, qreal base, QImage::Format format,
                                                     qreal ratio) const {
    AreaKey key;
    const auto add = [&key](const auto& value) {
        if (key.size + qsizetype(sizeof value) > qsizetype(key.bytes.size())) return false;
        std::memcpy(key.bytes.data() + key.size, &value, sizeof value);
        key.size += sizeof value;
        return true;
    };
    const QPalette& colours = palette();
    add(area);
    add(base);
    add(format);
    add(ratio);
    add(colours.color(backgroundRole()).rgba64());
    add(colours.color(foregroundRole()).rgba64());
    // Each piece by its text and place: what it shows, not where it is kept.
    qsizetype start = 0;
    for (const Placed& placed : line_) {
        const QStringView text = QStringView(text_).mid(start, placed.length);
        start += placed.length;
        if (!area.intersects(placed.inkAt(base))) continue;
        if (!add(placed.x) || !add(text.size())) return std::nullopt;
        const auto bytes = static_cast<qsizetype>(text.size() * qsizetype(sizeof(QChar)));
        if (key.size + bytes > qsizetype(key.bytes.size())) return std::nullopt;
        std::memcpy(key.bytes.data() + key.size, text.data(), static_cast<std::size_t>(bytes));
        key.size += bytes;
    }
    return key;
}

void TextStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The pictures and the line name pieces about to go.
        areaPictures_.clear();
        line_.clear();
        pieces_.clear();
        line_ = place(text_);
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace tarrik

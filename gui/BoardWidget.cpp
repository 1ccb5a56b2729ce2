#include "gui/BoardWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tarrik {

// The canvas holds a whole number of its pixels to a board pixel, at least
// as many as the screen shows at the zoom, and pictures are drawn on it
// nearest-neighbour: every picture pixel is a square block of one colour
// there. Where the screen's pixels to a board pixel are a whole number too,
// the canvas is shown pixel for pixel, so a step at 1x costs a copy of two
// squares; otherwise (1.5x, 2.5x) it is shrunk smoothly, which blurs only
// the seams between picture pixels instead of making some of them a screen
// pixel wider than others.

BoardWidget::BoardWidget(int columns, int rows, QWidget* parent)
    : QWidget(parent),
      columns_(columns),
      rows_(rows),
      canvas_(columns * CELL_PIXELS, rows * CELL_PIXELS, QImage::Format_ARGB32_Premultiplied),
      drawn_(static_cast<std::size_t>(columns * rows), NOTHING_DRAWN) {
    canvas_.fill(Qt::black);
    setFixedSize(columns * CELL_PIXELS, rows * CELL_PIXELS);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardWidget::setZoom(int percent) {
    if (percent <= 0 || percent == zoomPercent_) return;
    zoomPercent_ = percent;
    setFixedSize(qRound(columns_ * CELL_PIXELS * scale()), qRound(rows_ * CELL_PIXELS * scale()));
    fitCanvas();
    update();
}

void BoardWidget::fitCanvas() {
    // A hair below a whole number is that number: 1.5 x 2 must not ask for 4.
    const int wanted = std::max(1, static_cast<int>(std::ceil(scale() * devicePixelRatioF() - 1e-6)));
    if (qRound(canvas_.devicePixelRatio()) == wanted) return;
    // Pictures of a square's size lie on the canvas as blocks of its scale,
    // so resampling it nearest-neighbour to another whole scale loses nothing.
    canvas_ = canvas_.scaled(columns_ * CELL_PIXELS * wanted, rows_ * CELL_PIXELS * wanted, Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    canvas_.setDevicePixelRatio(wanted);
}

QRect BoardWidget::onWidget(const QRect& boardArea) const {
    const qreal z = scale();
    const QRect area = QRectF(boardArea.x() * z, boardArea.y() * z, boardArea.width() * z, boardArea.height() * z)
                           .toAlignedRect();
    // A smooth shrink reaches a pixel into the neighbouring area.
    return zoomPercent_ % 100 == 0 ? area : area.adjusted(-1, -1, 1, 1);
}

void BoardWidget::drawPicture(const QImage& picture, int x, int y, int width, int height) {
    const QRect area(x, y, width, height);
    if (paintPictures({picture}, area)) update(onWidget(area));
}

// One painter for all: a man drawn over his ground is two pictures, and a
// painter costs about what drawing one of them does.
bool BoardWidget::paintPictures(std::initializer_list<QImage> pictures, const QRect& area) {
    fitCanvas();  // drawn at the density it will be shown at
    bool drawn = false;
    {
        QPainter p(&canvas_);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const QImage& picture : pictures) {
            if (picture.isNull()) continue;
            p.drawImage(area, picture);
            drawn = true;
        }
    }
    return drawn;
}

// A step draws the same few squares over and over (the man facing each
// way on floor or goal), so each code's square is made once and then
// copied onto the canvas, which costs far less than a painter.
const QImage& BoardWidget::readySquare(CellCode code, const QImage& ground, const QImage& picture) {
    const std::array<qint64, 3> from{qRound64(canvas_.devicePixelRatio()), ground.cacheKey(), picture.cacheKey()};
    ReadySquare& ready = ready_[code];
    if (ready.from == from) return ready.square;
    ready.from = from;
    const int side = CELL_PIXELS * qRound(canvas_.devicePixelRatio());
    ready.square = QImage(side, side, canvas_.format());
    ready.square.fill(Qt::transparent);
    {
        QPainter p(&ready.square);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const QImage& layer : {ground, picture})
            if (!layer.isNull()) p.drawImage(ready.square.rect(), layer);
    }
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(ready.square.constScanLine(y));
        if (std::any_of(line, line + side, [](QRgb pixel) { return qAlpha(pixel) != 255; })) {
            ready.square = QImage();
            break;
        }
    }
    return ready.square;
}

void BoardWidget::drawCell(int row, int col, CellCode code) {
    const QRect painted = paintCell(row, col, code);
    if (!painted.isEmpty()) update(onWidget(painted));
}

void BoardWidget::showCells(std::span<const CellCode> codes) {
    QRect painted;
    for (int row = 1; row <= rows_; ++row) {
        for (int col = 1; col <= columns_; ++col) {
            const auto at = static_cast<std::size_t>((row - 1) * columns_ + (col - 1));
            if (at >= codes.size() || codes[at] == drawn_[at]) continue;
            painted |= paintCell(row, col, codes[at]);
        }
    }
    // One area round the squares of a step: they lie side by side, and one
    // rectangle is less for the window to merge and the server to copy
    // than a region of two or three.
    if (!painted.isEmpty()) update(onWidget(painted));
}

QRect BoardWidget::paintCell(int row, int col, CellCode code) {
    if (row < 1 || col < 1 || row > rows_ || col > columns_) return {};
    drawn_[static_cast<std::size_t>((row - 1) * columns_ + (col - 1))] = code;
    if (!lookup_ || code < 0 || code > 255) return {};
    const QImage picture = lookup_(code);
    if (picture.isNull()) return {};
    const QRect square((col - 1) * CELL_PIXELS, (row - 1) * CELL_PIXELS, CELL_PIXELS, CELL_PIXELS);
    // A man picture may be see-through round the figure: what he stands on
    // shows there, not the square's last painting. An opaque one covers it.
    const QImage ground = isMan(code) ? lookup_(groundUnderMan(code)) : QImage();
    fitCanvas();
    const QImage& ready = readySquare(code, ground, picture);
    if (ready.isNull()) return paintPictures({ground, picture}, square) ? square : QRect();
    const int scale = qRound(canvas_.devicePixelRatio());
    const qsizetype fromLine = ready.bytesPerLine(), toLine = canvas_.bytesPerLine();
    const uchar* from = ready.constBits();
    uchar* to = canvas_.bits() + square.y() * scale * toLine + square.x() * scale * qsizetype(sizeof(QRgb));
    for (int y = ready.height(); y > 0; --y, from += fromLine, to += toLine) std::memcpy(to, from, fromLine);
    return square;
}

void BoardWidget::clear() {
    forgetCells();
    canvas_.fill(Qt::black);
    if (!background_.isNull()) {
        QPainter p(&canvas_);
        p.drawImage(QRect(0, 0, columns_ * CELL_PIXELS, rows_ * CELL_PIXELS), background_);
    }
    update();
}

void BoardWidget::setBackground(const QImage& background) {
    background_ = background;
    clear();
}

namespace {
QRect squareRect(const QPoint& square) {
    return QRect((square.x() - 1) * CELL_PIXELS, (square.y() - 1) * CELL_PIXELS, CELL_PIXELS, CELL_PIXELS);
}
}  // namespace

void BoardWidget::setMarkedSquares(const QList<QPoint>& squares) {
    if (squares == marked_) return;
    for (const QPoint& square : marked_) update(onWidget(squareRect(square)));
    marked_ = squares;
    for (const QPoint& square : marked_) update(onWidget(squareRect(square)));
}

void BoardWidget::setChosenBox(const QPoint& box, const QList<QPoint>& reach) {
    if (box == chosenBox_ && reach == reach_) return;
    for (const QPoint& square : reach_ + QList<QPoint>{chosenBox_} + reach + QList<QPoint>{box})
        if (!square.isNull()) update(onWidget(squareRect(square)));
    chosenBox_ = box;
    reach_ = reach;
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    fitCanvas();  // the window may have moved to a screen of another density
    QPainter p(this);
    const qreal canvasScale = canvas_.devicePixelRatio();
    const qreal screenScale = scale() * devicePixelRatioF();
    p.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(canvasScale - screenScale) > 1e-6);
    const QRect r = event->rect();
    const qreal toCanvas = canvasScale / scale();
    p.drawImage(QRectF(r), canvas_, QRectF(r.x() * toCanvas, r.y() * toCanvas, r.width() * toCanvas, r.height() * toCanvas));
    p.scale(scale(), scale());
    // A light veil lets the picture show through, so the player still sees
    // a goal under the shade.
    for (const QPoint& square : reach_) p.fillRect(squareRect(square), QColor(255, 255, 255, 90));
    // An outline lies over the picture, inside the square, so whatever
    // picture a scheme gives the box it stays plain to see.
    constexpr int PEN = 3;
    p.setBrush(Qt::NoBrush);
    auto outline = [&p](const QPoint& square, const QColor& colour) {
        p.setPen(QPen(colour, PEN, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(squareRect(square).adjusted(PEN / 2 + 1, PEN / 2 + 1, -(PEN / 2 + 1), -(PEN / 2 + 1)));
    };
    if (!chosenBox_.isNull()) outline(chosenBox_, QColor(0, 160, 255));
    for (const QPoint& square : marked_) outline(square, Qt::red);
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // A press on the widget's edge can lie a fraction outside it.
        const qreal side = CELL_PIXELS * scale();
        const int row = static_cast<int>(pos.y() / side) + 1, col = static_cast<int>(pos.x() / side) + 1;
        const bool shift = event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier);
        if (rect().contains(pos)) {
            if (shift) emit shiftPressed(row, col);
            else emit pressed(event->button(), row, col);
        }
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace tarrik

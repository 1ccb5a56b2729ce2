#include "gui/BoardWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarrik {

namespace {
// The canvas holds twice the board's pixels, so pictures drawn on it stay
// crisp on a high-DPI screen; nearest-neighbour scaling keeps pixel art sharp.
constexpr int CANVAS_SCALE = 2;
}  // namespace

BoardWidget::BoardWidget(int columns, int rows, QWidget* parent)
    : QWidget(parent),
      canvas_(columns * CELL_PIXELS * CANVAS_SCALE, rows * CELL_PIXELS * CANVAS_SCALE,
              QImage::Format_ARGB32_Premultiplied) {
    canvas_.setDevicePixelRatio(CANVAS_SCALE);
    canvas_.fill(Qt::black);
    setFixedSize(columns * CELL_PIXELS, rows * CELL_PIXELS);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardWidget::drawPicture(const QImage& picture, int x, int y, int width, int height) {
    if (picture.isNull()) return;
    {
        QPainter p(&canvas_);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(x, y, width, height), picture);
    }
    update(QRect(x, y, width, height));
}

void BoardWidget::drawCell(int row, int col, CellCode code) {
    if (!lookup_ || code < 0 || code > 255) return;
    const QImage picture = lookup_(code);
    if (picture.isNull()) return;
    const int x = (col - 1) * CELL_PIXELS;
    const int y = (row - 1) * CELL_PIXELS;
    // A man picture may be see-through round the figure: what he stands on
    // shows there, not the square's last painting. An opaque one covers it.
    if (isMan(code)) drawPicture(lookup_(groundUnderMan(code)), x, y, CELL_PIXELS, CELL_PIXELS);
    drawPicture(picture, x, y, CELL_PIXELS, CELL_PIXELS);
}

void BoardWidget::clear() {
    canvas_.fill(Qt::black);
    if (!background_.isNull()) {
        QPainter p(&canvas_);
        p.drawImage(QRect(0, 0, width(), height()), background_);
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
    for (const QPoint& square : marked_) update(squareRect(square));
    marked_ = squares;
    for (const QPoint& square : marked_) update(squareRect(square));
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect r = event->rect();
    p.drawImage(r, canvas_, QRectF(r.x() * CANVAS_SCALE, r.y() * CANVAS_SCALE, r.width() * CANVAS_SCALE,
                                   r.height() * CANVAS_SCALE));
    // The outline lies over the picture, inside the square, so whatever
    // picture a scheme gives the box it stays plain to see.
    constexpr int PEN = 3;
    p.setPen(QPen(Qt::red, PEN, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    for (const QPoint& square : marked_) {
        const QRect cell = squareRect(square);
        if (cell.intersects(r)) p.drawRect(cell.adjusted(PEN / 2 + 1, PEN / 2 + 1, -(PEN / 2 + 1), -(PEN / 2 + 1)));
    }
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // A press on the widget's edge can lie a fraction outside it.
        if (rect().contains(pos)) emit pressed(event->button(), pos.y() / CELL_PIXELS + 1, pos.x() / CELL_PIXELS + 1);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace tarrik

#include "mainwindow/BoardWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarrik {

namespace {
constexpr int SQUARE = 30;
// The canvas holds twice the board's pixels, so pictures drawn on it stay
// crisp on a high-DPI screen; nearest-neighbour scaling keeps pixel art sharp.
constexpr int CANVAS_SCALE = 2;
}  // namespace

BoardWidget::BoardWidget(int columns, int rows, QWidget* parent)
    : QWidget(parent),
      canvas_(columns * SQUARE * CANVAS_SCALE, rows * SQUARE * CANVAS_SCALE, QImage::Format_ARGB32_Premultiplied) {
    canvas_.setDevicePixelRatio(CANVAS_SCALE);
    canvas_.fill(Qt::black);
    setFixedSize(columns * SQUARE, rows * SQUARE);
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
    const int x = (col - 1) * SQUARE;
    const int y = (row - 1) * SQUARE;
    // A man picture may be see-through round the figure: what he stands on
    // shows there, not the square's last painting. An opaque one covers it.
    if (isMan(code)) drawPicture(lookup_(groundUnderMan(code)), x, y, SQUARE, SQUARE);
    drawPicture(picture, x, y, SQUARE, SQUARE);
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

void BoardWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect r = event->rect();
    p.drawImage(r, canvas_, QRectF(r.x() * CANVAS_SCALE, r.y() * CANVAS_SCALE, r.width() * CANVAS_SCALE,
                                   r.height() * CANVAS_SCALE));
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        emit pressed(event->button(), pos.x(), pos.y());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace tarrik

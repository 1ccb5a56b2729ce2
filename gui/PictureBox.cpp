/*
 * Holds a picture file's bytes beside the image decoded from them. Painting fills the widget black
 * and stretches the image over it without smoothing, and a left double click becomes the
 * doubleClicked signal.
 */
#include "gui/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarrik {

// Opaque painting holds because paintEvent fills the whole rect black before anything else is
// drawn.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureBox::setPicture(Bytes fileBytes) {
    bytes_ = std::move(fileBytes);
    image_ = QImage::fromData(bytes_.data(), static_cast<int>(bytes_.size()));
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    // Pixel art stays sharp: no smoothing when the picture is not 30 x 30.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect(), image_);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tarrik

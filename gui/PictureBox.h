#pragma once

#include <QImage>
#include <QWidget>

#include "platform/Bytes.h"

namespace tarrik {

// A picture box of the scheme designer: it holds the complete bytes of one
// picture file, which is what gets written back to the store, and shows
// the picture stretched over its square as the board would draw it.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Bytes that are no picture are kept all the same and show nothing.
    void setPicture(Bytes fileBytes);
    const Bytes& picture() const { return bytes_; }
    QImage shownImage() const { return image_; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Bytes bytes_;
    QImage image_;
};

}  // namespace tarrik

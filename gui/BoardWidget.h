#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/CellCode.h"

namespace tarrik {

// The side of a board square on screen, in pixels, in every window: the
// game's board, the editor's canvas and palette, the about scene.
inline constexpr int CELL_PIXELS = 30;

// A drawing board of CELL_PIXELS squares. It keeps what was painted on it: a
// square is repainted only when a cell is drawn there, and a code without a
// picture leaves the square showing what it showed before. A man is drawn
// over the picture of the floor or goal he stands on.
class BoardWidget : public QWidget {
    Q_OBJECT
public:
    using PictureLookup = std::function<QImage(CellCode)>;

    BoardWidget(int columns, int rows, QWidget* parent = nullptr);

    void setPictureLookup(PictureLookup lookup) { lookup_ = std::move(lookup); }
    void drawCell(int row, int col, CellCode code);
    // The code of every square, row by row from (1, 1): only the squares
    // whose code differs from the one last drawn there are drawn, and the
    // screen is told of them as one area.
    void showCells(std::span<const CellCode> codes);
    // Every square is drawn by the next showCells, whatever it showed.
    void forgetCells() { std::fill(drawn_.begin(), drawn_.end(), NOTHING_DRAWN); }
    void drawPicture(const QImage& picture, int x, int y, int width, int height);
    // Paints the whole board with its background (black, or the background
    // picture stretched over it); no square shows a code after it.
    void clear();
    // A picture under the cells, shown by every clear (the editor's grid lines).
    void setBackground(const QImage& background);
    QImage snapshot() const { return canvas_; }
    // Squares (column, row, 1-based) outlined in red over what is painted
    // there, until the next call; the painting itself is left as it is.
    void setMarkedSquares(const QList<QPoint>& squares);
    // The box chosen to be pushed where the player points (column, row,
    // 1-based; null for none), outlined, and the squares it can reach,
    // shaded; over what is painted, until the next call.
    void setChosenBox(const QPoint& box, const QList<QPoint>& reach);
    QPoint chosenBox() const { return chosenBox_; }
    const QList<QPoint>& chosenBoxReach() const { return reach_; }
    // The board shown `percent` / 100 times its size (150 shows a square of
    // 45 pixels); drawing and presses keep counting in unzoomed pixels and
    // squares, and what is painted stays as it is.
    void setZoom(int percent);
    int zoom() const { return zoomPercent_; }

signals:
    // The left or the right button pressed on square (row, col), 1-based.
    void pressed(Qt::MouseButton button, int row, int col);
    // The left button pressed with Shift held, in place of pressed().
    void shiftPressed(int row, int col);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Draws each picture that is not null over `area` of the board; false
    // when every one was null.
    bool paintPictures(std::initializer_list<QImage> pictures, const QRect& area);
    // Paints `code`'s picture into its square; the square, or an empty
    // rectangle when the code has no picture.
    QRect paintCell(int row, int col, CellCode code);
    // What `picture` drawn over `ground` gives a square on the canvas, when
    // that covers the square whole; null when something would show through.
    const QImage& readySquare(CellCode code, const QImage& ground, const QImage& picture);
    // Keeps the canvas at a whole number of its pixels to a board pixel, at
    // least the screen's pixels to a board pixel at this zoom.
    void fitCanvas();
    qreal scale() const { return zoomPercent_ / 100.0; }
    // An area of the board in the widget's pixels.
    QRect onWidget(const QRect& boardArea) const;

    int columns_;
    int rows_;
    int zoomPercent_ = 100;
    QImage canvas_;
    QImage background_;
    PictureLookup lookup_;
    QList<QPoint> marked_;
    QPoint chosenBox_;
    QList<QPoint> reach_;
    // The code last drawn on each square, row by row.
    static constexpr CellCode NOTHING_DRAWN = -1;
    std::vector<CellCode> drawn_;
    // By cell code: the pictures' cache keys and canvas scale it was made
    // from, and the square.
    struct ReadySquare {
        std::array<qint64, 3> from{};
        QImage square;
    };
    QHash<CellCode, ReadySquare> ready_;
};

}  // namespace tarrik

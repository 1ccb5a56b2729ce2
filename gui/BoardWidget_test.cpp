// The board widget on a screen of two device pixels to a pixel (the test
// runs with QT_SCALE_FACTOR=2): pictures drawn from their own pixels at
// every zoom, never a blurred enlargement of a 1x painting.

#include <QPainter>
#include <QtTest>
#include <array>
#include <functional>

#include "gui/BoardWidget.h"

namespace tarrik {

class BoardWidgetTest : public QObject {
    Q_OBJECT

    // A 30 x 30 picture whose every pixel differs from its neighbours.
    static QImage checkered() {
        QImage picture(CELL_PIXELS, CELL_PIXELS, QImage::Format_RGB32);
        for (int y = 0; y < CELL_PIXELS; ++y)
            for (int x = 0; x < CELL_PIXELS; ++x) picture.setPixelColor(x, y, QColor(x * 8, y * 8, (x + y) % 2 ? 255 : 0));
        return picture;
    }

private slots:
    void theScreenHasTwoDevicePixelsToAPixel() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    // Device pixels per picture pixel: 2 at 1x, 3 at 1.5x, 4 at 2x.
    void eachPicturePixelIsABlockOfOneColour() {
        const QImage picture = checkered();
        for (int zoom : {100, 150, 200}) {
            BoardWidget board(3, 2);
            board.setZoom(zoom);
            board.setPictureLookup([&](CellCode) { return picture; });
            board.drawCell(2, 3, CELL_WALL);
            const QImage shown = board.grab().toImage();
            const int block = 2 * zoom / 100;
            QCOMPARE(shown.width(), 3 * CELL_PIXELS * block);
            const QPoint square(2 * CELL_PIXELS * block, CELL_PIXELS * block);
            for (int y = 0; y < CELL_PIXELS * block; ++y)
                for (int x = 0; x < CELL_PIXELS * block; ++x)
                    if (shown.pixelColor(square + QPoint(x, y)) != picture.pixelColor(x / block, y / block))
                        QFAIL(qPrintable(QStringLiteral("zoom %1: device pixel %2,%3").arg(zoom).arg(x).arg(y)));
        }
    }

    // A man is drawn as his picture painted over the floor's, whether the
    // square is copied from one made before or painted: at each zoom, with
    // a half see-through figure, after the pictures change (a scheme chosen
    // anew), and over a floor with a hole, where the old painting shows.
    void aManShowsHisPictureOverTheFloorsAsPainted() {
        QImage man(CELL_PIXELS, CELL_PIXELS, QImage::Format_ARGB32);
        man.fill(Qt::transparent);
        QPainter(&man).fillRect(5, 5, 10, 20, QColor(255, 0, 0, 128));
        QImage holed = checkered().convertToFormat(QImage::Format_ARGB32);
        for (int x = 20; x < 25; ++x) holed.setPixelColor(x, 20, Qt::transparent);
        QImage oldPaint(CELL_PIXELS, CELL_PIXELS, QImage::Format_RGB32);
        oldPaint.fill(Qt::darkCyan);
        for (int zoom : {100, 150, 200}) {
            QImage floor = checkered();
            BoardWidget drawn(2, 1), painted(2, 1);
            for (BoardWidget* board : {&drawn, &painted}) {
                board->setZoom(zoom);
                board->drawPicture(oldPaint, CELL_PIXELS, 0, CELL_PIXELS, CELL_PIXELS);
            }
            drawn.setPictureLookup([&](CellCode code) {
                return code == CELL_FLOOR ? floor : code == CELL_MAN_DOWN ? man : QImage();
            });
            for (const QImage& newFloor : {checkered(), checkered().mirrored(true, false), holed}) {
                floor = newFloor;
                drawn.drawCell(1, 2, CELL_MAN_DOWN);
                painted.drawPicture(floor, CELL_PIXELS, 0, CELL_PIXELS, CELL_PIXELS);
                painted.drawPicture(man, CELL_PIXELS, 0, CELL_PIXELS, CELL_PIXELS);
                QVERIFY2(drawn.snapshot() == painted.snapshot(), qPrintable(QString::number(zoom)));
            }
        }
    }

    // The codes of the whole board shown again: only the squares whose
    // code changed are painted, the rest of the painting stays; after a
    // clear or forgetCells every square is painted afresh.
    void showCellsPaintsOnlyTheSquaresWhoseCodeChanged() {
        BoardWidget board(3, 2);
        QList<CellCode> looked;
        board.setPictureLookup([&](CellCode code) {
            looked += code;
            QImage picture(CELL_PIXELS, CELL_PIXELS, QImage::Format_RGB32);
            picture.fill(QColor(code * 40, 0, 0));
            return picture;
        });
        std::array<CellCode, 6> codes{CELL_WALL, CELL_FLOOR, CELL_BOX, CELL_WALL, CELL_GOAL, CELL_FLOOR};
        board.showCells(codes);
        QCOMPARE(looked.size(), 6);
        const QImage first = board.snapshot();
        looked.clear();
        board.showCells(codes);
        QCOMPARE(looked.size(), 0);
        codes[4] = CELL_BOX;
        board.showCells(codes);
        QCOMPARE(looked, QList<CellCode>{CELL_BOX});
        // Square (2, 2): the fifth of the six.
        const int at = CELL_PIXELS * qRound(board.snapshot().devicePixelRatio()) + 1;
        QCOMPARE(board.snapshot().pixelColor(at, at), QColor(CELL_BOX * 40, 0, 0));
        QCOMPARE(board.snapshot().pixelColor(1, 1), first.pixelColor(1, 1));
        for (const std::function<void()>& forget : std::initializer_list<std::function<void()>>{
                 [&] { board.clear(); }, [&] { board.forgetCells(); }}) {
            forget();
            looked.clear();
            board.showCells(codes);
            QCOMPARE(looked.size(), 6);
        }
    }

    // The red outline of a marked square lies along the zoomed square's
    // edge, and a press anywhere in the zoomed square names that square.
    void outlinesAndPressesFollowTheZoom() {
        for (int zoom : {150, 200, 250}) {
            BoardWidget board(4, 4);
            board.setZoom(zoom);
            board.setMarkedSquares({QPoint(3, 2)});  // column 3, row 2
            const QImage shown = board.grab().toImage();
            const qreal side = CELL_PIXELS * zoom / 100.0;
            const qreal dpr = shown.devicePixelRatio();
            auto at = [&](qreal x, qreal y) { return shown.pixelColor(QPointF(x * dpr, y * dpr).toPoint()); };
            const QString where = QString::number(zoom);
            QVERIFY2(at(2 * side + 3, 1.5 * side) == QColor(Qt::red), qPrintable(where));
            QVERIFY2(at(3 * side - 4, 1.5 * side) == QColor(Qt::red), qPrintable(where));
            QVERIFY2(at(2.5 * side, 1.5 * side) == QColor(Qt::black), qPrintable(where));
            QVERIFY2(at(1.5 * side, 1.5 * side) == QColor(Qt::black), qPrintable(where));

            QSignalSpy pressed(&board, &BoardWidget::pressed);
            for (const QPointF& p : {QPointF(2 * side + 0.5, side + 0.5), QPointF(3 * side - 1, 2 * side - 1)})
                QTest::mousePress(&board, Qt::LeftButton, Qt::NoModifier, p.toPoint());
            QCOMPARE(pressed.size(), 2);
            for (const QList<QVariant>& args : pressed) {
                QVERIFY2(args[1].toInt() == 2 && args[2].toInt() == 3, qPrintable(where));
            }
        }
    }
};

}  // namespace tarrik

QTEST_MAIN(tarrik::BoardWidgetTest)
#include "BoardWidget_test.moc"

// The texts under the board are drawn piece by piece and repainted only
// where they change; what the player sees must be what a label shows.

#include "gui/TextStrip.h"

#include <QLabel>
#include <QPaintEvent>
#include <QtTest>

namespace tarrik {

namespace {

const QSize STRIP_SIZE(230, 19);

// Shown on screen, and keeps the area of each repaint.
class WatchedStrip : public TextStrip {
public:
    QList<QRegion> painted;

    // Shows `from`, then changes to `to`: the area the change repainted, and
    // whether the screen then shows what a full repaint of `to` shows.
    std::pair<QRegion, bool> change(const QString& from, const QString& to) {
        setText(from);
        show();
        if (!QTest::qWaitForWindowExposed(this)) return {};
        painted.clear();
        setText(to);
        if (!QTest::qWaitFor([this] { return !painted.isEmpty(); })) return {};
        const QImage onScreen = screen()->grabWindow(winId()).toImage();
        return {painted.first(), onScreen.convertToFormat(QImage::Format_RGB32) == grab().toImage()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        TextStrip::paintEvent(event);
    }
};

QImage labelShowing(const QString& text) {
    QLabel label(text);
    label.setFixedSize(STRIP_SIZE);
    return label.grab().toImage();
}

}  // namespace

class TextStripTest : public QObject {
    Q_OBJECT

private slots:
    void looksLikeALabel() {
        const QString texts[] = {"X:1  Y:2", "X:14  Y:16", "你的移动步数为:0", "你的移动步数为:1234567890",
                                 "推箱次数:99999", "正在思考...", "死局!", ""};
        for (const QString& text : texts) {
            TextStrip strip;
            strip.setFixedSize(STRIP_SIZE);
            strip.setText(text);
            QCOMPARE(strip.text(), text);
            QVERIFY2(strip.grab().toImage() == labelShowing(text), qPrintable(text));
        }
    }

    // Each change is repainted over what the strip showed before; the
    // result is the new text whole, and a step's change leaves the parts
    // of the line before and after it alone.
    void aChangeRepaintsWhatChangedAndNoMore() {
        struct Change {
            QString from, to;
            QString untouched;  // the leading text whose ink is not repainted
            QString reach = {};  // when set, the repaint ends with this text's ink
        };
        const Change changes[] = {
            {"X:1  Y:2", "X:1  Y:3", "X:1  Y:"},
            {"X:1  Y:2", "X:3  Y:2", "X:", "X:3"},
            {"你的移动步数为:129", "你的移动步数为:139", "你的移动步数为:1", "你的移动步数为:13"},
            {"X:9  Y:9", "X:10  Y:9", "X:"},
            {"你的移动步数为:9", "你的移动步数为:10", "你的移动步数为:"},
            {"你的移动步数为:1234", "你的移动步数为:0", "你的移动步数为:"},
            {"X:1  Y:2", "你的移动步数为:1", ""},
            {"你的移动步数为:7", "", ""},
            {"", "X:1  Y:2", ""},
        };
        for (const Change& c : changes) {
            const QString what = c.from + " -> " + c.to;
            WatchedStrip strip;
            strip.setFixedSize(STRIP_SIZE);
            const auto [repainted, whole] = strip.change(c.from, c.to);
            QVERIFY2(whole, qPrintable(what));
            const int before = strip.fontMetrics().horizontalAdvance(c.untouched);
            QVERIFY2(repainted.boundingRect().left() >= before - 2, qPrintable(what));
            if (!c.reach.isEmpty())
                QVERIFY2(repainted.boundingRect().right() <= strip.fontMetrics().horizontalAdvance(c.reach) + 2,
                         qPrintable(what));
        }
    }

    // A Chinese glyph from a font taller than the strip's own makes the
    // line taller, and so moves what stood before it too.
    void aTallerGlyphMovesTheWholeLine() {
        WatchedStrip strip;
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPixelSize(40);
        strip.setFont(serif);
        strip.setFixedSize(200, 70);
        const auto [repainted, whole] = strip.change("1 Y", "1 步");
        QVERIFY(whole);
        QVERIFY(repainted.boundingRect().left() < strip.fontMetrics().horizontalAdvance("1"));
    }

    // A background of more than one colour is drawn afresh each time, not
    // copied from an earlier painting, and a change still shows whole.
    void aShadedBackgroundStillRepaintsWhole() {
        WatchedStrip strip;
        strip.setFixedSize(STRIP_SIZE);
        QPalette shadedPalette = strip.palette();
        QLinearGradient shaded(0, 0, STRIP_SIZE.width(), 0);
        shaded.setColorAt(0, Qt::white);
        shaded.setColorAt(1, Qt::darkYellow);
        shadedPalette.setBrush(strip.backgroundRole(), shaded);
        strip.setPalette(shadedPalette);
        const auto [repainted, whole] = strip.change("你的移动步数为:129", "你的移动步数为:130");
        QVERIFY(whole);
        QVERIFY(!repainted.isEmpty());
    }

    // Going back and forth repaints the same areas with the same pieces in
    // them, copied from what they showed before: the screen still shows
    // each new text whole.
    void anAreaShownAgainLooksAsBefore() {
        WatchedStrip strip;
        strip.setFixedSize(STRIP_SIZE);
        const QString texts[] = {"你的移动步数为:129", "你的移动步数为:130", "你的移动步数为:131"};
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 3; ++i) {
                const QString &from = texts[i], &to = texts[(i + 1) % 3];
                const auto [repainted, whole] = strip.change(from, to);
                QVERIFY2(whole, qPrintable(QString("round %1: %2 -> %3").arg(round).arg(from, to)));
            }
    }

    // A new font lays the pieces out again.
    void followsItsFont() {
        TextStrip strip;
        strip.setFixedSize(STRIP_SIZE);
        strip.setText("你的移动步数为:42");
        QFont bigger = strip.font();
        bigger.setPointSize(bigger.pointSize() + 3);
        strip.setFont(bigger);
        QLabel label("你的移动步数为:42");
        label.setFont(bigger);
        label.setFixedSize(STRIP_SIZE);
        QVERIFY(strip.grab().toImage() == label.grab().toImage());
    }
};

}  // namespace tarrik

QTEST_MAIN(tarrik::TextStripTest)
#include "TextStrip_test.moc"

/*
 * Checks the level-select dialog: its controls and captions, the number box's starting text, what
 * OK, 取消 and the close box hand back from showLevelSelectWindow, and the man's picture that the
 * timer swaps. Modal runs are driven through whenShown, which types or clicks from inside the
 * dialog's event loop. The picture's frame is kept in the session's memory rather than in the
 * window, so one opening carries on where the last left off.
 */
#include "editor/gui/LevelSelectWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>

#include "assets/BuiltInAssets.h"
#include "editor/gui/EditorWindowTestSupport.h"
#include "mainwindow/Windows.h"

using tarrik::builtInManPictures;
using tarrik::LevelSelectWindow;
using tarrik::showLevelSelectWindow;
using tarrik::testing::TestGame;
using tarrik::testing::whenShown;

namespace {

// Both premultiplied, so the clear pixels of the man's picture compare equal
// whatever colour they held.
QImage builtInMan(int index) {
    const tarrik::Bytes b = builtInManPictures().at(static_cast<std::size_t>(index));
    return QImage::fromData(b.data(), static_cast<int>(b.size())).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage shownPicture(const LevelSelectWindow& w) {
    return w.pictureBox()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

class LevelSelectWindowTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndCaptions();
    void numberBoxStartsWithTheLevelAllSelected();
    void okHandsBackTheNumberTyped_data();
    void okHandsBackTheNumberTyped();
    void cancelAndCloseBoxHandBackTheCallersNumber_data();
    void cancelAndCloseBoxHandBackTheCallersNumber();
    void manPictureAlternatesFromTheSecondFrameOnFirstOpening();
    void laterOpeningGoesOnWithThePictureDue();
};

void LevelSelectWindowTest::layoutAndCaptions() {
    TestGame g;
    LevelSelectWindow w(g.session, 7);
    QCOMPARE(w.windowTitle(), QStringLiteral("选关"));
    QCOMPARE(w.size(), QSize(246, 115));
    struct Control {
        const char* name;
        QRect rect;
        const char* text;
    };
    // Each control is looked up by object name and checked for its place and its text property;
    // the picture box carries no text.
    for (const Control& c : {Control{"标签1", {16, 16, 80, 24}, "我要试试第"}, Control{"编辑框1", {96, 16, 64, 24}, "7"},
                             Control{"标签2", {160, 16, 48, 24}, "关"}, Control{"图片框1", {184, 16, 32, 32}, ""},
                             Control{"按钮1", {24, 56, 80, 24}, "确定"}, Control{"按钮2", {136, 56, 80, 24}, "取消"}}) {
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(c.name));
        QVERIFY2(widget != nullptr, c.name);
        QCOMPARE(widget->geometry(), c.rect);
        QCOMPARE(widget->property("text").toString(), QString::fromUtf8(c.text));
    }
    // The picture timer is already running once the window is constructed, before it is shown.
    QCOMPARE(w.timer()->interval(), 500);
    QVERIFY(w.timer()->isActive());
    // Empty until the first tick.
    QVERIFY(w.pictureBox()->pixmap().isNull());
}

void LevelSelectWindowTest::numberBoxStartsWithTheLevelAllSelected() {
    TestGame g;
    LevelSelectWindow w(g.session, 23);
    QCOMPARE(w.numberBox()->text(), QStringLiteral("23"));
    // The whole number is selected, so the first key typed replaces it rather than adding to it.
    QCOMPARE(w.numberBox()->selectedText(), QStringLiteral("23"));
}

void LevelSelectWindowTest::okHandsBackTheNumberTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("unchanged") << QString() << 5;
    QTest::newRow("plain") << "42" << 42;
    // Fractions are cut toward zero: 12.9 gives 12, and -3.7 gives -3, not -4.
    QTest::newRow("fraction") << "12.9" << 12;
    QTest::newRow("negative fraction") << "-3.7" << -3;
    // Text that is not a number, and an empty box, both hand back 0 rather than the caller's 5.
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty box") << "<erase>" << 0;
    QTest::newRow("blanks around") << " 7 " << 7;
    // Values past INT_MAX are clamped: 4294967397 is 2^32 + 101, so a result taken modulo 2^32
    // would show as 101 instead of INT_MAX.
    QTest::newRow("beyond int32") << "99999999999" << INT_MAX;
    QTest::newRow("2^32 + 101") << "4294967397" << INT_MAX;
}

// Typing replaces the selected number, as the player sees it.
void LevelSelectWindowTest::okHandsBackTheNumberTyped() {
    QFETCH(QString, typed);
    QFETCH(int, expected);
    TestGame g;
    whenShown<LevelSelectWindow>([typed](LevelSelectWindow& w) {
        // Backspace on the all-selected text empties the box; an empty typed string leaves the
        // caller's 5 in place.
        if (typed == "<erase>")
            QTest::keyClick(w.numberBox(), Qt::Key_Backspace);
        else if (!typed.isEmpty())
            QTest::keyClicks(w.numberBox(), typed);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
    });
    QCOMPARE(showLevelSelectWindow(g.session, 5, nullptr), expected);
}


void LevelSelectWindowTest::cancelAndCloseBoxHandBackTheCallersNumber_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("close box") << "close";
}

void LevelSelectWindowTest::cancelAndCloseBoxHandBackTheCallersNumber() {
    QFETCH(QString, how);
    TestGame g;
    whenShown<LevelSelectWindow>([how](LevelSelectWindow& w) {
        QTest::keyClicks(w.numberBox(), QStringLiteral("88"));
        if (how == "cancel")
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        else
            w.close();
    });
    // Both ways of leaving ignore the 88 typed and return the 31 passed in.
    QCOMPARE(showLevelSelectWindow(g.session, 31, nullptr), 31);
}

void LevelSelectWindowTest::manPictureAlternatesFromTheSecondFrameOnFirstOpening() {
    TestGame g;
    // A fresh game starts at frame 0, and the first tick shows built-in picture 3, then 2, then 3
    // again.
    QCOMPARE(g.session.memory().selectPictureFrame, 0);
    LevelSelectWindow w(g.session, 1);
    const QImage first = builtInMan(2), second = builtInMan(3);
    // The two pictures must differ, or the alternation below could not be seen.
    QVERIFY(first != second);
    w.tick();
    QCOMPARE(shownPicture(w), second);
    w.tick();
    QCOMPARE(shownPicture(w), first);
    w.tick();
    QCOMPARE(shownPicture(w), second);
}

void LevelSelectWindowTest::laterOpeningGoesOnWithThePictureDue() {
    TestGame g;
    {
        LevelSelectWindow w(g.session, 1);
        w.tick();  // shows the second frame; the first is due next
    }
    LevelSelectWindow again(g.session, 1);
    // The new window shows nothing until its own first tick, which picks up picture 2, left due in
    // the session memory by the first window.
    QVERIFY(again.pictureBox()->pixmap().isNull());
    again.tick();
    QCOMPARE(shownPicture(again), builtInMan(2));
}

QTEST_MAIN(LevelSelectWindowTest)
#include "LevelSelectWindow_test.moc"

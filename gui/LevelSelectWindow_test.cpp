/*
 * Qt Test cases for the level choice dialog. They check its layout, the initial selection, how the
 * number typed after 确定 is converted, that 取消 and the close box keep the caller's number, and how
 * the man's pictures alternate. The tests that need the modal loop hand their key presses and
 * clicks to whenShown before calling showLevelSelectWindow. The picture tests instead call tick
 * directly, sharing one WindowMemory frame between dialogs.
 */
#include "gui/LevelSelectWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>

#include "assets/BuiltInAssets.h"
#include "gui/Windows.h"
#include "platform/testing/qt/SessionTestSupport.h"

using tarrik::builtInManPictures;
using tarrik::LevelSelectWindow;
using tarrik::showLevelSelectWindow;
using tarrik::WindowMemory;
using tarrik::testing::whenShown;

namespace {

// Both premultiplied, so the clear pixels of the man's picture compare equal
// whatever colour they held.
QImage builtInMan(int index) {
    // Converted to the same format as shownPicture's result; otherwise QImage's comparison could
    // fail on format alone.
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
    int frame = 0;
    LevelSelectWindow w(7, frame);
    QCOMPARE(w.windowTitle(), QStringLiteral("选关"));
    QCOMPARE(w.size(), QSize(246, 115));
    struct Control {
        const char* name;
        QRect rect;
        const char* text;
    };
    // Controls are found by object name. The picture box is a QLabel with no text, so its expected
    // text is empty.
    for (const Control& c : {Control{"标签1", {16, 16, 80, 24}, "我要试试第"}, Control{"编辑框1", {96, 16, 64, 24}, "7"},
                             Control{"标签2", {160, 16, 48, 24}, "关"}, Control{"图片框1", {184, 16, 32, 32}, ""},
                             Control{"按钮1", {24, 56, 80, 24}, "确定"}, Control{"按钮2", {136, 56, 80, 24}, "取消"}}) {
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(c.name));
        QVERIFY2(widget != nullptr, c.name);
        QCOMPARE(widget->geometry(), c.rect);
        QCOMPARE(widget->property("text").toString(), QString::fromUtf8(c.text));
    }
    // Empty until the first tick; then the man shows by himself, at the pace of his blinking.
    QVERIFY(w.pictureBox()->pixmap().isNull());
    QCOMPARE(w.timer()->interval(), 500);
    QTRY_VERIFY_WITH_TIMEOUT(!w.pictureBox()->pixmap().isNull(), 3000);
}

void LevelSelectWindowTest::numberBoxStartsWithTheLevelAllSelected() {
    int frame = 0;
    LevelSelectWindow w(23, frame);
    QCOMPARE(w.numberBox()->text(), QStringLiteral("23"));
    // The selected text equals the whole text only if selectAll ran, so the first key typed
    // replaces the number.
    QCOMPARE(w.numberBox()->selectedText(), QStringLiteral("23"));
}

// Each row gives what is typed and what showLevelSelectWindow returns for a caller's level of 5.
// An empty string types nothing, so the box keeps "5". "<erase>" stands for one Backspace, which
// deletes the selected number and leaves an empty box.
void LevelSelectWindowTest::okHandsBackTheNumberTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("unchanged") << QString() << 5;
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("fraction") << "12.9" << 12;
    QTest::newRow("negative fraction") << "-3.7" << -3;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty box") << "<erase>" << 0;
    QTest::newRow("blanks around") << " 7 " << 7;
    QTest::newRow("beyond int32") << "99999999999" << INT_MAX;
    // 4294967397 is 2^32 + 101: a conversion that wrapped to 32 bits would give 101, so INT_MAX
    // shows it clamps instead.
    QTest::newRow("2^32 + 101") << "4294967397" << INT_MAX;
}

// Typing replaces the selected number, as the player sees it.
void LevelSelectWindowTest::okHandsBackTheNumberTyped() {
    QFETCH(QString, typed);
    QFETCH(int, expected);
    int frame = 0;
    whenShown<LevelSelectWindow>([typed](LevelSelectWindow& w) {
        if (typed == "<erase>")
            QTest::keyClick(w.numberBox(), Qt::Key_Backspace);
        else if (!typed.isEmpty())
            QTest::keyClicks(w.numberBox(), typed);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
    });
    QCOMPARE(showLevelSelectWindow(5, frame, nullptr), expected);
}


void LevelSelectWindowTest::cancelAndCloseBoxHandBackTheCallersNumber_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("close box") << "close";
}

void LevelSelectWindowTest::cancelAndCloseBoxHandBackTheCallersNumber() {
    QFETCH(QString, how);
    int frame = 0;
    whenShown<LevelSelectWindow>([how](LevelSelectWindow& w) {
        // 88 is typed first to show that text in the box does not leak out when the dialog is left
        // any way but 确定.
        QTest::keyClicks(w.numberBox(), QStringLiteral("88"));
        if (how == "cancel")
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        else
            w.close();
    });
    QCOMPARE(showLevelSelectWindow(31, frame, nullptr), 31);
}

void LevelSelectWindowTest::manPictureAlternatesFromTheSecondFrameOnFirstOpening() {
    WindowMemory memory;  // as a new main window has it
    // The first tick showing picture 3 relies on a fresh WindowMemory's frame not being 1.
    LevelSelectWindow w(1, memory.selectPictureFrame);
    const QImage first = builtInMan(2), second = builtInMan(3);
    // If the two pictures were equal, the alternation checks below would pass without proving
    // anything.
    QVERIFY(first != second);
    w.tick();
    QCOMPARE(shownPicture(w), second);
    w.tick();
    QCOMPARE(shownPicture(w), first);
    w.tick();
    QCOMPARE(shownPicture(w), second);
}

void LevelSelectWindowTest::laterOpeningGoesOnWithThePictureDue() {
    WindowMemory memory;
    {
        LevelSelectWindow w(1, memory.selectPictureFrame);
        w.tick();  // shows the second frame; the first is due next
    }
    // The same int is passed again; after one tick in the first dialog it holds 1.
    LevelSelectWindow again(1, memory.selectPictureFrame);
    // Only the frame number is carried over, not the picture: a new dialog starts blank until its
    // first tick.
    QVERIFY(again.pictureBox()->pixmap().isNull());
    again.tick();
    QCOMPARE(shownPicture(again), builtInMan(2));
}

QTEST_MAIN(LevelSelectWindowTest)
#include "LevelSelectWindow_test.moc"

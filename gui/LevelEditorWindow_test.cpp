/*
 * Tests the level editor window built on a TestGame: the geometry and names of its controls, the
 * tiles the palette and selection boards show, what left and right presses paint, saving a level
 * and loading it back from the list, and what showLevelEditorWindow returns. useSolidTiles gives
 * the listed codes tiles that colourOf can name, so that comparing colours tells which code a
 * square shows. Presses go through QTest at the middle of a square, and pixels are read from board
 * snapshots, which pixelAt maps from board pixels to the snapshot's own pixels.
 */
#include "gui/LevelEditorWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include "gui/BoardWidget.h"
#include "gui/Windows.h"
#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/qt/EditorWindowTestSupport.h"

using namespace tarrik;
using tarrik::testing::colourAt;
using tarrik::testing::colourOf;
using tarrik::testing::TestGame;
using tarrik::testing::whenShown;

namespace {

// The cell codes given solid tiles by useSolidTiles in the tests that compare colours.
const std::initializer_list<CellCode> EDITOR_CODES = {0, 1, 2, 3, 4, 7, 57};

// Finds a button by its object name; null when no child has that name.
QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromUtf8(name)); }

// A press in the middle of square (row, col) of a board.
void press(BoardWidget* board, Qt::MouseButton b, int row = 1, int col = 1) {
    // Square (3, 4) is pressed at (105, 75), in board pixels at no zoom.
    QTest::mouseClick(board, b, {}, QPoint((col - 1) * 30 + 15, (row - 1) * 30 + 15));
}

QColor canvasColour(LevelEditorWindow& w, int row, int col) { return colourAt(w.board(1)->snapshot(), row, col); }

// The grid picture's line colour, checked where lines cross or run.
const QColor GRID_LINE(255, 255, 0);

// The colour at board pixel (x, y) of a snapshot, whatever its density.
QColor pixelAt(const QImage& snapshot, int x, int y) {
    // At a ratio of 2, board pixel (30, 45) is read at (60, 90).
    const qreal scale = snapshot.devicePixelRatio();
    return snapshot.pixelColor(qRound(x * scale), qRound(y * scale));
}

}  // namespace

class LevelEditorWindowTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndCaptions();
    void paletteAndSelectionShowTheirTiles();
    void pressesPaintWhatTheSelectionBoxesShow();
    void savedLevelIsListedAndLoadsBackOntoTheCanvas();
    void showHandsBackWhetherALevelWasAdded_data();
    void showHandsBackWhetherALevelWasAdded();
};

void LevelEditorWindowTest::layoutAndCaptions() {
    TestGame g;
    LevelEditorWindow w(g.session.store(), g.dialogs, g.tiles());
    QCOMPARE(w.windowTitle(), QStringLiteral("设计关卡"));
    QCOMPARE(w.size(), QSize(580, 447));
    struct Control {
        const char* name;
        QRect rect;  // within the parent: the window or a group box
    };
    // Rectangles of the palette and selection boards are relative to their group box, and the rest
    // are relative to the window.
    for (const Control& c : {Control{"画板1", {1, 1, 480, 420}},    Control{"标签1", {484, 9, 72, 20}},
                             Control{"分组框1", {484, 27, 77, 156}}, Control{"画板2", {4, 10, 30, 30}},
                             Control{"画板3", {41, 10, 30, 30}},     Control{"画板4", {4, 47, 30, 30}},
                             Control{"画板7", {41, 84, 30, 30}},     Control{"画板8", {4, 121, 30, 30}},
                             Control{"画板9", {41, 121, 30, 30}},    Control{"标签2", {484, 183, 72, 20}},
                             Control{"分组框2", {484, 206, 76, 45}}, Control{"画板10", {4, 10, 30, 30}},
                             Control{"画板11", {41, 10, 30, 30}},    Control{"保存设计按钮", {484, 289, 84, 24}},
                             Control{"重新设计按钮", {484, 313, 84, 24}}, Control{"更新当前地图按钮", {484, 337, 84, 24}},
                             Control{"删除地图按钮", {484, 361, 84, 24}}, Control{"退出按钮", {484, 393, 84, 24}}}) {
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(c.name));
        QVERIFY2(widget != nullptr, c.name);
        QCOMPARE(widget->geometry(), c.rect);
    }
    QCOMPARE(w.levelList()->objectName(), QStringLiteral("组合框1"));
    QCOMPARE(w.levelList()->geometry().topLeft(), QPoint(484, 264));
    QCOMPARE(w.levelList()->width(), 84);
    QCOMPARE(button(w, "保存设计按钮")->text(), QStringLiteral("保存为新地图"));
    QCOMPARE(button(w, "更新当前地图按钮")->text(), QStringLiteral("更新当前地图"));
    QCOMPARE(w.board(2)->parentWidget()->objectName(), QStringLiteral("分组框1"));
    QCOMPARE(w.board(11)->parentWidget()->objectName(), QStringLiteral("分组框2"));
    // Palette boards 2 to 9 carry tags 1 to 8.
    for (int n = 2; n <= 9; ++n) QCOMPARE(w.board(n)->property("tag").toString(), QString::number(n - 1));
}

void LevelEditorWindowTest::paletteAndSelectionShowTheirTiles() {
    TestGame g;
    g.useSolidTiles(EDITOR_CODES);
    LevelEditorWindow w(g.session.store(), g.dialogs, g.tiles());
    for (int n = FIRST_PALETTE_BOARD; n <= LAST_PALETTE_BOARD; ++n)
        QCOMPARE(colourAt(w.board(n)->snapshot(), 1, 1), colourOf(paletteCode(n)));
    QCOMPARE(colourAt(w.board(BLANK_PALETTE_BOARD)->snapshot(), 1, 1), QColor(Qt::black));
    QCOMPARE(colourAt(w.board(LEFT_SELECTION_BOARD)->snapshot(), 1, 1), colourOf(CELL_WALL));
    QCOMPARE(colourAt(w.board(RIGHT_SELECTION_BOARD)->snapshot(), 1, 1), colourOf(CELL_FLOOR));
    // The empty canvas shows its grid: a line on every square's edge.
    const QImage canvas = w.board(1)->snapshot();
    // Pixel (0, 0) is a grid corner, and (30, 45) lies on the line between columns 1 and 2.
    QCOMPARE(canvas.pixelColor(0, 0), GRID_LINE);
    QCOMPARE(pixelAt(canvas, 30, 45), GRID_LINE);
    QCOMPARE(canvasColour(w, 1, 1), QColor(Qt::black));
    // The list starts empty in a fresh TestGame.
    QCOMPARE(w.levelList()->count(), 0);
}

void LevelEditorWindowTest::pressesPaintWhatTheSelectionBoxesShow() {
    TestGame g;
    g.useSolidTiles(EDITOR_CODES);
    LevelEditorWindow w(g.session.store(), g.dialogs, g.tiles());
    BoardWidget* canvas = w.board(1);

    // The left selection starts as a wall and the right as a floor, so these presses paint those.
    press(canvas, Qt::LeftButton, 3, 4);
    QCOMPARE(w.editor().editorGrid().cellAt(3, 4), CELL_WALL);
    QCOMPARE(canvasColour(w, 3, 4), colourOf(CELL_WALL));
    // The tile covers the grid lines of its own square.
    QCOMPARE(pixelAt(canvas->snapshot(), 90, 60), colourOf(CELL_WALL));
    press(canvas, Qt::RightButton, 14, 16);
    QCOMPARE(w.editor().editorGrid().cellAt(14, 16), CELL_FLOOR);
    QCOMPARE(canvasColour(w, 14, 16), colourOf(CELL_FLOOR));

    // The man on the right button, placed twice: floor where he stood.
    press(w.board(6), Qt::RightButton);
    QCOMPARE(colourAt(w.board(RIGHT_SELECTION_BOARD)->snapshot(), 1, 1), colourOf(CELL_MAN_DOWN));
    QCOMPARE(w.editor().rightTile(), CELL_MAN_DOWN);
    press(canvas, Qt::RightButton, 5, 5);
    // A second man moves him: square (5, 5) turns to floor, and only square (6, 7) shows him.
    press(canvas, Qt::RightButton, 6, 7);
    QCOMPARE(canvasColour(w, 5, 5), colourOf(CELL_FLOOR));
    QCOMPARE(canvasColour(w, 6, 7), colourOf(CELL_MAN_DOWN));
    QCOMPARE(w.editor().editorGrid().cellAt(5, 5), CELL_FLOOR);
    QCOMPARE(w.editor().editorManRow(), 6);

    // The blank board and other buttons change nothing.
    press(w.board(BLANK_PALETTE_BOARD), Qt::LeftButton);
    QCOMPARE(w.editor().leftTile(), CELL_WALL);
    QCOMPARE(colourAt(w.board(LEFT_SELECTION_BOARD)->snapshot(), 1, 1), colourOf(CELL_WALL));
    // A middle press reaches no pressed signal, so square (1, 1) stays empty and black.
    press(canvas, Qt::MiddleButton, 1, 1);
    QCOMPARE(w.editor().editorGrid().cellAt(1, 1), CELL_EMPTY);
    QCOMPARE(canvasColour(w, 1, 1), QColor(Qt::black));

    // "重新设计" clears the canvas back to its grid.
    QTest::mouseClick(button(w, "重新设计按钮"), Qt::LeftButton);
    QCOMPARE(canvasColour(w, 3, 4), QColor(Qt::black));
    QCOMPARE(pixelAt(canvas->snapshot(), 90, 60), GRID_LINE);
    QCOMPARE(w.editor().editorGrid(), Board{});
    QCOMPARE(colourAt(w.board(RIGHT_SELECTION_BOARD)->snapshot(), 1, 1), colourOf(CELL_FLOOR));
}

void LevelEditorWindowTest::savedLevelIsListedAndLoadsBackOntoTheCanvas() {
    TestGame g;
    g.useSolidTiles(EDITOR_CODES);
    LevelEditorWindow w(g.session.store(), g.dialogs, g.tiles());
    BoardWidget* canvas = w.board(1);
    // Man at (2, 2), box at (2, 3) from board 4, and goal at (2, 4) from board 3, all with the
    // left button.
    press(w.board(6), Qt::LeftButton);
    press(canvas, Qt::LeftButton, 2, 2);
    press(w.board(4), Qt::LeftButton);
    press(canvas, Qt::LeftButton, 2, 3);
    press(w.board(3), Qt::LeftButton);
    press(canvas, Qt::LeftButton, 2, 4);
    const Board drawn = w.editor().editorGrid();

    QTest::mouseClick(button(w, "保存设计按钮"), Qt::LeftButton);
    // The save reports one message naming record 101, lists the level without selecting it, and
    // clears the canvas.
    QCOMPARE(g.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(g.dialogs.messages[0].text), QStringLiteral("已添加为第101号地图"));
    QCOMPARE(w.levelList()->count(), 1);
    QCOMPARE(w.levelList()->itemText(0), QStringLiteral("101"));
    QCOMPARE(w.levelList()->currentIndex(), -1);
    QCOMPARE(canvasColour(w, 2, 2), QColor(Qt::black));
    QVERIFY(g.session.store().findLevelRecord(101));
    // The stored map must be the encoding of the grid as it was drawn before saving.
    QVERIFY(g.session.store().readCurrentLevelMap() == encodeLevelMap(drawn));

    // Setting the index from code emits currentIndexChanged, so selectListItem loads record 101
    // back onto the canvas.
    w.levelList()->setCurrentIndex(0);
    QCOMPARE(w.editor().editorGrid(), drawn);
    QCOMPARE(canvasColour(w, 2, 2), colourOf(CELL_MAN_DOWN));
    QCOMPARE(canvasColour(w, 2, 3), colourOf(CELL_BOX));
    QCOMPARE(canvasColour(w, 2, 4), colourOf(CELL_GOAL));
    // Squares never painted show the empty code's colour after a load.
    QCOMPARE(canvasColour(w, 9, 9), colourOf(CELL_EMPTY));
}

void LevelEditorWindowTest::showHandsBackWhetherALevelWasAdded_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("stored");
    // added is what showLevelEditorWindow returns; stored is whether record 101 exists afterwards.
    QTest::newRow("nothing saved") << QStringList{} << false << false;
    QTest::newRow("saved") << QStringList{"保存设计按钮"} << true << true;
    // The reset after a successful save clears the added flag but leaves record 101 stored.
    QTest::newRow("saved, then 重新设计") << QStringList{"保存设计按钮", "重新设计按钮"} << false << true;
    // The reset wipes the man placed beforehand, so the save is refused and nothing is stored.
    QTest::newRow("refused: no man") << QStringList{"重新设计按钮", "保存设计按钮"} << false << false;
}

void LevelEditorWindowTest::showHandsBackWhetherALevelWasAdded() {
    QFETCH(QStringList, clicks);
    QFETCH(bool, added);
    QFETCH(bool, stored);
    TestGame g;
    whenShown<LevelEditorWindow>([clicks](LevelEditorWindow& w) {
        // A man at (4, 4) makes the board savable before the row's clicks run.
        press(w.board(6), Qt::LeftButton);
        press(w.board(1), Qt::LeftButton, 4, 4);
        for (const QString& name : clicks) QTest::mouseClick(button(w, name.toUtf8().constData()), Qt::LeftButton);
        // The 退出 click rejects the dialog, which ends exec so that showLevelEditorWindow can
        // return.
        QTest::mouseClick(button(w, "退出按钮"), Qt::LeftButton);
    });
    QCOMPARE(showLevelEditorWindow(g.session.store(), g.dialogs, g.tiles(), nullptr), added);
    QCOMPARE(g.session.store().findLevelRecord(101), stored);
}

QTEST_MAIN(LevelEditorWindowTest)
#include "LevelEditorWindow_test.moc"

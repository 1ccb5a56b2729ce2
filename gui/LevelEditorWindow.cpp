/*
 * Builds the level editor dialog, turns presses and clicks into LevelEditor calls, and draws on
 * its boards whatever the editor asks through the LevelEditorCanvas methods. Every board is made
 * by makeBoard, which files it in boards_ under its number, and board() looks numbers up there, so
 * the canvas callbacks reach boards only by number. The level list is the one control the editor
 * fills. resetEditor runs last in the constructor, so that what it draws through the callbacks
 * lands on boards that already exist.
 */
#include "gui/LevelEditorWindow.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "assets/BuiltInAssets.h"
#include "gui/BoardWidget.h"
#include "gui/Windows.h"
#include "platform/TextCodec.h"

namespace tarrik {

namespace {

// The explicit length makes the whole string convert, embedded zero bytes included.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// pressed is only emitted for the left and right buttons, so any button other than Right stands
// for Left.
EditorButton editorButtonOf(Qt::MouseButton button) {
    return button == Qt::RightButton ? EditorButton::Right : EditorButton::Left;
}

// A thin line between palette boards; the layout names them as group boxes.
void addSeparator(QWidget* parent, const char* name, int x, int y, int width, int height, QFrame::Shape shape) {
    // The parent owns the line and deletes it with itself.
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromUtf8(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(x, y, width, height);
}

}  // namespace

// editor_ is given this window as its canvas, so its drawing calls come back to the overrides
// below.
LevelEditorWindow::LevelEditorWindow(SchemeStore& store, Dialogs& dialogs, TileImages tiles, QWidget* parent)
    : QDialog(parent), tiles_(tiles), editor_(store, dialogs, *this) {
    setObjectName(QStringLiteral("LevelEditorWindow"));
    setWindowTitle(QStringLiteral("设计关卡"));
    setFixedSize(580, 447);

    // The lookup reads tiles_ each time a board draws, not once when the lambda is made.
    auto lookup = [this](CellCode code) { return tiles_.image(code); };

    // In the test this board is 480 x 420 pixels, 16 squares by 14 at 30 pixels each.
    BoardWidget* canvas = makeBoard(CANVAS_BOARD, BOARD_COLS, BOARD_ROWS, this, 1, 1);
    canvas->setPictureLookup(lookup);
    {
        const Bytes grid = canvasGridPicture();
        // The canvas shows this grid picture after every clear, so an emptied canvas shows its
        // grid lines again.
        canvas->setBackground(QImage::fromData(grid.data(), static_cast<int>(grid.size())));
    }
    connect(canvas, &BoardWidget::pressed, this,
            [this](Qt::MouseButton button, int row, int col) { editor_.paintCell(editorButtonOf(button), row, col); });

    auto* paletteLabel = new QLabel(QStringLiteral("可选的图"), this);
    paletteLabel->setObjectName(QStringLiteral("标签1"));
    paletteLabel->setGeometry(484, 9, 72, 20);

    auto* palette = new QGroupBox(this);
    palette->setObjectName(QStringLiteral("分组框1"));
    palette->setGeometry(484, 27, 77, 156);
    // Two columns by four rows; board n + 1 carries tag n.
    constexpr int COLUMN_X[2] = {4, 41};
    constexpr int ROW_Y[4] = {10, 47, 84, 121};
    // place counts from 0, so place % 2 picks the column and place / 2 the row: board 7 has place
    // 5, which gives x 41 and y 84.
    for (int board = FIRST_PALETTE_BOARD; board <= BLANK_PALETTE_BOARD; ++board) {
        const int place = board - FIRST_PALETTE_BOARD;
        BoardWidget* b = makeBoard(board, 1, 1, palette, COLUMN_X[place % 2], ROW_Y[place / 2]);
        // The tags run from 1 to 8, one above place.
        b->setProperty("tag", QString::number(place + 1));
        b->setPictureLookup(lookup);
        // The blank board stands for no tile and takes no press.
        if (board == BLANK_PALETTE_BOARD) continue;
        // A palette board is a single square, so row and column are dropped and the board's number
        // names the tile.
        connect(b, &BoardWidget::pressed, this,
                [this, board](Qt::MouseButton button, int, int) { editor_.selectTile(editorButtonOf(button), board); });
    }
    // The horizontal lines lie in the gaps between the rows (10 + 30 = 40 up to 47, and so on),
    // and the vertical line lies between the columns at 37.
    addSeparator(palette, "分组框3", 4, 43, 67, 2, QFrame::HLine);
    addSeparator(palette, "分组框5", 4, 80, 67, 2, QFrame::HLine);
    addSeparator(palette, "分组框6", 4, 117, 67, 2, QFrame::HLine);
    addSeparator(palette, "分组框4", 37, 10, 2, 141, QFrame::VLine);

    auto* selectedLabel = new QLabel(QStringLiteral("选中的图"), this);
    selectedLabel->setObjectName(QStringLiteral("标签2"));
    selectedLabel->setGeometry(484, 183, 72, 20);

    auto* selected = new QGroupBox(this);
    selected->setObjectName(QStringLiteral("分组框2"));
    selected->setGeometry(484, 206, 76, 45);
    makeBoard(LEFT_SELECTION_BOARD, 1, 1, selected, 4, 10)->setPictureLookup(lookup);
    makeBoard(RIGHT_SELECTION_BOARD, 1, 1, selected, 41, 10)->setPictureLookup(lookup);
    addSeparator(selected, "分组框7", 37, 10, 2, 30, QFrame::VLine);

    levelList_ = new QComboBox(this);
    levelList_->setObjectName(QStringLiteral("组合框1"));
    levelList_->setGeometry(484, 264, 84, 22);
    // About 152 pixels of drop-down at the usual item height.
    levelList_->setMaxVisibleItems(8);
    // This also fires when code changes the index, so showLevelList blocks it while it refills the
    // list.
    connect(levelList_, &QComboBox::currentIndexChanged, this, [this](int index) { editor_.selectListItem(index); });

    connect(makeButton("保存设计按钮", "保存为新地图", 289), &QPushButton::clicked, this,
            [this] { editor_.saveAsNewLevel(); });
    connect(makeButton("重新设计按钮", "重新设计", 313), &QPushButton::clicked, this, [this] { editor_.resetEditor(); });
    connect(makeButton("更新当前地图按钮", "更新当前地图", 337), &QPushButton::clicked, this,
            [this] { editor_.updateSelectedLevel(); });
    connect(makeButton("删除地图按钮", "删除地图", 361), &QPushButton::clicked, this,
            [this] { editor_.deleteSelectedLevel(); });
    // reject closes the dialog and ends exec() in showLevelEditorWindow.
    connect(makeButton("退出按钮", "退出", 393), &QPushButton::clicked, this, &QDialog::reject);

    // Must come after all boards and levelList_ exist.
    editor_.resetEditor();
}

// number indexes boards_ directly, so it must be at most RIGHT_SELECTION_BOARD.
BoardWidget* LevelEditorWindow::makeBoard(int number, int columns, int rows, QWidget* parent, int x, int y) {
    auto* b = new BoardWidget(columns, rows, parent);
    b->setObjectName(QStringLiteral("画板%1").arg(number));
    b->move(x, y);
    b->setFocusPolicy(Qt::NoFocus);
    boards_[static_cast<std::size_t>(number)] = b;
    return b;
}

QPushButton* LevelEditorWindow::makeButton(const char* name, const char* text, int y) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    // Every button lies at x 484 and is 84 by 24 pixels; only y differs.
    b->setGeometry(484, y, 84, 24);
    // Enter in the window must not store or delete anything by itself.
    b->setAutoDefault(false);
    return b;
}

BoardWidget* LevelEditorWindow::board(int number) const {
    // Numbers outside 1 to 11 give null, and the callbacks below treat null as nothing to draw.
    if (number < CANVAS_BOARD || number > RIGHT_SELECTION_BOARD) return nullptr;
    return boards_[static_cast<std::size_t>(number)];
}

void LevelEditorWindow::clearCanvas() { board(CANVAS_BOARD)->clear(); }

void LevelEditorWindow::drawTileOnCanvas(int row, int col, CellCode code) {
    board(CANVAS_BOARD)->drawCell(row, col, code);
}

// The square's top-left is ((col - 1) * 30, (row - 1) * 30): row 3, column 4 starts at (90, 60).
void LevelEditorWindow::copyBoardToCanvas(int from, int row, int col) {
    if (BoardWidget* source = board(from))
        board(CANVAS_BOARD)->drawPicture(source->snapshot(), (col - 1) * CELL_PIXELS, (row - 1) * CELL_PIXELS,
                                         CELL_PIXELS, CELL_PIXELS);
}

void LevelEditorWindow::drawTileOnBoard(int number, CellCode code) {
    if (BoardWidget* b = board(number)) b->drawCell(1, 1, code);
}

// The whole 30 x 30 snapshot of the source covers the target's only square; if either number is
// unknown, nothing happens.
void LevelEditorWindow::copyBoard(int from, int to) {
    BoardWidget* source = board(from);
    BoardWidget* target = board(to);
    if (source && target) target->drawPicture(source->snapshot(), 0, 0, CELL_PIXELS, CELL_PIXELS);
}

void LevelEditorWindow::showLevelList(const std::vector<LevelListItem>& items) {
    // Filling is no choice of the player's: it must not load a level.
    const QSignalBlocker block(levelList_);
    levelList_->clear();
    // Each record number is stored as the item's data next to its text, which is converted from
    // GBK.
    for (const LevelListItem& item : items) levelList_->addItem(q(gbkToUtf8(item.text)), item.recordNumber);
    levelList_->setCurrentIndex(-1);
}

// Runs the dialog modally; the window is destroyed on return, so the editor's flag is read before
// that.
bool showLevelEditorWindow(SchemeStore& store, Dialogs& dialogs, const TileImages& tiles, QWidget* parent) {
    LevelEditorWindow window(store, dialogs, tiles, parent);
    window.exec();
    return window.editor().editorLevelAdded();
}

}  // namespace tarrik

/*
 * Lists every level in a sortable, filterable dialog with a small picture of each and returns the
 * level the player chooses to play or watch. LevelListModel holds the entries and parallel vectors
 * of cached pictures, drawing each picture through drawLevel or drawLargerLevel only when a view
 * first asks for it. SortedLevels sits between the model and the table, sorting by the model's
 * integer keys or shortened texts and filtering by collection name. LevelListWindow builds the
 * model, the proxy and the widgets, sizes the columns from the texts before the levels are moved
 * into the model, and maps proxy rows back to model rows whenever it reads the selection.
 * showLevelListWindow runs the dialog modally and writes its size and sort order back into the
 * caller's layout.
 */
#include "gui/LevelListWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>

#include "app/LevelTransfer.h"
#include "gui/BoardWidget.h"
#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "platform/qt/QtDialogs.h"

namespace tarrik {

namespace {

// The box each picture is fitted into; a row is as tall as the box, with
// MARGIN round it, and a column as wide as its widest text with room round it.
constexpr int PICTURE_WIDTH = 112;
// Rows are PICTURE_HEIGHT + MARGIN tall and the picture column PICTURE_WIDTH + 2 * MARGIN (120)
// wide, so every picture fits inside its cell.
constexpr int PICTURE_HEIGHT = 84;
constexpr int MARGIN = 4;
// The SolvedColumn texts; the longer one also sets that column's width in the constructor.
constexpr const char* SOLVED_TEXT = "已完成";
constexpr const char* SOLVED_WITH_HELP_TEXT = "已完成 (提示)";
// What 开始 says of a level larger than the board: "第N关比棋盘大，...".
constexpr const char* LARGER_LEVEL_TEXT_BEFORE = "第";
// choose() puts the level number between these two parts, giving for example
// "第103关比棋盘大，暂时不能在这里玩。".
constexpr const char* LARGER_LEVEL_TEXT_AFTER = "关比棋盘大，暂时不能在这里玩。";

}  // namespace

namespace {

// The squares (rows x cols cell codes, row-major) that are not CELL_EMPTY,
// cropped, as large as the picture box allows; null when there are none.
QImage drawSquares(const std::vector<CellCode>& codes, int rows, int cols, const TileImages& tiles) {
    // Codes are row-major, so (r, c) sits at r * cols + c; the caller must pass rows * cols codes.
    const auto codeAt = [&](int r, int c) { return codes[static_cast<std::size_t>(r * cols + c)]; };
    // Start with an empty bounding box (top past the last row, bottom before the first) so the
    // first non-empty square sets all four edges.
    int top = rows, bottom = -1, left = cols, right = -1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (codeAt(r, c) != CELL_EMPTY) {
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
            }
    // bottom is still -1 only when every square is CELL_EMPTY; the view then shows no picture.
    if (bottom < 0) return {};
    // For example, the map "#####", "#@$.#", "#####" gives shownRows 3 and shownCols 5.
    const int shownRows = bottom - top + 1, shownCols = right - left + 1;
    // The largest whole pixel size that fits both sides of the box, kept between 1 and
    // CELL_PIXELS: for 5 x 3 squares min(112 / 5, 84 / 3) = min(22, 28) = 22, giving 110 x 66; for
    // 18 x 20 squares min(6, 4) = 4, giving 72 x 80.
    const int cell = std::clamp(std::min(PICTURE_WIDTH / shownCols, PICTURE_HEIGHT / shownRows), 1, CELL_PIXELS);
    // Each square as the board draws it, at the board's size (a man over
    // the ground he stands on), and then the whole shrunk at once: that
    // averages every square's picture, where drawing it small picks a few of
    // its pixels and can leave a goal a dark blot.
    QImage full(shownCols * CELL_PIXELS, shownRows * CELL_PIXELS, QImage::Format_ARGB32_Premultiplied);
    // Squares skipped as CELL_EMPTY, and tiles with no image, stay transparent.
    full.fill(Qt::transparent);
    {
        // The painter is scoped so that it finishes with the image before scaled() reads it.
        QPainter painter(&full);
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                const CellCode code = codeAt(r, c);
                const QRect square((c - left) * CELL_PIXELS, (r - top) * CELL_PIXELS, CELL_PIXELS, CELL_PIXELS);
                // A man is drawn on top of the ground under him; any other square uses only its
                // own tile, and the null first layer is skipped below.
                for (const QImage& layer : {isMan(code) ? tiles.image(groundUnderMan(code)) : QImage(), tiles.image(code)})
                    if (!layer.isNull()) painter.drawImage(square, layer);
            }
    }
    // The exact size cell * shown squares is forced, so the result can come out a few pixels
    // smaller than the box on one side.
    return full.scaled(shownCols * cell, shownRows * cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// Draws a standard-sized level from its encoded map; any map whose byte count is not
// LEVEL_MAP_BYTES gives a null image without being decoded.
QImage drawLevel(const Bytes& map, const TileImages& tiles) {
    Board board;
    if (map.size() != LEVEL_MAP_BYTES) return {};
    decodeLevelMap(map, board, /*anyManCode=*/true);
    // The board's cells are copied into a vector so the same cropping and drawing code serves both
    // level kinds.
    return drawSquares(std::vector<CellCode>(board.cells.begin(), board.cells.end()), BOARD_ROWS, BOARD_COLS, tiles);
}

// The squares are level text: they are parsed, and anything other than exactly one level with no
// parse error and no largeLevelProblem gives a null image.
QImage drawLargerLevel(const Bytes& squares, const TileImages& tiles) {
    const LevelFile file = readLevelText(std::string_view(reinterpret_cast<const char*>(squares.data()), squares.size()));
    if (!file.error.empty() || file.levels.size() != 1 || !largeLevelProblem(file.levels.front()).empty()) return {};
    const TextLevel& level = file.levels.front();
    return drawSquares(levelCellCodes(level), level.height, level.width, tiles);
}

// pictures_ and drawn_ start with one slot per level and stay index-aligned with levels_; every
// later change to the rows must change all three together.
LevelListModel::LevelListModel(std::vector<LevelEntry> levels, std::function<Bytes(const LevelEntry&)> mapOf,
                               TileImages tiles, QObject* parent)
    : QAbstractTableModel(parent),
      levels_(std::move(levels)),
      mapOf_(std::move(mapOf)),
      tiles_(tiles),
      pictures_(levels_.size()),
      drawn_(levels_.size(), false) {}

int LevelListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(levels_.size());
}

int LevelListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

// Linear search by level number; returns the model (source) row of the first match, or -1 when no
// row has that number. A caller that needs a table row must map the result through the proxy.
int LevelListModel::rowOfLevel(int level) const {
    for (std::size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i].level == level) return static_cast<int>(i);
    return -1;
}

// Compacts all three parallel vectors in place in one pass, keeping the order of the remaining
// rows and their cached pictures. The reset makes the proxy and the view drop their rows and read
// them again. picturesDrawn_ is left as it is.
void LevelListModel::removeCollection(const std::string& collection) {
    beginResetModel();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i].origin.collection == collection) continue;
        levels_[kept] = std::move(levels_[i]);
        pictures_[kept] = std::move(pictures_[i]);
        drawn_[kept] = drawn_[i];
        ++kept;
    }
    levels_.resize(kept);
    pictures_.resize(kept);
    drawn_.resize(kept);
    endResetModel();
}

// Draws on first request and caches the result; const because data() is const, hence the mutable
// caches. A null result is also marked drawn, so a level that cannot be drawn is not tried again.
QImage LevelListModel::picture(int row) const {
    const auto i = static_cast<std::size_t>(row);
    if (!drawn_[i]) {
        const LevelEntry& e = levels_[i];
        pictures_[i] = e.larger() ? drawLargerLevel(mapOf_(e), tiles_) : drawLevel(mapOf_(e), tiles_);
        drawn_[i] = true;
        // Counts draws since construction; the tests use it to confirm that only visible rows were
        // drawn.
        ++picturesDrawn_;
    }
    return pictures_[i];
}

int LevelListModel::sortKey(int row, int column) const {
    const LevelEntry& e = entry(row);
    switch (column) {
        // Solved unaided sorts first (0), solved with help next (1) and unsolved last (2).
        case SolvedColumn: return !e.solved() ? 2 : e.onlyWithHelp ? 1 : 0;
        // A level solved before its solutions were kept has only box.ini's step count.
        case MovesColumn: return !e.solved() ? INT_MAX : e.bests.byMoves ? e.bests.byMoves->moves : e.bestSteps;
        // Pushes come only from a kept solution, so a level solved with only a step count also
        // gets INT_MAX here and shows no pushes.
        case PushesColumn: return e.bests.byPushes ? e.bests.byPushes->pushes : INT_MAX;
        // NumberColumn, PictureColumn, TitleColumn and AuthorColumn fall here. The proxy compares
        // title and author by text instead, so the picture column sorts by level number.
        default: return e.level;
    }
}

// Titles are cut short: the view lays out all it is given.
QString LevelListModel::originText(int row, int column) const {
    const LevelOrigin& origin = entry(row).origin;
    // Only TitleColumn shows the title; any other column passed here gets the author.
    return QString::fromStdString(shortTitle(column == TitleColumn ? origin.title : origin.author));
}

QVariant LevelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const LevelEntry& e = entry(index.row());
    // Answered for every column, so the proxy's filter matches whichever column it reads.
    if (role == COLLECTION_ROLE) return QString::fromStdString(e.origin.collection);
    // A level solved before its solutions were kept has only box.ini's step count.
    if (role == SORT_ROLE) return sortKey(index.row(), index.column());
    switch (index.column()) {
        case NumberColumn:
            // Given as an int so that the view and the tests read a number.
            if (role == Qt::DisplayRole) return e.level;
            break;
        case PictureColumn:
            // Asking for the decoration is what draws the picture, which is why the window never
            // asks for every row.
            if (role == Qt::DecorationRole) return picture(index.row());
            // A larger level's picture is shrunk further than a map's: its size says how large it is.
            if (role == Qt::ToolTipRole && e.larger())
                return QStringLiteral("%1行%2列").arg(e.largerSize.rows).arg(e.largerSize.cols);
            break;
        case SolvedColumn:
            if (role == Qt::DisplayRole)
                return e.solved() ? QString::fromUtf8(e.onlyWithHelp ? SOLVED_WITH_HELP_TEXT : SOLVED_TEXT) : QString();
            break;
        case MovesColumn:
        case PushesColumn:
            if (role == Qt::DisplayRole) {
                const int key = sortKey(index.row(), index.column());
                // The INT_MAX "no result" key becomes an empty cell rather than a large number.
                return key == INT_MAX ? QVariant() : QVariant(key);
            }
            break;
        case TitleColumn:
        case AuthorColumn:
            if (role == Qt::DisplayRole) return originText(index.row(), index.column());
            // The full origin note as a tooltip, since the cell shows only the shortened text.
            if (role == Qt::ToolTipRole) return QString::fromStdString(originNote(e.origin));
            break;
        default: break;
    }
    // Every text column is centred; the picture keeps the view's default placement.
    if (role == Qt::TextAlignmentRole && index.column() != PictureColumn) return int(Qt::AlignCenter);
    return {};
}

QVariant LevelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Horizontal display titles only; there is no vertical header text, and the window hides that
    // header anyway.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[COLUMN_COUNT] = {"关卡", "地图", "完成", "最少步数", "最少推箱", "标题", "作者"};
    // section indexes a fixed array of COLUMN_COUNT titles, so it must lie in 0 to COLUMN_COUNT -
    // 1.
    return QString::fromUtf8(titles[section]);
}

namespace {

// Compares the model's sort keys as they are, not through QVariant: a list
// of a hundred thousand levels sorts several times faster.
class SortedLevels : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // The source model must be a LevelListModel: the cast is not checked.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const auto& model = static_cast<const LevelListModel&>(*sourceModel());
        if (a.column() == LevelListModel::TitleColumn || a.column() == LevelListModel::AuthorColumn)
            return model.originText(a.row(), a.column()) < model.originText(b.row(), b.column());
        // Every other column compares integer keys: for example MovesColumn puts 101 (1 move)
        // before 5 (40 steps) and unsolved levels (INT_MAX) after both.
        return model.sortKey(a.row(), a.column()) < model.sortKey(b.row(), b.column());
    }
};

}  // namespace

LevelListWindow::LevelListWindow(std::vector<LevelEntry> levels, int currentLevel,
                                 std::function<Bytes(const LevelEntry&)> mapOf, TileImages tiles,
                                 const LevelListLayout& layout, QWidget* parent, CollectionDeleter deleteCollection,
                                 Dialogs* dialogs)
    : QDialog(parent),
      deleteCollection_(std::move(deleteCollection)),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtDialogs>(this)),
      dialogs_(dialogs ? dialogs : ownDialogs_.get()) {
    setObjectName(QStringLiteral("LevelListWindow"));
    setWindowTitle(QStringLiteral("关卡一览"));
    // Column widths and the collection list are gathered here, before the levels are moved into
    // the model.
    int widestLevel = 0, widestCount = 0;
    QString widestTitle, widestAuthor;
    std::set<std::string> collections;
    for (const LevelEntry& e : levels) {
        widestLevel = std::max(widestLevel, e.level);
        // A std::set keeps each collection name once and in sorted order, which is the order the
        // combo box lists them.
        if (!e.origin.collection.empty()) collections.insert(e.origin.collection);
        for (auto [text, widest] : {std::pair{&e.origin.title, &widestTitle}, std::pair{&e.origin.author, &widestAuthor}})
            if (const QString shown = QString::fromStdString(shortTitle(*text)); shown.size() > widest->size()) *widest = shown;
        // One width serves both the moves and the pushes columns, so it takes the largest of
        // steps, moves and pushes.
        widestCount = std::max({widestCount, e.bestSteps, e.bests.byMoves ? e.bests.byMoves->moves : 0,
                                e.bests.byPushes ? e.bests.byPushes->pushes : 0});
    }

    model_ = new LevelListModel(std::move(levels), std::move(mapOf), tiles, this);
    sorted_ = new SortedLevels(this);
    sorted_->setSourceModel(model_);
    // Sorting reads SORT_ROLE, which SortedLevels bypasses but which keeps the proxy's role
    // consistent with its key.
    sorted_->setSortRole(LevelListModel::SORT_ROLE);
    // The filter reads COLLECTION_ROLE; showCollection sets the pattern.
    sorted_->setFilterRole(LevelListModel::COLLECTION_ROLE);

    solvedLabel_ = new QLabel(this);
    // Must come after model_ exists, since it counts the model's rows.
    updateSolvedLabel();
    // Only a player who imported collections sees the choice of one.
    collectionBox_ = new QComboBox(this);
    collectionBox_->addItem(QStringLiteral("全部关卡"));
    for (const std::string& name : collections)
        collectionBox_->addItem(QString::fromStdString(shortTitle(name)), QString::fromStdString(name));
    deleteCollectionButton_ = new QPushButton(QStringLiteral("删除关卡集"), this);
    deleteCollectionButton_->setEnabled(false);
    collectionBox_->setVisible(!collections.empty());
    // Delete appears only when there is a collection to choose and a deleter to call.
    deleteCollectionButton_->setVisible(!collections.empty() && deleteCollection_);
    // Connected after the items are added, so filling the box, which moves the current index from
    // -1 to 0, does not call showCollection.
    connect(collectionBox_, &QComboBox::currentIndexChanged, this, &LevelListWindow::showCollection);
    connect(deleteCollectionButton_, &QPushButton::clicked, this, &LevelListWindow::deleteShownCollection);
    table_ = new QTableView(this);
    table_->setModel(sorted_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setIconSize(QSize(PICTURE_WIDTH, PICTURE_HEIGHT));
    table_->verticalHeader()->hide();
    // Fixed row heights: sizing rows to their contents would draw every picture.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(PICTURE_HEIGHT + MARGIN);
    // Columns as wide as their title or their widest text, whichever is
    // wider; measured from the texts rather than the rows, which would ask
    // for pictures.
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The table's own font, so the measured widths match the text it draws.
    const QFontMetrics metrics = table_->fontMetrics();
    // One sample text per column, in Column order; the picture column's entry is unused because
    // that width is fixed.
    const QString widest[LevelListModel::COLUMN_COUNT] = {QString::number(widestLevel), QString(),
                                                          QString::fromUtf8(SOLVED_WITH_HELP_TEXT),
                                                          QString::number(widestCount), QString::number(widestCount),
                                                          widestTitle, widestAuthor};
    int tableWidth = 0;
    for (int column = 0; column < LevelListModel::COLUMN_COUNT; ++column) {
        const int width = column == LevelListModel::PictureColumn
                              ? PICTURE_WIDTH + 2 * MARGIN
                              : std::max(header->sectionSizeHint(column),
                                         metrics.horizontalAdvance(widest[column]) + 4 * MARGIN);
        table_->setColumnWidth(column, width);
        // The sum of the widths gives the starting window width below.
        tableWidth += width;
    }
    // Set after the fixed widths, so any extra room goes to the author column.
    header->setStretchLastSection(true);
    table_->setSortingEnabled(true);
    // A saved column beyond the last one falls back to column 0, the level number.
    const int sortColumn = layout.sortColumn < LevelListModel::COLUMN_COUNT ? layout.sortColumn : 0;
    // Sorting is enabled first, so this sorts the proxy and sets the header's sort indicator,
    // which layout() later reads.
    table_->sortByColumn(sortColumn, layout.descending ? Qt::DescendingOrder : Qt::AscendingOrder);

    playButton_ = new QPushButton(QStringLiteral("开始"), this);
    // The default button takes Enter from the table.
    playButton_->setDefault(true);
    watchButton_ = new QPushButton(QStringLiteral("看最佳解法"), this);
    copyButton_ = new QPushButton(QStringLiteral("复制最佳解法"), this);
    copyButton_->setToolTip(QStringLiteral("把最少步数的解法以 LURD 复制到剪贴板"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    connect(playButton_, &QPushButton::clicked, this, [this] { choose(Choice::Play); });
    connect(watchButton_, &QPushButton::clicked, this, [this] { choose(Choice::WatchBest); });
    connect(copyButton_, &QPushButton::clicked, this, &LevelListWindow::copyBest);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter reaches the default button 开始; a double click plays at once.
    connect(table_, &QTableView::doubleClicked, this, [this] { choose(Choice::Play); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LevelListWindow::selectionChanged);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(playButton_);
    buttons->addWidget(watchButton_);
    buttons->addWidget(copyButton_);
    buttons->addWidget(closeButton);
    auto* top = new QHBoxLayout;
    top->addWidget(solvedLabel_);
    top->addStretch();
    top->addWidget(collectionBox_);
    top->addWidget(deleteCollectionButton_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(table_);
    column->addLayout(buttons);

    // Wide enough for every column beside the scrollbar, tall enough for a
    // few rows; or as the player left it. Never beyond the screen.
    const QMargins margins = column->contentsMargins();
    QSize size(std::max(tableWidth + table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() +
                            margins.left() + margins.right(),
                        buttons->sizeHint().width() + margins.left() + margins.right()),
               560);
    // A saved size replaces the computed one only when both sides are positive.
    if (layout.width > 0 && layout.height > 0) size = QSize(layout.width, layout.height);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);

    // Skipped when no row has currentLevel.
    if (const int row = model_->rowOfLevel(currentLevel); row >= 0) {
        // The model row goes through the proxy, since sorting has reordered the rows the table
        // shows.
        const QModelIndex at = sorted_->mapFromSource(model_->index(row, LevelListModel::NumberColumn));
        table_->selectRow(at.row());
        table_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    // End-to-end tests read the solved count from standard output; the flush gets it out while the
    // dialog is still open.
    if (qEnvironmentVariableIsSet("TARRIK_TEST_REPORT_LEVEL_LIST")) {
        std::printf("level list: %s\n", solvedLabel_->text().toUtf8().constData());
        std::fflush(stdout);
    }
    // Sets the buttons' enabled states for the starting selection, or for no selection.
    selectionChanged();
    table_->setFocus();
}

LevelListWindow::~LevelListWindow() = default;

const LevelEntry* LevelListWindow::selected() const {
    // Single selection, so the first selected row is the only one.
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    // Maps the proxy row back to the model row before reading the entry.
    return &model_->entry(sorted_->mapToSource(rows.first()).row());
}

void LevelListWindow::selectionChanged() {
    const LevelEntry* e = selected();
    playButton_->setEnabled(e != nullptr);
    // Watching and copying need kept best solutions, so a level with only a step count keeps both
    // buttons disabled.
    watchButton_->setEnabled(e != nullptr && e->bests.solved());
    copyButton_->setEnabled(e != nullptr && e->bests.solved());
    // End-to-end tests read what the list shows of the selected level.
    if (e && qEnvironmentVariableIsSet("TARRIK_TEST_REPORT_LEVEL_LIST")) {
        const int row = model_->rowOfLevel(e->level);
        QStringList cells;
        for (int column : {LevelListModel::NumberColumn, LevelListModel::SolvedColumn, LevelListModel::MovesColumn,
                           LevelListModel::PushesColumn})
            cells << model_->index(row, column).data().toString();
        std::printf("level list row: %s\n", cells.join(' ').toUtf8().constData());
        std::fflush(stdout);
    }
}

LevelListLayout LevelListWindow::layout() const {
    const QHeaderView* header = table_->horizontalHeader();
    // The header's sort indicator is the column and order the player last chose, or the one set
    // when the window opened.
    return {width(), height(), header->sortIndicatorSection(), header->sortIndicatorOrder() == Qt::DescendingOrder};
}

void LevelListWindow::copyBest() {
    const LevelEntry* e = selected();
    // Copies the fewest-moves solution as LURD text; without one the clipboard is left unchanged.
    if (e && e->bests.byMoves) QGuiApplication::clipboard()->setText(QString::fromStdString(e->bests.byMoves->lurd));
}

void LevelListWindow::updateSolvedLabel() {
    int solved = 0;
    // Counts over the model, not the proxy, so the label covers every level whatever collection is
    // shown.
    for (int row = 0; row < model_->rowCount(); ++row) solved += model_->entry(row).solved() ? 1 : 0;
    solvedLabel_->setText(QStringLiteral("已完成 %1 / %2").arg(solved).arg(model_->rowCount()));
}

void LevelListWindow::showCollection() {
    // Item 0, every level, carries no name.
    const bool all = collectionBox_->currentIndex() == 0;
    // An empty expression shows every row. The name is escaped and anchored, so it must match the
    // whole collection name exactly, with any special characters taken literally; "Pack" does not
    // match "Pack 2".
    sorted_->setFilterRegularExpression(all ? QRegularExpression()
                                            : QRegularExpression(QRegularExpression::anchoredPattern(
                                                  QRegularExpression::escape(collectionBox_->currentData().toString()))));
    deleteCollectionButton_->setEnabled(!all);
    // The selected row may just have been filtered out, so the buttons are checked again.
    selectionChanged();
}

void LevelListWindow::deleteShownCollection() {
    const int index = collectionBox_->currentIndex();
    // Nothing happens for "every level" or when there is no deleter.
    if (index == 0 || !deleteCollection_) return;
    const std::string name = collectionBox_->currentData().toString().toStdString();
    // The deleter gets the full name and the number of rows shown, which under the filter is the
    // collection's level count (2 for "Pack" in the tests); false leaves everything as it was.
    if (!deleteCollection_(name, sorted_->rowCount())) return;
    model_->removeCollection(name);
    // Going back to item 0 first clears the filter and disables the delete button through
    // showCollection, before the collection's item is removed.
    collectionBox_->setCurrentIndex(0);
    collectionBox_->removeItem(index);
    // The solved count changes when the collection had solved levels.
    updateSolvedLabel();
}

void LevelListWindow::choose(Choice choice) {
    const LevelEntry* e = selected();
    // Watching a level with no kept solution does nothing, even if the button is clicked in code.
    if (!e || (choice == Choice::WatchBest && !e->bests.solved())) return;
    // The game's board holds 14 x 16 squares: a larger level is listed with
    // the others but cannot be loaded onto it.
    if (choice == Choice::Play && e->larger()) {
        dialogs_->messageBox(LARGER_LEVEL_TEXT_BEFORE + std::to_string(e->level) + LARGER_LEVEL_TEXT_AFTER,
                             "关卡一览");
        return;
    }
    choice_ = choice;
    // The entry is copied, so chosen() stays valid whatever happens later to the model's rows.
    chosen_ = *e;
    // Ends exec() with Accepted; choice() is still None when the dialog was closed without a
    // choice.
    accept();
}

LevelListChoice showLevelListWindow(std::vector<LevelEntry> levels, int currentLevel,
                                    std::function<Bytes(const LevelEntry&)> mapOf, const TileImages& tiles,
                                    LevelListLayout& layout, QWidget* parent, CollectionDeleter deleteCollection) {
    LevelListWindow window(std::move(levels), currentLevel, std::move(mapOf), tiles, layout, parent,
                           std::move(deleteCollection));
    // Modal: returns after choose() accepts or the player closes the dialog.
    window.exec();
    // The size and sort order are written back however the dialog closed.
    layout = window.layout();
    return {window.choice(), window.chosen()};
}

}  // namespace tarrik

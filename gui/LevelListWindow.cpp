#include "gui/LevelListWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>

#include "app/LevelTransfer.h"
#include "levels/LevelMap.h"

namespace tarrik {

namespace {

constexpr int PICTURE_WIDTH = 112;
constexpr int PICTURE_HEIGHT = 98;
constexpr int MAX_CELL_PIXELS = 7;

// The level's walls and what they hold, without the empty space round them,
// each cell drawn with the scheme's picture of its code.
QImage drawLevel(const Bytes& map, const TileImages& tiles) {
    Board board;
    if (map.size() != LEVEL_MAP_BYTES) return {};
    decodeLevelMap(map, board, /*anyManCode=*/true);
    int top = BOARD_ROWS + 1, bottom = 0, left = BOARD_COLS + 1, right = 0;
    for (int r = 1; r <= BOARD_ROWS; ++r)
        for (int c = 1; c <= BOARD_COLS; ++c)
            if (board.cellAt(r, c) != CELL_EMPTY) {
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
            }
    if (bottom == 0) return {};
    const int rows = bottom - top + 1, cols = right - left + 1;
    const int cell = std::max(1, std::min({MAX_CELL_PIXELS, PICTURE_WIDTH / cols, PICTURE_HEIGHT / rows}));
    QImage image(cols * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const QImage tile = tiles.image(board.cellAt(r, c));
            if (!tile.isNull()) painter.drawImage(QRect((c - left) * cell, (r - top) * cell, cell, cell), tile);
        }
    return image;
}

}  // namespace

LevelListModel::LevelListModel(std::vector<LevelEntry> levels, std::function<Bytes(const LevelEntry&)> mapOf,
                               TileImages tiles, QObject* parent)
    : QAbstractTableModel(parent),
      levels_(std::move(levels)),
      mapOf_(std::move(mapOf)),
      tiles_(tiles),
      pictures_(levels_.size()),
      drawn_(levels_.size(), false) {}

int LevelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(levels_.size());
}

int LevelListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

int LevelListModel::rowOfLevel(int level) const {
    for (std::size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i].level == level) return static_cast<int>(i);
    return -1;
}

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

QImage LevelListModel::picture(int row) const {
    const auto i = static_cast<std::size_t>(row);
    if (!drawn_[i]) {
        pictures_[i] = drawLevel(mapOf_(levels_[i]), tiles_);
        drawn_[i] = true;
        ++picturesDrawn_;
    }
    return pictures_[i];
}

QVariant LevelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const LevelEntry& e = entry(index.row());
    if (role == COLLECTION_ROLE) return QString::fromStdString(e.origin.collection);
    // A level solved before its solutions were kept has only box.ini's step count.
    const int moves = e.bests.byMoves ? e.bests.byMoves->moves : e.bestSteps;
    const int pushes = e.bests.byPushes ? e.bests.byPushes->pushes : 0;
    const bool hasPushes = e.bests.byPushes.has_value();
    switch (index.column()) {
        case NumberColumn:
            if (role == Qt::DisplayRole || role == SORT_ROLE) return e.level;
            break;
        case PictureColumn:
            if (role == Qt::DecorationRole) return picture(index.row());
            if (role == SORT_ROLE) return e.level;
            break;
        case SolvedColumn:
            if (role == Qt::DisplayRole) return e.solved() ? QStringLiteral("已完成") : QString();
            if (role == SORT_ROLE) return e.solved() ? 0 : 1;
            break;
        case MovesColumn:
            if (role == Qt::DisplayRole) return e.solved() ? QVariant(moves) : QVariant();
            if (role == SORT_ROLE) return e.solved() ? moves : INT_MAX;
            break;
        case PushesColumn:
            if (role == Qt::DisplayRole) return hasPushes ? QVariant(pushes) : QVariant();
            if (role == SORT_ROLE) return hasPushes ? pushes : INT_MAX;
            break;
        case TitleColumn:
        case AuthorColumn:
            // Titles are cut short: the view lays out all it is given.
            if (role == Qt::DisplayRole || role == SORT_ROLE)
                return QString::fromStdString(shortTitle(index.column() == TitleColumn ? e.origin.title : e.origin.author));
            if (role == Qt::ToolTipRole) return QString::fromStdString(originNote(e.origin));
            break;
        default: break;
    }
    if (role == Qt::TextAlignmentRole && index.column() != PictureColumn) return int(Qt::AlignCenter);
    return {};
}

QVariant LevelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[COLUMN_COUNT] = {"关卡", "地图", "完成", "最少步数", "最少推箱", "标题", "作者"};
    return QString::fromUtf8(titles[section]);
}

LevelListWindow::LevelListWindow(std::vector<LevelEntry> levels, int currentLevel,
                                 std::function<Bytes(const LevelEntry&)> mapOf, TileImages tiles, QWidget* parent,
                                 CollectionDeleter deleteCollection)
    : QDialog(parent), deleteCollection_(std::move(deleteCollection)) {
    setObjectName(QStringLiteral("LevelListWindow"));
    setWindowTitle(QStringLiteral("关卡一览"));
    resize(520, 560);
    std::set<std::string> collections;
    for (const LevelEntry& e : levels)
        if (!e.origin.collection.empty()) collections.insert(e.origin.collection);

    model_ = new LevelListModel(std::move(levels), std::move(mapOf), tiles, this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(LevelListModel::SORT_ROLE);
    sorted_->setFilterRole(LevelListModel::COLLECTION_ROLE);

    solvedLabel_ = new QLabel(this);
    updateSolvedLabel();
    // Only a player who imported collections sees the choice of one.
    collectionBox_ = new QComboBox(this);
    collectionBox_->addItem(QStringLiteral("全部关卡"));
    for (const std::string& name : collections)
        collectionBox_->addItem(QString::fromStdString(shortTitle(name)), QString::fromStdString(name));
    deleteCollectionButton_ = new QPushButton(QStringLiteral("删除关卡集"), this);
    deleteCollectionButton_->setEnabled(false);
    collectionBox_->setVisible(!collections.empty());
    deleteCollectionButton_->setVisible(!collections.empty() && deleteCollection_);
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
    table_->verticalHeader()->setDefaultSectionSize(PICTURE_HEIGHT + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->setColumnWidth(LevelListModel::PictureColumn, PICTURE_WIDTH + 12);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSortingEnabled(true);
    table_->sortByColumn(LevelListModel::NumberColumn, Qt::AscendingOrder);

    playButton_ = new QPushButton(QStringLiteral("开始"), this);
    playButton_->setDefault(true);
    watchButton_ = new QPushButton(QStringLiteral("看最佳解法"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    connect(playButton_, &QPushButton::clicked, this, [this] { choose(Choice::Play); });
    connect(watchButton_, &QPushButton::clicked, this, [this] { choose(Choice::WatchBest); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter reaches the default button 开始; a double click plays at once.
    connect(table_, &QTableView::doubleClicked, this, [this] { choose(Choice::Play); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LevelListWindow::selectionChanged);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(playButton_);
    buttons->addWidget(watchButton_);
    buttons->addWidget(closeButton);
    auto* top = new QHBoxLayout;
    top->addWidget(solvedLabel_);
    top->addStretch();
    top->addWidget(collectionBox_);
    top->addWidget(deleteCollectionButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_);
    layout->addLayout(buttons);

    if (const int row = model_->rowOfLevel(currentLevel); row >= 0) {
        const QModelIndex at = sorted_->mapFromSource(model_->index(row, LevelListModel::NumberColumn));
        table_->selectRow(at.row());
        table_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    if (qEnvironmentVariableIsSet("TARRIK_TEST_REPORT_LEVEL_LIST")) {
        std::printf("level list: %s\n", solvedLabel_->text().toUtf8().constData());
        std::fflush(stdout);
    }
    selectionChanged();
    table_->setFocus();
}

const LevelEntry* LevelListWindow::selected() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return &model_->entry(sorted_->mapToSource(rows.first()).row());
}

void LevelListWindow::selectionChanged() {
    const LevelEntry* e = selected();
    playButton_->setEnabled(e != nullptr);
    watchButton_->setEnabled(e != nullptr && e->bests.solved());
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

void LevelListWindow::updateSolvedLabel() {
    int solved = 0;
    for (int row = 0; row < model_->rowCount(); ++row) solved += model_->entry(row).solved() ? 1 : 0;
    solvedLabel_->setText(QStringLiteral("已完成 %1 / %2").arg(solved).arg(model_->rowCount()));
}

void LevelListWindow::showCollection() {
    const QString name = collectionBox_->currentData().toString();
    // Index 0, every level, carries no name.
    sorted_->setFilterRegularExpression(collectionBox_->currentIndex() == 0
                                            ? QRegularExpression()
                                            : QRegularExpression(QRegularExpression::anchoredPattern(
                                                  QRegularExpression::escape(name))));
    deleteCollectionButton_->setEnabled(collectionBox_->currentIndex() != 0);
    selectionChanged();
}

void LevelListWindow::deleteShownCollection() {
    const int index = collectionBox_->currentIndex();
    if (index == 0 || !deleteCollection_) return;
    const std::string name = collectionBox_->currentData().toString().toStdString();
    if (!deleteCollection_(name, sorted_->rowCount())) return;
    model_->removeCollection(name);
    collectionBox_->setCurrentIndex(0);
    collectionBox_->removeItem(index);
    updateSolvedLabel();
}

void LevelListWindow::choose(Choice choice) {
    const LevelEntry* e = selected();
    if (!e || (choice == Choice::WatchBest && !e->bests.solved())) return;
    choice_ = choice;
    chosen_ = *e;
    accept();
}

LevelListChoice showLevelListWindow(std::vector<LevelEntry> levels, int currentLevel,
                                    std::function<Bytes(const LevelEntry&)> mapOf, const TileImages& tiles,
                                    QWidget* parent, CollectionDeleter deleteCollection) {
    LevelListWindow window(std::move(levels), currentLevel, std::move(mapOf), tiles, parent,
                           std::move(deleteCollection));
    window.exec();
    return {window.choice(), window.chosen()};
}

}  // namespace tarrik

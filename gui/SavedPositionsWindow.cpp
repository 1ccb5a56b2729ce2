/*
 * Builds the 恢复局面 dialog: one table row per entry of saved.positions, in the order given, each
 * with a drawn thumbnail, its save time, steps and pushes, plus a note when some stored records
 * could not be read. 恢复, Enter through the default button, or a double click all run
 * chooseSelected. That records the selected row as an index into saved.positions and accepts.
 * showSavedPositionsWindow runs the dialog modally and returns that index, or none when it was
 * cancelled.
 */
#include "gui/SavedPositionsWindow.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/LevelListWindow.h"

namespace tarrik {

namespace {

// Column order of the table; COLUMN_COUNT comes last and so equals the number of columns.
enum Column { PictureColumn, TimeColumn, StepsColumn, PushesColumn, COLUMN_COUNT };

// Every text cell is centred; the table owns the item once setItem places it.
QTableWidgetItem* textItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

SavedPositionsWindow::SavedPositionsWindow(int level, const SavedPositions& saved, const TileImages& tiles,
                                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("恢复局面"));
    auto* heading = new QLabel(QStringLiteral("第%1关保存的局面:").arg(level), this);
    // Rows match saved.positions one to one, so a row number is also the index chooseSelected
    // returns.
    table_ = new QTableWidget(static_cast<int>(saved.positions.size()), COLUMN_COUNT, this);
    table_->setObjectName(QStringLiteral("局面"));
    table_->setHorizontalHeaderLabels({QStringLiteral("局面"), QStringLiteral("保存时间"), QStringLiteral("步数"),
                                       QStringLiteral("推箱次数")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Thumbnails are 112 x 84; rows get 84 + 8 and the picture column 112 + 8, leaving 8 pixels of
    // room around each icon.
    table_->setIconSize(QSize(112, 84));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const SavedPosition& p = saved.positions[static_cast<std::size_t>(row)];
        auto* picture = new QTableWidgetItem;
        picture->setData(Qt::DecorationRole, drawLevel(p.board, tiles));
        table_->setItem(row, PictureColumn, picture);
        table_->setItem(row, TimeColumn,
                        textItem(QDateTime::fromSecsSinceEpoch(p.savedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        table_->setItem(row, StepsColumn, textItem(QString::number(p.steps)));
        table_->setItem(row, PushesColumn, textItem(QString::number(p.pushes)));
        table_->setRowHeight(row, 84 + 8);
    }
    // Columns are first sized to their contents; the picture column is then widened to fit its
    // icon, and the last column takes whatever width is left.
    table_->resizeColumnsToContents();
    table_->setColumnWidth(PictureColumn, 112 + 8);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* restore = new QPushButton(QStringLiteral("恢复"), this);
    restore->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(restore, &QPushButton::clicked, this, &SavedPositionsWindow::chooseSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &SavedPositionsWindow::chooseSelected);
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this, restore] { restore->setEnabled(!table_->selectedItems().isEmpty()); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(heading);
    if (saved.unreadable > 0) {
        // Rows the store holds but this game cannot use stay where they are.
        auto* skipped = new QLabel(
            QStringLiteral("另有%1个保存的局面读不出来（存档里的这些记录坏了，或不是本游戏写的），没有列出。")
                .arg(saved.unreadable),
            this);
        skipped->setObjectName(QStringLiteral("读不出的局面"));
        skipped->setWordWrap(true);
        column->addWidget(skipped);
    }
    column->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    resize(480, 420);
    // With no rows, nothing gets selected, and chooseSelected then does nothing.
    table_->selectRow(0);
    table_->setFocus();
}

void SavedPositionsWindow::chooseSelected() {
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    // With no selection, chosen_ stays empty and the dialog stays open.
    if (items.isEmpty()) return;
    // Single row selection means every selected item shares one row, so the first item's row is
    // the choice.
    chosen_ = static_cast<std::size_t>(items.first()->row());
    accept();
}

std::optional<std::size_t> showSavedPositionsWindow(int level, const SavedPositions& saved, const TileImages& tiles,
                                                    QWidget* parent) {
    SavedPositionsWindow window(level, saved, tiles, parent);
    // exec blocks until the dialog closes; chosen() stays empty unless chooseSelected accepted.
    window.exec();
    return window.chosen();
}

}  // namespace tarrik

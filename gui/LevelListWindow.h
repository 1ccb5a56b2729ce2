#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "app/LevelList.h"
#include "gui/TileImages.h"
#include "gui/Windows.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace tarrik {

// The map's walls and what they hold, without the empty space round them,
// as large as a list's picture box of 112 x 84 allows; null for a map of
// another size or one with nothing on it.
QImage drawLevel(const Bytes& map, const TileImages& tiles);
// The same for a level larger than the board from its squares as the store
// keeps them (levelMapOf gives them), fitted into the same box; null for
// squares that are no such level.
QImage drawLargerLevel(const Bytes& squares, const TileImages& tiles);

// The levels as rows: number, a small picture, solved or not, best moves
// and best pushes. A level's picture is drawn the first time the view asks
// for it, so a long list opens without drawing the rows out of sight.
class LevelListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        PictureColumn,
        SolvedColumn,
        MovesColumn,
        PushesColumn,
        TitleColumn,
        AuthorColumn,
        COLUMN_COUNT
    };
    // What the columns sort by.
    static constexpr int SORT_ROLE = Qt::UserRole;
    // The name of the collection a row's level was imported from, in every column.
    static constexpr int COLLECTION_ROLE = Qt::UserRole + 1;

    LevelListModel(std::vector<LevelEntry> levels, std::function<Bytes(const LevelEntry&)> mapOf, TileImages tiles,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const LevelEntry& entry(int row) const { return levels_[static_cast<std::size_t>(row)]; }
    // What the row sorts by in `column` (also its SORT_ROLE); INT_MAX for
    // no result, so unsolved levels come last.
    int sortKey(int row, int column) const;
    // The title or author the row shows in `column`, cut short.
    QString originText(int row, int column) const;
    int rowOfLevel(int level) const;
    int picturesDrawn() const { return picturesDrawn_; }
    // The rows of the levels imported from `collection` go.
    void removeCollection(const std::string& collection);

private:
    QImage picture(int row) const;

    std::vector<LevelEntry> levels_;
    std::function<Bytes(const LevelEntry&)> mapOf_;
    TileImages tiles_;
    mutable std::vector<QImage> pictures_;
    mutable std::vector<bool> drawn_;
    mutable int picturesDrawn_ = 0;
};

// "关卡一览": every level, sortable by each column, with the current level
// selected. 开始 (or Enter, or a double click) plays the chosen level (a
// level larger than the board is refused with a message, and the list
// stays open);
// 看最佳解法 shows a solved level's best solution, 复制最佳解法 puts it on
// the clipboard in LURD. When levels were imported, the list can show one
// collection, and 删除关卡集 deletes the one shown.
class LevelListWindow : public QDialog {
    Q_OBJECT
public:
    using Choice = LevelListChoice::Kind;

    // Opens as `layout` says: its size (or one that shows every column) and
    // its sort order. `deleteCollection` asks the player and deletes the
    // collection's levels. Messages go to `dialogs`, or to message boxes
    // over the list when none is given.
    LevelListWindow(std::vector<LevelEntry> levels, int currentLevel, std::function<Bytes(const LevelEntry&)> mapOf,
                    TileImages tiles, const LevelListLayout& layout = {}, QWidget* parent = nullptr,
                    CollectionDeleter deleteCollection = {}, Dialogs* dialogs = nullptr);
    ~LevelListWindow() override;

    Choice choice() const { return choice_; }
    // The level of the row chosen; valid when choice() is not None.
    const LevelEntry& chosen() const { return chosen_; }

    QTableView* table() const { return table_; }
    QLabel* solvedLabel() const { return solvedLabel_; }
    QPushButton* playButton() const { return playButton_; }
    QPushButton* watchButton() const { return watchButton_; }
    QPushButton* copyButton() const { return copyButton_; }
    QComboBox* collectionBox() const { return collectionBox_; }
    QPushButton* deleteCollectionButton() const { return deleteCollectionButton_; }
    // The size and sort order as they are now, to open with next time.
    LevelListLayout layout() const;
    const LevelListModel& model() const { return *model_; }
    // The entry of the selected row; null when none is selected.
    const LevelEntry* selected() const;

private:
    void choose(Choice choice);
    void selectionChanged();
    void copyBest();
    void showCollection();
    void deleteShownCollection();
    void updateSolvedLabel();

    LevelListModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* solvedLabel_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* watchButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QComboBox* collectionBox_ = nullptr;
    QPushButton* deleteCollectionButton_ = nullptr;
    CollectionDeleter deleteCollection_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs* dialogs_ = nullptr;
    Choice choice_ = Choice::None;
    LevelEntry chosen_;
};

}  // namespace tarrik

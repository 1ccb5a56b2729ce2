#pragma once

#include <QDialog>
#include <cstddef>
#include <optional>

#include "gui/TileImages.h"
#include "gui/Windows.h"
#include "schemes/SchemeStore.h"

class QTableWidget;

namespace tarrik {

// "恢复局面": a level's saved positions, the latest first, each with a small
// picture, when it was saved, its steps and pushes; rows the store could
// not read are counted above the list. 恢复 (or Enter, or a double click)
// chooses the selected one.
class SavedPositionsWindow : public QDialog {
    Q_OBJECT
public:
    SavedPositionsWindow(int level, const SavedPositions& saved, const TileImages& tiles, QWidget* parent);
    // The index into saved.positions chosen; none when cancelled or closed.
    std::optional<std::size_t> chosen() const { return chosen_; }

private:
    void chooseSelected();

    QTableWidget* table_ = nullptr;
    std::optional<std::size_t> chosen_;
};

}  // namespace tarrik

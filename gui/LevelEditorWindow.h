#pragma once

#include <QDialog>
#include <array>

#include "editor/LevelEditor.h"
#include "gui/TileImages.h"

class QComboBox;
class QPushButton;

namespace tarrik {

class BoardWidget;

// The level editor's window: the canvas, the palette, the two selected
// tiles, the list of the player's levels and the five buttons. It turns
// presses and clicks into LevelEditor calls and draws what the editor says.
class LevelEditorWindow : public QDialog, private LevelEditorCanvas {
    Q_OBJECT
public:
    LevelEditorWindow(SchemeStore& store, Dialogs& dialogs, TileImages tiles, QWidget* parent = nullptr);

    LevelEditor& editor() { return editor_; }
    // 画板1 .. 画板11 by number; null for any other number.
    BoardWidget* board(int number) const;
    QComboBox* levelList() const { return levelList_; }

private:
    // LevelEditorCanvas
    void clearCanvas() override;
    void drawTileOnCanvas(int row, int col, CellCode code) override;
    void copyBoardToCanvas(int board, int row, int col) override;
    void drawTileOnBoard(int board, CellCode code) override;
    void copyBoard(int from, int to) override;
    void showLevelList(const std::vector<LevelListItem>& items) override;

    BoardWidget* makeBoard(int number, int columns, int rows, QWidget* parent, int x, int y);
    QPushButton* makeButton(const char* name, const char* text, int y);

    TileImages tiles_;
    LevelEditor editor_;
    std::array<BoardWidget*, RIGHT_SELECTION_BOARD + 1> boards_{};
    QComboBox* levelList_ = nullptr;
};

}  // namespace tarrik

#pragma once

// The level editor: the player draws a level cell by cell with the mouse and
// keeps it in the store as a level of his own, numbered from 101 up after
// the built-in levels. It works on a grid of its own and on the store and
// never touches the game being played; the only thing it hands back is
// whether a new level was added.

#include <string>
#include <vector>

#include "core/Board.h"
#include "platform/Bytes.h"
#include "platform/Services.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

// The first number a level of the player's own can take.
inline constexpr int FIRST_EDITOR_LEVEL = 101;

enum class EditorButton { Left, Right };

// The drawing boards of the editor window by their control numbers:
// 画板1 the canvas, 画板2..画板8 the palette (画板9 stays blank), 画板10 and
// 画板11 the tiles of the left and the right button.
inline constexpr int CANVAS_BOARD = 1;
inline constexpr int FIRST_PALETTE_BOARD = 2;
inline constexpr int LAST_PALETTE_BOARD = 8;
inline constexpr int BLANK_PALETTE_BOARD = 9;
inline constexpr int LEFT_SELECTION_BOARD = 10;
inline constexpr int RIGHT_SELECTION_BOARD = 11;

// The code a palette board stands for. Precondition: 2 <= board <= 8.
CellCode paletteCode(int board);

struct LevelListItem {
    GbkText text;           // the record's name as stored
    int recordNumber = 0;   // valid until the next purge, which always refills the list
    bool operator==(const LevelListItem&) const = default;
};

// What the editor window shows. The pictures are the tile pictures of the
// chosen schemes; a code without a picture draws nothing. Painting copies
// what a board shows rather than drawing a code afresh, so the canvas shows
// exactly what the player picked, even from a scheme that lacks a picture.
class LevelEditorCanvas {
public:
    virtual ~LevelEditorCanvas() = default;
    // The canvas shows only its grid lines.
    virtual void clearCanvas() = 0;
    // The tile picture of `code` into the square of cell (row, col).
    virtual void drawTileOnCanvas(int row, int col, CellCode code) = 0;
    // What board `board` shows onto the square of cell (row, col).
    virtual void copyBoardToCanvas(int board, int row, int col) = 0;
    // The tile picture of `code` onto a palette or selection board.
    virtual void drawTileOnBoard(int board, CellCode code) = 0;
    // What board `from` shows onto board `to`.
    virtual void copyBoard(int from, int to) = 0;
    // Replaces the list of levels; afterwards no item is selected.
    virtual void showLevelList(const std::vector<LevelListItem>& items) = 0;
};

class LevelEditor {
public:
    LevelEditor(SchemeStore& store, Dialogs& dialogs, LevelEditorCanvas& canvas)
        : store_(store), dialogs_(dialogs), canvas_(canvas) {}

    // An empty canvas, wall on the left button and floor on the right, the
    // list refilled. Run when the window opens and by "重新设计".
    void resetEditor();
    // Lists the stored levels numbered 101 or more, in record order; the
    // built-in levels and names that are no number are left out.
    void fillLevelList();
    // A press on palette board 2..8 gives the button that board's tile.
    // Any other board is ignored.
    void selectTile(EditorButton button, int board);
    // A press on cell (row, col) of the canvas puts the button's tile there.
    // There is never more than one man: placing him again moves him and
    // leaves floor where he stood. A cell off the canvas is ignored.
    void paintCell(EditorButton button, int row, int col);
    // The list's selection changed to `index` (-1 for none): the selected
    // level is drawn over the canvas. A level that is gone or whose map is
    // not 896 bytes changes nothing.
    void selectListItem(int index);
    void loadLevelIntoEditor();
    // Checks the grid (a man, as many boxes as goals) and stores it under
    // the smallest free number from 101 up.
    void saveAsNewLevel();
    // Overwrites the selected level with the grid, unchecked, after asking;
    // with nothing selected it saves a new level instead.
    void updateSelectedLevel();
    // Deletes the selected level after asking; its number becomes free.
    void deleteSelectedLevel();

    const Board& editorGrid() const { return grid_; }
    int editorManRow() const { return manRow_; }
    int editorManCol() const { return manCol_; }
    CellCode leftTile() const { return leftTile_; }
    CellCode rightTile() const { return rightTile_; }
    // True once a new level was stored since the last reset that the
    // player asked for.
    bool editorLevelAdded() const { return levelAdded_; }
    const std::vector<LevelListItem>& levelList() const { return list_; }
    int selectedIndex() const { return selected_; }

private:
    const LevelListItem* selectedItem() const;
    CellCode& tileOf(EditorButton button) { return button == EditorButton::Left ? leftTile_ : rightTile_; }

    SchemeStore& store_;
    Dialogs& dialogs_;
    LevelEditorCanvas& canvas_;
    Board grid_;
    int manRow_ = 0, manCol_ = 0;
    CellCode leftTile_ = CELL_WALL;
    CellCode rightTile_ = CELL_FLOOR;
    bool levelAdded_ = false;
    std::vector<LevelListItem> list_;
    int selected_ = -1;
};

}  // namespace tarrik

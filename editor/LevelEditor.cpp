#include "editor/LevelEditor.h"

#include "levels/LevelMap.h"
#include "levels/LevelNumber.h"
#include "platform/TextCodec.h"

namespace tarrik {

namespace {

// The palette boards that show the floor and the goal: their pictures cover
// the square a moved man leaves behind.
constexpr int FLOOR_PALETTE_BOARD = 5;
constexpr int GOAL_PALETTE_BOARD = 3;

}  // namespace

CellCode paletteCode(int board) {
    switch (board) {
        case 2: return CELL_EMPTY;
        case 3: return CELL_GOAL;
        case 4: return CELL_BOX;
        case 5: return CELL_FLOOR;
        case 6: return CELL_MAN_DOWN;
        case 7: return CELL_BOX_ON_GOAL;
        default: return CELL_WALL;  // board 8
    }
}

void LevelEditor::resetEditor() {
    levelAdded_ = false;
    canvas_.clearCanvas();
    grid_ = Board{};
    for (int board = FIRST_PALETTE_BOARD; board <= LAST_PALETTE_BOARD; ++board)
        canvas_.drawTileOnBoard(board, paletteCode(board));
    canvas_.drawTileOnBoard(LEFT_SELECTION_BOARD, CELL_WALL);
    canvas_.drawTileOnBoard(RIGHT_SELECTION_BOARD, CELL_FLOOR);
    leftTile_ = CELL_WALL;
    rightTile_ = CELL_FLOOR;
    manRow_ = manCol_ = 0;
    fillLevelList();
}

void LevelEditor::fillLevelList() {
    list_.clear();
    for (const ListedRecord& record : store_.listLevelRecords().items)
        if (levelNumberFromText(record.name) >= FIRST_EDITOR_LEVEL) list_.push_back({record.name, record.recordNumber});
    selected_ = -1;
    canvas_.showLevelList(list_);
}

void LevelEditor::selectTile(EditorButton button, int board) {
    if (board < FIRST_PALETTE_BOARD || board > LAST_PALETTE_BOARD) return;
    canvas_.copyBoard(board, button == EditorButton::Left ? LEFT_SELECTION_BOARD : RIGHT_SELECTION_BOARD);
    tileOf(button) = paletteCode(board);
}

void LevelEditor::paintCell(EditorButton button, int row, int col) {
    if (!isOnBoard(row, col)) return;
    const CellCode tile = tileOf(button);
    canvas_.copyBoardToCanvas(button == EditorButton::Left ? LEFT_SELECTION_BOARD : RIGHT_SELECTION_BOARD, row, col);
    // Compared by place rather than by code: a foreign map may hold a second
    // man code, and painting over that stray one must not forget the real man.
    if (row == manRow_ && col == manCol_) manRow_ = manCol_ = 0;
    grid_.setCell(row, col, tile);
    if (tile == CELL_MAN_DOWN) {
        if (manRow_ != 0) {
            // A loaded level's man may stand on a goal, which he leaves there.
            const CellCode ground = groundUnderMan(grid_.cellAt(manRow_, manCol_));
            canvas_.copyBoardToCanvas(ground == CELL_GOAL ? GOAL_PALETTE_BOARD : FLOOR_PALETTE_BOARD, manRow_, manCol_);
            grid_.setCell(manRow_, manCol_, ground);
        }
        manRow_ = row;
        manCol_ = col;
    }
}

const LevelListItem* LevelEditor::selectedItem() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(list_.size())) return nullptr;
    return &list_[static_cast<std::size_t>(selected_)];
}

void LevelEditor::selectListItem(int index) {
    selected_ = index >= 0 && index < static_cast<int>(list_.size()) ? index : -1;
    loadLevelIntoEditor();
}

void LevelEditor::loadLevelIntoEditor() {
    const LevelListItem* item = selectedItem();
    if (item == nullptr || !store_.findEditorLevel(item->text)) return;
    const Bytes map = store_.readCurrentLevelMap();
    if (map.size() != LEVEL_MAP_BYTES) return;
    manRow_ = manCol_ = 0;
    for (int k = 0; k < BOARD_CELLS; ++k) {
        const int row = k / BOARD_COLS + 1;
        const int col = k % BOARD_COLS + 1;
        const CellCode code = readInt32LE(map.data() + 4 * k);
        grid_.setCell(row, col, code);
        // Every man code: a level brought in from text may start him on a goal.
        if (isMan(code)) {
            manRow_ = row;
            manCol_ = col;
        }
        canvas_.drawTileOnCanvas(row, col, code);
    }
}

void LevelEditor::saveAsNewLevel() {
    if (manRow_ == 0) {
        dialogs_.messageBox("没有人的游戏!", "");
        return;
    }
    int boxes = 0, goals = 0;
    for (CellCode code : grid_.cells) {
        if (code == CELL_BOX) ++boxes;
        if (code == CELL_GOAL || isManOnGoal(code)) ++goals;
    }
    if (boxes != goals) {
        dialogs_.messageBox("箱子数和放箱子的地方数不等!", "");
        return;
    }
    // A number freed by a deletion is taken again.
    const int n = store_.freeLevelNumbers(FIRST_EDITOR_LEVEL, 1).at(0);
    if (!store_.addLevelRecord(n, encodeLevelMap(grid_))) {
        // Resetting here would wipe a drawing that exists nowhere else; keep
        // it on the canvas so the player can try again.
        dialogs_.messageBox("保存失败!", "");
        return;
    }
    dialogs_.messageBox("已添加为第" + std::to_string(n) + "号地图", "");
    resetEditor();
    levelAdded_ = true;
}

void LevelEditor::updateSelectedLevel() {
    const LevelListItem* item = selectedItem();
    if (item == nullptr) {
        saveAsNewLevel();
        return;
    }
    if (dialogs_.messageBox("这个操作将会覆盖第" + gbkToUtf8(item->text) + "号地图,确定吗?", "",
                            MessageButtons::OkCancel) != MessageResult::Ok)
        return;
    // Overwriting is the player's deliberate choice, so a half-finished grid
    // (no man, boxes and goals unequal) is stored as it is.
    store_.rewriteLevelMap(item->recordNumber, encodeLevelMap(grid_));
}

void LevelEditor::deleteSelectedLevel() {
    const LevelListItem* item = selectedItem();
    if (item == nullptr) return;
    if (dialogs_.messageBox("这个操作将会删除第" + gbkToUtf8(item->text) + "号地图,确定吗?", "",
                            MessageButtons::OkCancel) != MessageResult::Ok)
        return;
    // The purge renumbers the records after the deleted one, so the list's
    // record numbers must be read afresh.
    if (store_.deleteEditorLevel(item->text)) fillLevelList();
}

}  // namespace tarrik

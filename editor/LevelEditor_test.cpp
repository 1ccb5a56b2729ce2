/*
 * Tests for LevelEditor that use a real SchemeStore in a scratch directory, a FakeDialogs, and a
 * FakeCanvas that records every window call as an Op. Each test drives the editor the way the
 * player does: reset, pick a tile on the palette, press on cells, then save, overwrite or delete.
 * The checks compare recorded canvas calls, the editor's grid against boards built from text
 * pictures, and records read straight from the table. The last test loads a stored level into a
 * Game to show that a level without a man is harmless.
 */
#include "editor/LevelEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::boardFromText;
using testing::FakeDialogs;
using testing::ScratchDir;

// Records what the editor asked the window to show.
class FakeCanvas : public LevelEditorCanvas {
public:
    // One recorded canvas call: `what` names the call and a, b, c hold its int arguments in call
    // order. Unused ones stay 0, so {"copyBoard", 6, 10} compares equal to a recorded copyBoard(6,
    // 10).
    struct Op {
        std::string what;
        int a = 0, b = 0, c = 0;
        bool operator==(const Op&) const = default;
    };
    std::vector<Op> ops;
    // A copy of each list the editor showed, so a test can compare it item by item with the
    // editor's own list.
    std::vector<std::vector<LevelListItem>> lists;

    void clearCanvas() override { ops.push_back({"clear"}); }
    void drawTileOnCanvas(int row, int col, CellCode code) override { ops.push_back({"tile", row, col, code}); }
    void copyBoardToCanvas(int board, int row, int col) override { ops.push_back({"copyToCanvas", board, row, col}); }
    void drawTileOnBoard(int board, CellCode code) override { ops.push_back({"board", board, code}); }
    void copyBoard(int from, int to) override { ops.push_back({"copyBoard", from, to}); }
    void showLevelList(const std::vector<LevelListItem>& items) override {
        // The op keeps only the item count; the items themselves go into `lists`.
        ops.push_back({"list", static_cast<int>(items.size())});
        lists.push_back(items);
    }
};

// Kind, name and first payload of one table record, compared whole so that any change to the store
// shows up.
struct StoredRecord {
    GbkText kind, name;
    Bytes map;
    bool operator==(const StoredRecord&) const = default;
};

// The palette board that stands for each code the editor can paint.
int boardOf(CellCode code) {
    // Returns the first board from 2 to 8 whose paletteCode matches. CELL_WALL gives 8 because it
    // is paletteCode's default. A code with no board, such as a man on a goal, fails the test and
    // returns 0, which selectTile ignores.
    for (int board = FIRST_PALETTE_BOARD; board <= LAST_PALETTE_BOARD; ++board)
        if (paletteCode(board) == code) return board;
    ADD_FAILURE() << "no palette board for " << code;
    return 0;
}

// The exact texts saveAsNewLevel shows, matched as strings.
const std::string NO_MAN = "没有人的游戏!";
const std::string UNEQUAL = "箱子数和放箱子的地方数不等!";

class LevelEditorTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the directory is entered before the store exists.
    // The editor comes last because it holds references to the three members before it.
    ScratchDir dir{ScratchDir::Enter::Yes};  // the store file is relative to the current directory
    SchemeStore store;
    FakeDialogs dialogs;
    FakeCanvas canvas;
    LevelEditor editor{store, dialogs, canvas};

    // Every test starts from an empty store, so new levels are numbered from 101.
    void SetUp() override { ASSERT_TRUE(store.openSchemeStore()); }

    // Paints one cell the way the player does: pick the tile on the
    // palette with the left button, then press on the square.
    void put(int row, int col, CellCode code) {
        // The left button's tile is overwritten on each put, so after a put it is the last code
        // painted.
        editor.selectTile(EditorButton::Left, boardOf(code));
        editor.paintCell(EditorButton::Left, row, col);
    }

    // Paints every non-empty cell of a text picture, row by row.
    void paint(const std::vector<std::string>& rows) {
        // Empty cells are skipped because a reset grid is already empty. Cells are painted row by
        // row, so a picture with one man places him exactly once.
        const Board b = boardFromText(rows);
        for (int r = 1; r <= BOARD_ROWS; ++r)
            for (int c = 1; c <= BOARD_COLS; ++c)
                if (b.cellAt(r, c) != CELL_EMPTY) put(r, c, b.cellAt(r, c));
    }

    // Stores a level record with any name text, including names the editor will or will not list,
    // and the map as its only payload.
    void addLevel(const std::string& name, const Bytes& map) {
        ASSERT_TRUE(store.addScheme(KIND_LEVEL, name, {map}));
    }

    // Read through the table directly, independent of the editor's lookups.
    std::vector<StoredRecord> records() {
        std::vector<StoredRecord> out;
        RecordTable& t = store.table();
        // Records are read by number from 1 to recordCount, so the result is in record order.
        for (int n = 1; n <= t.recordCount(); ++n) {
            t.gotoRecord(n);
            out.push_back({t.readText(FIELD_KIND), t.readText(FIELD_NAME), t.readBytes(payloadField(1))});
        }
        return out;
    }

    std::vector<std::string> listTexts() const {
        std::vector<std::string> out;
        for (const LevelListItem& item : editor.levelList()) out.push_back(item.text);
        return out;
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : dialogs.messages) out.push_back(m.text);
        return out;
    }
};

// No boxes and no goals, so the count check passes with 0 against 0.
const std::vector<std::string> MAN_ONLY = {
    "#####",
    "#-@-#",
    "#####",
};

// Two boxes against two goals. The three boxes already on goals count as neither, because
// saveAsNewLevel counts only CELL_BOX, CELL_GOAL and a man on a goal.
const std::vector<std::string> TWO_BOXES_TWO_GOALS_THREE_DONE = {
    "########",
    "#@$.$.-#",
    "#-***--#",
    "########",
};

TEST_F(LevelEditorTest, ResetShowsThePaletteWallAndFloorAndAnEmptyList) {
    editor.resetEditor();
    // First the clear, then palette boards 2 to 8 in order, then selection boards 10 and 11, then
    // the list. Board 9 is never drawn.
    const std::vector<FakeCanvas::Op> expected = {
        {"clear"},
        {"board", 2, CELL_EMPTY},
        {"board", 3, CELL_GOAL},
        {"board", 4, CELL_BOX},
        {"board", 5, CELL_FLOOR},
        {"board", 6, CELL_MAN_DOWN},
        {"board", 7, CELL_BOX_ON_GOAL},
        {"board", 8, CELL_WALL},
        {"board", 10, CELL_WALL},
        {"board", 11, CELL_FLOOR},
        {"list", 0},
    };
    EXPECT_EQ(canvas.ops, expected);
    EXPECT_EQ(editor.editorGrid(), Board{});
    EXPECT_EQ(editor.leftTile(), CELL_WALL);
    EXPECT_EQ(editor.rightTile(), CELL_FLOOR);
    EXPECT_EQ(editor.selectedIndex(), -1);
    EXPECT_FALSE(editor.editorLevelAdded());
}

TEST_F(LevelEditorTest, SavingAnEmptyCanvasSaysThereIsNoMan) {
    // manRow_ is 0 after a reset, so the save stops before any counting.
    editor.resetEditor();
    editor.saveAsNewLevel();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, NO_MAN);
    EXPECT_EQ(dialogs.messages[0].title, "");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(editor.editorLevelAdded());
}

TEST_F(LevelEditorTest, BalancedGridsWithAManAreStoredAsDrawn) {
    // Each picture gets its own directory and store, so both expect number 101. Here the right
    // button paints, showing it works like the left.
    for (const auto& picture : {MAN_ONLY, TWO_BOXES_TWO_GOALS_THREE_DONE}) {
        SCOPED_TRACE(picture[1]);
        ScratchDir fresh{ScratchDir::Enter::Yes};
        SchemeStore s;
        ASSERT_TRUE(s.openSchemeStore());
        FakeDialogs d;
        FakeCanvas c;
        LevelEditor e{s, d, c};
        e.resetEditor();
        const Board b = boardFromText(picture);
        for (int r = 1; r <= BOARD_ROWS; ++r)
            for (int col = 1; col <= BOARD_COLS; ++col)
                if (b.cellAt(r, col) != CELL_EMPTY) {
                    e.selectTile(EditorButton::Right, boardOf(b.cellAt(r, col)));
                    e.paintCell(EditorButton::Right, r, col);
                }
        // The grid equals the picture exactly, so painting writes the chosen codes and moves no
        // man.
        ASSERT_EQ(e.editorGrid(), b);
        e.saveAsNewLevel();

        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].text, "已添加为第101号地图");
        EXPECT_EQ(d.messages[0].title, "");
        ASSERT_TRUE(s.findLevelRecord(101));
        EXPECT_EQ(s.readCurrentLevelMap(), encodeLevelMap(b));
        // A successful save starts a fresh drawing and lists the new level.
        EXPECT_EQ(e.editorGrid(), Board{});
        EXPECT_EQ(e.editorManRow(), 0);
        ASSERT_EQ(e.levelList().size(), 1u);
        EXPECT_EQ(e.levelList()[0].text, "101");
        EXPECT_TRUE(e.editorLevelAdded());
    }
}

TEST_F(LevelEditorTest, UnequalBoxesAndGoalsAreRefusedAndTheDrawingKept) {
    editor.resetEditor();
    // Two boxes against one goal; the box on a goal counts as neither.
    paint({
        "#######",
        "#@$$.*#",
        "#######",
    });
    // Snapshot taken before the refused save, to prove the drawing survives it.
    const Board drawn = editor.editorGrid();
    editor.saveAsNewLevel();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{UNEQUAL});
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(editor.editorGrid(), drawn);
    EXPECT_FALSE(editor.editorLevelAdded());
}

TEST_F(LevelEditorTest, TheMissingManIsReportedBeforeUnequalBoxes) {
    editor.resetEditor();
    // This picture has no man and two boxes against one goal. Only NO_MAN appears because the save
    // returns at its first failed check.
    paint({"#$$.#"});
    editor.saveAsNewLevel();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{NO_MAN});
}

TEST_F(LevelEditorTest, PlacingTheManAgainMovesHimAndLeavesFloor) {
    editor.resetEditor();
    put(2, 3, CELL_MAN_DOWN);
    // Cleared so that `expected` holds only the second put's calls.
    canvas.ops.clear();
    put(5, 7, CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorGrid().cellAt(2, 3), CELL_FLOOR);
    EXPECT_EQ(editor.editorGrid().cellAt(5, 7), CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorManRow(), 5);
    EXPECT_EQ(editor.editorManCol(), 7);
    // The square he left shows the palette's floor picture.
    const std::vector<FakeCanvas::Op> expected = {
        {"copyBoard", 6, LEFT_SELECTION_BOARD},
        {"copyToCanvas", LEFT_SELECTION_BOARD, 5, 7},
        {"copyToCanvas", 5, 2, 3},
    };
    // Palette board 6 goes onto the left selection board, the selection board onto the new square,
    // and then floor board 5 onto the square he left.
    EXPECT_EQ(canvas.ops, expected);
    // Placing him on his own square keeps him there.
    put(5, 7, CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorGrid().cellAt(5, 7), CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorManRow(), 5);
}

TEST_F(LevelEditorTest, PaintingOverTheManRemovesHim) {
    editor.resetEditor();
    put(3, 3, CELL_MAN_DOWN);
    // The box lands on the man's square, which clears manRow_ and manCol_ to 0.
    put(3, 3, CELL_BOX);
    EXPECT_EQ(editor.editorManRow(), 0);
    EXPECT_EQ(editor.editorManCol(), 0);
    // Placing a man later must not turn the old square, now a box, into floor.
    put(4, 4, CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorGrid().cellAt(3, 3), CELL_BOX);
    // A wall over the only man leaves none, so the save reports NO_MAN.
    put(4, 4, CELL_WALL);
    editor.saveAsNewLevel();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{NO_MAN});
}

TEST_F(LevelEditorTest, LoadedManIsTheOneMovedWhenTheManIsPlacedElsewhere) {
    const Board stored = boardFromText({
        "######",
        "#-@$.#",
        "######",
    });
    addLevel("101", encodeLevelMap(stored));
    editor.resetEditor();
    put(7, 7, CELL_MAN_DOWN);  // a man drawn before the load is replaced by the loaded one
    // Loading writes all BOARD_CELLS cells, so (7, 7) is overwritten, and manRow_ is reset before
    // the map's man is found at (2, 3).
    editor.selectListItem(0);
    ASSERT_EQ(editor.editorGrid(), stored);
    EXPECT_EQ(editor.editorManRow(), 2);
    EXPECT_EQ(editor.editorManCol(), 3);
    // The loaded man at (2, 3) is the one turned to floor.
    put(2, 2, CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorGrid().cellAt(2, 3), CELL_FLOOR);
    EXPECT_EQ(editor.editorGrid().cellAt(2, 2), CELL_MAN_DOWN);
}

// A level brought in from text may start the man on a goal: he is the man,
// his goal counts against the boxes, and he leaves it behind when moved.
TEST_F(LevelEditorTest, ALoadedManOnAGoalIsTheManAndLeavesHisGoalBehind) {
    // One box against a goal plus the man's goal makes 2 against 2, so the save below passes. 101
    // is taken, so the new level is 102.
    addLevel("101", encodeLevelMap(boardFromText({"#######", "#+-$$.#", "#######"})));
    editor.resetEditor();
    editor.selectListItem(0);
    EXPECT_EQ(editor.editorManRow(), 2);
    EXPECT_EQ(editor.editorManCol(), 2);
    editor.saveAsNewLevel();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"已添加为第102号地图"});

    // The successful save reset the editor and refilled the list in record order, so index 0 is
    // still 101.
    editor.selectListItem(0);
    canvas.ops.clear();
    put(2, 3, CELL_MAN_DOWN);
    EXPECT_EQ(editor.editorGrid().cellAt(2, 2), CELL_GOAL);
    // The ground under the man is a goal, so goal board 3 is copied onto his old square as the
    // last call.
    EXPECT_EQ(canvas.ops.back(), (FakeCanvas::Op{"copyToCanvas", boardOf(CELL_GOAL), 2, 2}));
}

TEST_F(LevelEditorTest, LoadingDrawsEveryCellOverTheCanvasWithoutClearing) {
    const Board stored = boardFromText({"#@$.#"});
    addLevel("101", encodeLevelMap(stored));
    editor.resetEditor();
    canvas.ops.clear();
    editor.selectListItem(0);
    // One tile call per cell, with no clear first. The map has 896 bytes, which is 224 cells of 4
    // bytes in 14 rows of 16.
    ASSERT_EQ(canvas.ops.size(), static_cast<std::size_t>(BOARD_CELLS));
    EXPECT_EQ(canvas.ops[0], (FakeCanvas::Op{"tile", 1, 1, CELL_WALL}));
    EXPECT_EQ(canvas.ops[2], (FakeCanvas::Op{"tile", 1, 3, CELL_BOX}));
    // For k = 16: row = 16 / 16 + 1 = 2 and col = 16 % 16 + 1 = 1.
    EXPECT_EQ(canvas.ops[16], (FakeCanvas::Op{"tile", 2, 1, CELL_EMPTY}));
    EXPECT_EQ(canvas.ops.back(), (FakeCanvas::Op{"tile", 14, 16, CELL_EMPTY}));
}

TEST_F(LevelEditorTest, DamagedOrVanishedLevelsLoadNothing) {
    // 895 and 897 bytes both fail the size check.
    addLevel("101", Bytes(895, 1));
    addLevel("102", Bytes(897, 1));
    addLevel("103", encodeLevelMap(boardFromText({"#@#"})));
    editor.resetEditor();
    put(1, 1, CELL_BOX);
    const Board drawn = editor.editorGrid();
    canvas.ops.clear();
    editor.selectListItem(0);
    editor.selectListItem(1);
    // 103 disappears behind the list's back.
    ASSERT_TRUE(store.deleteEditorLevel("103"));
    editor.selectListItem(2);
    EXPECT_EQ(editor.editorGrid(), drawn);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LevelEditorTest, UntouchedPaletteLeftPaintsWallAndRightPaintsFloor) {
    editor.resetEditor();
    canvas.ops.clear();
    // Without selectTile, these presses copy the selection boards that the reset drew: wall on the
    // left, floor on the right.
    editor.paintCell(EditorButton::Left, 1, 1);
    editor.paintCell(EditorButton::Right, 14, 16);
    EXPECT_EQ(editor.editorGrid().cellAt(1, 1), CELL_WALL);
    EXPECT_EQ(editor.editorGrid().cellAt(14, 16), CELL_FLOOR);
    const std::vector<FakeCanvas::Op> expected = {
        {"copyToCanvas", LEFT_SELECTION_BOARD, 1, 1},
        {"copyToCanvas", RIGHT_SELECTION_BOARD, 14, 16},
    };
    EXPECT_EQ(canvas.ops, expected);
    put(2, 2, CELL_MAN_DOWN);
    editor.saveAsNewLevel();
    ASSERT_TRUE(store.findLevelRecord(101));
    // Short rows leave cells empty. The eleven blank rows stand for rows 3 to 13, so the last
    // string puts floor at (14, 16) after 15 spaces.
    const Board expectedBoard = boardFromText({"#",
                                               " @",
                                               "", "", "", "", "", "", "", "", "", "", "",
                                               "               -"});
    EXPECT_EQ(store.readCurrentLevelMap(), encodeLevelMap(expectedBoard));
}

TEST_F(LevelEditorTest, PressesOffTheCanvasAndOnTheBlankBoardDoNothing) {
    editor.resetEditor();
    canvas.ops.clear();
    // Rows 0, 15, -1 and 100000 and columns 0 and 17 all fail isOnBoard. Boards 9 and 1 fall
    // outside 2 to 8.
    for (auto [row, col] : {std::pair{0, 1}, {1, 0}, {1, 17}, {15, 1}, {-1, 5}, {100000, 5}})
        editor.paintCell(EditorButton::Left, row, col);
    editor.selectTile(EditorButton::Left, BLANK_PALETTE_BOARD);
    editor.selectTile(EditorButton::Right, CANVAS_BOARD);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(editor.editorGrid(), Board{});
    EXPECT_EQ(editor.leftTile(), CELL_WALL);
    EXPECT_EQ(editor.rightTile(), CELL_FLOOR);
}

TEST_F(LevelEditorTest, NewLevelsTakeTheNextNumbersFrom101) {
    editor.resetEditor();
    for (int expected : {101, 102}) {
        // Each save resets the grid, so each loop pass paints on a fresh drawing.
        paint(MAN_ONLY);
        editor.saveAsNewLevel();
        EXPECT_EQ(dialogs.messages.back().text, "已添加为第" + std::to_string(expected) + "号地图");
        EXPECT_TRUE(store.findLevelRecord(expected));
    }
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"101", "102"}));
}

TEST_F(LevelEditorTest, ADeletedNumberIsTakenAgainAndListedInRecordOrder) {
    // These become records 1 to 3.
    for (const char* name : {"101", "102", "103"}) addLevel(name, encodeLevelMap(boardFromText({"#@#"})));
    editor.resetEditor();
    editor.selectListItem(1);
    editor.deleteSelectedLevel();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "这个操作将会删除第102号地图,确定吗?");
    EXPECT_EQ(dialogs.messages[0].title, "");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"101", "103"}));
    EXPECT_EQ(editor.selectedIndex(), -1);
    // Purging renumbered the records: the refilled list carries the new numbers.
    EXPECT_EQ(editor.levelList()[1].recordNumber, 2);

    paint(MAN_ONLY);
    // 102 is the smallest free number from 101 up. The new record is appended, so the list in
    // record order is 101, 103, 102.
    editor.saveAsNewLevel();
    EXPECT_EQ(dialogs.messages.back().text, "已添加为第102号地图");
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"101", "103", "102"}));
}

TEST_F(LevelEditorTest, DeletingKeepsTheDrawingOnTheCanvas) {
    addLevel("101", encodeLevelMap(boardFromText({"#@$.#"})));
    editor.resetEditor();
    editor.selectListItem(0);
    const Board loaded = editor.editorGrid();
    canvas.ops.clear();
    editor.deleteSelectedLevel();
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(editor.editorGrid(), loaded);
    // The only canvas call is the refilled empty list; the canvas itself is neither cleared nor
    // redrawn.
    EXPECT_EQ(canvas.ops, (std::vector<FakeCanvas::Op>{{"list", 0}}));
}

TEST_F(LevelEditorTest, UpdateWithNothingSelectedSavesANewLevel) {
    addLevel("101", encodeLevelMap(boardFromText({"#@#"})));
    editor.resetEditor();
    paint(TWO_BOXES_TWO_GOALS_THREE_DONE);
    const Board drawn = editor.editorGrid();
    // After a reset nothing is selected, so update falls through to saveAsNewLevel with all its
    // checks. 101 is taken, so the number is 102.
    editor.updateSelectedLevel();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"已添加为第102号地图"});
    ASSERT_TRUE(store.findLevelRecord(102));
    EXPECT_EQ(store.readCurrentLevelMap(), encodeLevelMap(drawn));
    EXPECT_TRUE(editor.editorLevelAdded());
    // And its checks: an empty canvas is refused the same way.
    dialogs.messages.clear();
    // The successful save reset the grid, so it is now empty and has no man.
    editor.updateSelectedLevel();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{NO_MAN});
}

TEST_F(LevelEditorTest, DeleteWithNothingSelectedDoesNothing) {
    addLevel("101", encodeLevelMap(boardFromText({"#@#"})));
    editor.resetEditor();
    const auto before = records();
    canvas.ops.clear();
    editor.deleteSelectedLevel();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(records(), before);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(LevelEditorTest, CancelInEitherQuestionLeavesTheStoreUnchanged) {
    addLevel("101", encodeLevelMap(boardFromText({"#@#"})));
    addLevel("102", encodeLevelMap(boardFromText({"#-@-#"})));
    editor.resetEditor();
    editor.selectListItem(1);
    put(5, 5, CELL_BOX);
    const auto before = records();
    canvas.ops.clear();
    // One answer for each question, taken in order.
    dialogs.answers = {MessageResult::Cancel, MessageResult::Cancel};
    editor.updateSelectedLevel();
    editor.deleteSelectedLevel();
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"这个操作将会覆盖第102号地图,确定吗?",
                                                        "这个操作将会删除第102号地图,确定吗?"}));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(editor.selectedIndex(), 1);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(LevelEditorTest, UpdateStoresTheGridUncheckedAndLeavesListAndCanvasAlone) {
    addLevel("101", encodeLevelMap(boardFromText({"#@#"})));
    addLevel("102", encodeLevelMap(boardFromText({"#-@-#"})));
    editor.resetEditor();
    editor.selectListItem(1);
    // No man any more, and two boxes with no goal.
    put(1, 3, CELL_BOX);
    put(1, 4, CELL_BOX);
    const Board drawn = editor.editorGrid();
    ASSERT_EQ(editor.editorManRow(), 0);
    canvas.ops.clear();
    editor.updateSelectedLevel();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "这个操作将会覆盖第102号地图,确定吗?");
    EXPECT_EQ(dialogs.messages[0].title, "");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::OkCancel);
    ASSERT_TRUE(store.findLevelRecord(102));
    EXPECT_EQ(store.readCurrentLevelMap(), encodeLevelMap(drawn));
    // The unselected record keeps its map.
    ASSERT_TRUE(store.findLevelRecord(101));
    EXPECT_EQ(store.readCurrentLevelMap(), encodeLevelMap(boardFromText({"#@#"})));
    EXPECT_EQ(editor.editorGrid(), drawn);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_EQ(editor.selectedIndex(), 1);
    EXPECT_FALSE(editor.editorLevelAdded());
}

TEST_F(LevelEditorTest, UpdateNeverWritesIntoARecordThatIsNoLongerALevel) {
    addLevel("101", encodeLevelMap(boardFromText({"#@#"})));
    editor.resetEditor();
    // Behind the list's back record 1 becomes a scheme of the same name.
    store.table().gotoRecord(1);
    ASSERT_TRUE(store.table().writeField(FIELD_KIND, GbkText(KIND_SCENE_SCHEME)));
    // Snapshot taken after the kind change, so only the editor's effect is compared.
    const auto before = records();
    editor.selectListItem(0);  // finds no level named 101: nothing loads
    put(1, 1, CELL_WALL);
    editor.updateSelectedLevel();
    EXPECT_EQ(records(), before);
}

TEST_F(LevelEditorTest, BuiltInLevelsAndNamesThatAreNoNumberAreNeverListed) {
    const Bytes map = encodeLevelMap(boardFromText({"#@#"}));
    // Names 1 to 100 are the built-in numbers, below FIRST_EDITOR_LEVEL.
    for (int n = 1; n <= 100; ++n) addLevel(std::to_string(n), map);
    for (const char* name : {"100.9", "abc", "", "0", "-101", "101", "250", " 102 ", "103.5"}) addLevel(name, map);
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "104", {}));  // a scheme is no level, whatever its name
    editor.resetEditor();
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"101", "250", " 102 ", "103.5"}));
    // 100 built-in records plus the five unlisted names before it put "101" at record 106.
    EXPECT_EQ(editor.levelList()[0].recordNumber, 106);
    ASSERT_EQ(canvas.lists.size(), 1u);
    EXPECT_EQ(canvas.lists[0], editor.levelList());
    // A listed name that is not the plain number is found by its stored text.
    editor.selectListItem(2);
    EXPECT_EQ(editor.editorManRow(), 1);
    EXPECT_EQ(editor.editorManCol(), 2);
}

TEST_F(LevelEditorTest, AFailedAppendKeepsTheDrawingAndSaysSo) {
    editor.resetEditor();
    paint(MAN_ONLY);
    const Board drawn = editor.editorGrid();
    // Once the table is closed, addLevelRecord fails and the save shows the failure message.
    store.closeTable();  // the store can no longer be written
    canvas.ops.clear();
    editor.saveAsNewLevel();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "保存失败!");
    EXPECT_EQ(dialogs.messages[0].title, "");
    EXPECT_EQ(editor.editorGrid(), drawn);
    EXPECT_EQ(editor.editorManRow(), 2);
    EXPECT_EQ(editor.editorManCol(), 3);
    EXPECT_FALSE(editor.editorLevelAdded());
    // No canvas calls were made, so no reset followed the failed save.
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(LevelEditorTest, ResetAfterASaveClearsTheAddedFlag) {
    editor.resetEditor();
    paint(MAN_ONLY);
    editor.saveAsNewLevel();
    ASSERT_TRUE(editor.editorLevelAdded());
    // Only resetEditor clears the flag and only a successful save sets it; loading touches
    // neither.
    editor.selectListItem(0);
    EXPECT_TRUE(editor.editorLevelAdded());  // loading leaves it alone
    editor.resetEditor();
    EXPECT_FALSE(editor.editorLevelAdded());
}

// A level without a man can be stored by overwriting; the game must then
// refuse every step and undo harmlessly.
TEST_F(LevelEditorTest, AStoredLevelWithoutAManTakesKeysAndUndoWithoutMoving) {
    addLevel("101", encodeLevelMap(boardFromText({"#@#"})));
    editor.resetEditor();
    editor.selectListItem(0);
    // The man's square becomes floor, and a box and a goal are added. Update stores this manless
    // level unchecked.
    put(1, 2, CELL_FLOOR);
    put(2, 2, CELL_BOX);
    put(2, 3, CELL_GOAL);
    editor.updateSelectedLevel();

    testing::FakeView view;
    testing::FakeSound sound;
    FakeDialogs gameDialogs;
    testing::FakeScoreBook scores;
    Game game({view, sound, gameDialogs, store, scores});
    ASSERT_EQ(game.loadLevel(101), 1);
    const Board loaded = game.board();
    EXPECT_EQ(loaded, editor.editorGrid());
    EXPECT_FALSE(game.state().position.hasMan());
    // Five arrow keys and then six undos, one more undo than keys.
    for (std::int32_t key : {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT}) game.applyArrowKey(key);
    for (int i = 0; i < 6; ++i) game.undoLastMove();
    EXPECT_EQ(game.board(), loaded);
    EXPECT_FALSE(game.state().position.hasMan());
    EXPECT_EQ(game.state().stepCount, 0);
    EXPECT_EQ(game.state().currentLevel, 101);
    EXPECT_TRUE(gameDialogs.messages.empty());  // never taken for solved
}

}  // namespace
}  // namespace tarrik

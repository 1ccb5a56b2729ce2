#include "navigation/ClickNavigator.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "core/MoveRule.h"

namespace tarrik {

namespace {

constexpr int WALK_STEP_MS = 50;

// The order in which every cell's neighbours are tried. With first-reached
// parents it makes the chosen route the first shortest one in this order,
// so the same click always walks the same way.
constexpr std::array<Direction, 4> SEARCH_ORDER = {Direction::down, Direction::up, Direction::right,
                                                   Direction::left};

// Marks the start cell as reached so that no route ever passes it again.
constexpr std::int32_t START_LAYER = 99999;

struct RouteNode {
    std::int32_t layer = 0;  // 0: not reached yet; n: n steps from the start
    std::int32_t key = 0;    // the step that entered this cell
    std::int32_t parentRow = 0;
    std::int32_t parentCol = 0;
};

bool passable(const Board& board, int row, int col) {
    if (!isOnBoard(row, col)) return false;
    const CellCode code = board.cellAt(row, col);
    return code == CELL_FLOOR || code == CELL_GOAL;
}

}  // namespace

void ClickNavigator::clickToMove(int row, int col) {
    if (!isOnBoard(row, col)) return;
    const GameState& st = game_.state();
    // Every left click, also one ignored below, lets the next walking step
    // start the looping move sound afresh.
    game_.restartMoveSoundOnNextStep();
    if (driver_.running()) return;

    const CellCode clicked = st.board.cellAt(row, col);
    const bool manHere = row == st.manRow && col == st.manCol;
    if (mark_ && (clicked == CELL_FLOOR || clicked == CELL_GOAL || manHere)) {
        if (!mark_->search.reaches(row - 1, col - 1)) {
            outOfReach_ = true;
            if (markListener_) markListener_();
            return;
        }
        MoveSequence push;
        for (Direction d : mark_->search.steps(row - 1, col - 1)) push.keys.push_back(keyOf(d));
        push.stepMs = WALK_STEP_MS;
        push.waitAfterLast = true;
        setMark(std::nullopt, false);
        driver_.start(std::move(push));
        return;
    }
    if (clicked == CELL_FLOOR || clicked == CELL_GOAL) {
        // The walk stays on for a pace after its last step: a click that
        // comes meanwhile is still one during the walk.
        MoveSequence walk;
        walk.keys = findRoute(st.manRow, st.manCol, row, col);
        walk.stepMs = WALK_STEP_MS;
        walk.waitAfterLast = true;
        driver_.start(std::move(walk));
    } else if (isBox(clicked)) {
        // Only a box touching the man is pushed, one square; the step
        // decides whether the push can be made.
        if (const std::optional<Direction> d = directionOfStep(row - st.manRow, col - st.manCol))
            driver_.press(keyOf(*d));
    }
}

void ClickNavigator::shiftClick(int row, int col) {
    const GameState& st = game_.state();
    if (!isOnBoard(row, col) || !isBox(st.board.cellAt(row, col))) return clickToMove(row, col);
    if (driver_.running()) return;
    if (mark_ && mark_->row == row && mark_->col == col) return setMark(std::nullopt, false);
    Position now = positionNow();
    BoxPush search(now, row - 1, col - 1);
    setMark(Mark{row, col, std::move(now), std::move(search)}, false);
}

bool ClickNavigator::unmarkBox() {
    if (!mark_) return false;
    setMark(std::nullopt, false);
    return true;
}

std::optional<std::pair<int, int>> ClickNavigator::markedBox() const {
    if (!mark_) return std::nullopt;
    return std::pair{mark_->row, mark_->col};
}

bool ClickNavigator::markReaches(int row, int col) const { return mark_ && mark_->search.reaches(row - 1, col - 1); }

void ClickNavigator::gameChanged() {
    if (!mark_) return;
    const GameMode mode = game_.mode();
    const bool playback = mode == GameMode::playbackRunning || mode == GameMode::playbackOnShow;
    if (playback || positionNow() != mark_->madeOn) setMark(std::nullopt, false);
}

Position ClickNavigator::positionNow() const {
    const GameState& st = game_.state();
    return positionOfBoard(st.board, st.manRow, st.manCol);
}

void ClickNavigator::setMark(std::optional<Mark> mark, bool outOfReach) {
    mark_ = std::move(mark);
    outOfReach_ = outOfReach;
    if (markListener_) markListener_();
}

void ClickNavigator::clickToPushLine(int row, int col) {
    const GameState& st = game_.state();
    if (driver_.running() || !isOnBoard(row, col)) return;

    // In line with the man, with a square at least between them.
    const int rowsAway = row - st.manRow, colsAway = col - st.manCol;
    const int pushes = std::abs(rowsAway + colsAway) - 1;
    if ((rowsAway != 0 && colsAway != 0) || pushes < 1) return;
    const Direction d = *directionOfStep((rowsAway > 0) - (rowsAway < 0), (colsAway > 0) - (colsAway < 0));
    const std::int32_t key = keyOf(d);
    const int boxRow = st.manRow + dRowOf(d), boxCol = st.manCol + dColOf(d);
    if (!isBox(st.board.cellOrWall(boxRow, boxCol))) return;

    // The pushes are not checked here: the count is the distance from the
    // box to the clicked square, and each push that is blocked is refused,
    // with its sound, just as for a key press. A push that solves the level
    // loads the next one; the pushes left over would move the man there.
    for (int i = 0; i < pushes; ++i)
        if (driver_.press(key).levelSolved) break;
}

std::vector<std::int32_t> ClickNavigator::findRoute(int startRow, int startCol, int targetRow, int targetCol) const {
    const GameState& st = game_.state();
    if (startRow == targetRow && startCol == targetCol) return {};
    // No man placed (row and column 0) or a target past the edge: there is
    // no cell to search from or to.
    if (!isOnBoard(startRow, startCol) || !isOnBoard(targetRow, targetCol)) return {};

    // A route visits only cells that are neither empty nor wall, so more
    // passes than there are such cells can never be needed.
    int passLimit = 0;
    for (CellCode code : st.board.cells)
        if (code != CELL_EMPTY && code != CELL_WALL) ++passLimit;

    std::array<RouteNode, BOARD_CELLS> nodes{};
    auto node = [&nodes](int row, int col) -> RouteNode& { return nodes[(row - 1) * BOARD_COLS + (col - 1)]; };
    // Every cell is queued at most once, when it is first reached.
    std::array<int, BOARD_CELLS> queueRow{}, queueCol{};
    int head = 0, tail = 0;
    queueRow[tail] = startRow;
    queueCol[tail] = startCol;
    ++tail;
    node(startRow, startCol) = {START_LAYER, 0, startRow, startCol};

    int layer = 1;
    bool found = false;
    for (int pass = 1; pass <= passLimit; ++pass) {
        // Only the cells queued before this pass are expanded in it, so each
        // pass is one more step from the start.
        const int passEnd = tail;
        for (int i = head; i < passEnd && !found; ++i) {
            const int r = queueRow[i], c = queueCol[i];
            for (Direction d : SEARCH_ORDER) {
                const int nr = r + dRowOf(d), nc = c + dColOf(d);
                if (!passable(st.board, nr, nc)) continue;
                RouteNode& next = node(nr, nc);
                if (next.layer == 0) {
                    next = {layer, keyOf(d), r, c};
                    queueRow[tail] = nr;
                    queueCol[tail] = nc;
                    ++tail;
                }
                if (nr == targetRow && nc == targetCol) {
                    found = true;
                    break;
                }
            }
        }
        head = passEnd;
        if (found || head == tail) break;
        ++layer;
    }
    if (!found) return {};

    std::vector<std::int32_t> keys(static_cast<std::size_t>(layer));
    const RouteNode* at = &node(targetRow, targetCol);
    for (int k = layer - 1; k >= 0; --k) {
        keys[static_cast<std::size_t>(k)] = at->key;
        at = &node(at->parentRow, at->parentCol);
    }
    return keys;
}

bool ClickNavigator::playSteps(std::vector<std::int32_t> keys, std::function<void(std::size_t failedStep)> ended) {
    MoveSequence walk;
    walk.keys = std::move(keys);
    walk.stepMs = WALK_STEP_MS;
    walk.endAtStandstill = true;
    walk.ended = std::move(ended);
    return driver_.start(std::move(walk));
}

}  // namespace tarrik

#include "navigation/ClickNavigator.h"

#include <array>
#include <vector>

namespace tarrik {

namespace {

constexpr int WALK_STEP_MS = 50;

struct SearchStep {
    int dRow;
    int dCol;
    std::int32_t key;
};

// The order in which every cell's neighbours are tried. With first-reached
// parents it makes the chosen route the first shortest one in this order,
// so the same click always walks the same way.
constexpr std::array<SearchStep, 4> SEARCH_ORDER = {{
    {1, 0, KEY_DOWN},
    {-1, 0, KEY_UP},
    {0, 1, KEY_RIGHT},
    {0, -1, KEY_LEFT},
}};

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

// What a walk's route was found on. When it changes under a walk (a level
// load, or a playback put on show or taken off between two steps), the
// remaining keys would move the man on a board the route was never meant
// for, so the walk stops; so it does when the walks were stopped.
struct BoardIdentity {
    std::uint64_t levelLoads;
    bool showingPlayback;
    std::uint64_t walkStops;
    bool operator==(const BoardIdentity&) const = default;
};

BoardIdentity identityOf(const GameState& st) {
    return {st.levelLoads, st.mode == GameMode::playbackOnShow, st.walkStops};
}

}  // namespace

void ClickNavigator::clickToMove(int row, int col) {
    if (!isOnBoard(row, col)) return;
    const GameState& st = game_.state();
    // Every left click, also one ignored below, lets the next walking step
    // start the looping move sound afresh.
    game_.restartMoveSoundOnNextStep();
    if (st.autoWalkOn) return;

    const CellCode clicked = st.board.cellAt(row, col);
    if (clicked == CELL_FLOOR || clicked == CELL_GOAL) {
        if (findRoute(st.manRow, st.manCol, row, col) == 1) walkRoute();
    } else if (isBox(clicked)) {
        // Only a box touching the man is pushed, one square; applyArrowKey
        // decides whether the push can be made.
        for (const SearchStep& s : SEARCH_ORDER) {
            if (row == st.manRow + s.dRow && col == st.manCol + s.dCol) {
                game_.applyArrowKey(s.key);
                return;
            }
        }
    }
}

void ClickNavigator::clickToPushLine(int row, int col) {
    const GameState& st = game_.state();
    if (st.autoWalkOn || !isOnBoard(row, col)) return;

    std::int32_t key = 0;
    int dRow = 0, dCol = 0, pushes = 0;
    if (col == st.manCol && row >= st.manRow + 2) {
        key = KEY_DOWN, dRow = 1;
        pushes = row - st.manRow - 1;
    } else if (col == st.manCol && row <= st.manRow - 2) {
        key = KEY_UP, dRow = -1;
        pushes = st.manRow - row - 1;
    } else if (row == st.manRow && col >= st.manCol + 2) {
        key = KEY_RIGHT, dCol = 1;
        pushes = col - st.manCol - 1;
    } else if (row == st.manRow && col <= st.manCol - 2) {
        key = KEY_LEFT, dCol = -1;
        pushes = st.manCol - col - 1;
    } else {
        return;
    }
    const int boxRow = st.manRow + dRow, boxCol = st.manCol + dCol;
    if (!isBox(st.board.cellOrWall(boxRow, boxCol))) return;

    // The pushes are not checked here: the count is the distance from the
    // box to the clicked square, and applyArrowKey refuses each push that
    // is blocked, with its sound, just as for a key press.
    const BoardIdentity before = identityOf(st);
    for (int i = 0; i < pushes; ++i) {
        game_.applyArrowKey(key);
        // A push that solves the level loads the next one; the pushes left
        // over would move the man there.
        if (identityOf(st) != before) break;
    }
}

int ClickNavigator::findRoute(int startRow, int startCol, int targetRow, int targetCol) {
    const GameState& st = game_.state();
    if (!st.routeKeys.empty() || st.autoWalkOn) return 0;
    if (startRow == targetRow && startCol == targetCol) return 0;
    // No man placed (row and column 0) or a target past the edge: there is
    // no cell to search from or to.
    if (!isOnBoard(startRow, startCol) || !isOnBoard(targetRow, targetCol)) return 0;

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
            for (const SearchStep& s : SEARCH_ORDER) {
                const int nr = r + s.dRow, nc = c + s.dCol;
                if (!passable(st.board, nr, nc)) continue;
                RouteNode& next = node(nr, nc);
                if (next.layer == 0) {
                    next = {layer, s.key, r, c};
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
    if (!found) return 0;

    std::vector<std::int32_t> keys(static_cast<std::size_t>(layer));
    const RouteNode* at = &node(targetRow, targetCol);
    for (int k = layer - 1; k >= 0; --k) {
        keys[static_cast<std::size_t>(k)] = at->key;
        at = &node(at->parentRow, at->parentCol);
    }
    game_.holdRoute(std::move(keys));
    return 1;
}

void ClickNavigator::walkRoute() {
    const GameState& st = game_.state();
    // The walk follows the route as found; routeKeys stays set meanwhile so
    // that no second route can be found during the walk's pauses.
    const std::vector<std::int32_t> route = st.routeKeys;
    const BoardIdentity before = identityOf(st);
    for (std::int32_t key : route) {
        game_.applyFedKey(key);
        if (identityOf(st) != before) break;
        // Quitting: return at once, leaving the walk's state cleared.
        if (!pump_.pauseWithEvents(WALK_STEP_MS)) break;
        // A restart, a level selection, the editor's return or a playback,
        // run during the pause, replaced the board under the walk.
        if (identityOf(st) != before) break;
    }
    game_.endFedKeys();
    game_.dropRoute();
}

std::size_t ClickNavigator::playSteps(const std::vector<std::int32_t>& keys) {
    const GameState& st = game_.state();
    if (st.autoWalkOn || !st.routeKeys.empty()) return 0;
    // Held like a walk's route, so that no click starts a walk meanwhile.
    game_.holdRoute(keys);
    const BoardIdentity before = identityOf(st);
    std::size_t failed = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int row = st.manRow, col = st.manCol;
        game_.applyFedKey(keys[i]);
        if (identityOf(st) != before) break;
        if (st.manRow == row && st.manCol == col) {
            failed = i + 1;
            break;
        }
        if (i + 1 == keys.size() || !pump_.pauseWithEvents(WALK_STEP_MS) || identityOf(st) != before) break;
    }
    game_.endFedKeys();
    game_.dropRoute();
    return failed;
}

}  // namespace tarrik

#include "navigation/ClickNavigator.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "navigation/ManWalk.h"

namespace tarrik {

namespace {

constexpr int WALK_STEP_MS = 50;

}  // namespace

void ClickNavigator::clickToMove(int row, int col) {
    if (!game_.state().position.contains(row - 1, col - 1)) return;
    const GameState& st = game_.state();
    // Every left click, also one ignored below, lets the next walking step
    // start the looping move sound afresh.
    game_.restartMoveSoundOnNextStep();
    if (driver_.running()) return;

    const Position& at = st.position;
    const bool manHere = row - 1 == at.manRow() && col - 1 == at.manCol();
    const bool free = !at.isWall(row - 1, col - 1) && !at.hasBox(row - 1, col - 1) && !manHere;
    if (mark_ && (free || manHere)) {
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
    if (free) {
        // The walk stays on for a pace after its last step: a click that
        // comes meanwhile is still one during the walk.
        MoveSequence walk;
        walk.keys = findRoute(at.manRow() + 1, at.manCol() + 1, row, col);
        walk.stepMs = WALK_STEP_MS;
        walk.waitAfterLast = true;
        driver_.start(std::move(walk));
    } else if (at.hasBox(row - 1, col - 1)) {
        // Only a box touching the man is pushed, one square; the step
        // decides whether the push can be made.
        if (const std::optional<Direction> d = directionOfStep(row - 1 - at.manRow(), col - 1 - at.manCol()))
            driver_.press(keyOf(*d));
    }
}

void ClickNavigator::shiftClick(int row, int col) {
    const GameState& st = game_.state();
    if (!st.position.hasBox(row - 1, col - 1)) return clickToMove(row, col);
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

const Position& ClickNavigator::positionNow() const { return game_.state().position; }

void ClickNavigator::setMark(std::optional<Mark> mark, bool outOfReach) {
    mark_ = std::move(mark);
    outOfReach_ = outOfReach;
    if (markListener_) markListener_();
}

void ClickNavigator::clickToPushLine(int row, int col) {
    const GameState& st = game_.state();
    if (driver_.running() || !st.position.contains(row - 1, col - 1)) return;

    // In line with the man, with a square at least between them.
    const Position& at = st.position;
    const int rowsAway = row - 1 - at.manRow(), colsAway = col - 1 - at.manCol();
    const int pushes = std::abs(rowsAway + colsAway) - 1;
    if ((rowsAway != 0 && colsAway != 0) || pushes < 1) return;
    const Direction d = *directionOfStep((rowsAway > 0) - (rowsAway < 0), (colsAway > 0) - (colsAway < 0));
    const std::int32_t key = keyOf(d);
    if (!at.hasMan() || !at.hasBox(at.manRow() + dRowOf(d), at.manCol() + dColOf(d))) return;

    // The pushes are not checked here: the count is the distance from the
    // box to the clicked square, and each push that is blocked is refused,
    // with its sound, just as for a key press. A push that solves the level
    // loads the next one; the pushes left over would move the man there.
    for (int i = 0; i < pushes; ++i)
        if (driver_.press(key).levelSolved) break;
}

std::vector<std::int32_t> ClickNavigator::findRoute(int startRow, int startCol, int targetRow, int targetCol) const {
    std::vector<std::int32_t> keys;
    for (Direction d : walkRoute(game_.state().position, startRow - 1, startCol - 1, targetRow - 1, targetCol - 1))
        keys.push_back(keyOf(d));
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

#include "app/Assistant.h"

#include <limits>
#include <utility>

#include "solver/GamePosition.h"

namespace tarrik {

Assistant::Assistant(Game& game, MoveDriver& driver, Worker& worker, const SolverLimits& limits)
    : game_(game), driver_(driver), worker_(worker), limits_(limits), stamp_(stampOf(game.state())) {
    // A search cut short by the clock answers by the machine's load: 提示
    // would find a push where 自动完成, a moment later, gives up. Nodes and
    // memory bound the search alike on every run; Esc ends a long one.
    limits_.maxSeconds = std::numeric_limits<double>::infinity();
}

Assistant::~Assistant() { cancelSearch(); }

Assistant::Stamp Assistant::stampOf(const GameState& st) {
    return {st.position, st.undoHistory.size()};
}

void Assistant::setView(AssistView* view) {
    view_ = view;
    refresh();
}

void Assistant::setDeadlockWarning(bool on) {
    status_.deadlockWarning = on;
    refresh();
}

void Assistant::hint() { search(false); }

void Assistant::autoComplete() { search(true); }

bool Assistant::gameOnTheBoard() const {
    return game_.mode() != GameMode::playbackRunning && game_.mode() != GameMode::playbackOnShow;
}

void Assistant::search(bool wholeRest) {
    if (thinking_ || walking() || !gameOnTheBoard()) return;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<SolveResult>();
    const TextLevel position = positionOf(game_.state().position);
    cancel_ = cancel;
    thinking_ = true;
    followed_ = "";
    const std::uint64_t id = ++searchId_;
    refresh();
    worker_.run(
        [position, cancel, result, limits = limits_]() mutable {
            limits.cancel = cancel.get();
            *result = findSolution(position, limits);
        },
        [this, id, result, wholeRest] {
            // A search cancelled meanwhile, or one before it, is no answer to anything.
            if (id != searchId_ || !thinking_) return;
            thinking_ = false;
            cancel_.reset();
            refresh();
            // A playback put its own board on show meanwhile.
            if (gameOnTheBoard()) searchEnded(*result, wholeRest);
        });
}

void Assistant::searchEnded(const SolveResult& result, bool wholeRest) {
    switch (result.status) {
        case SolveStatus::Solved: {
            followed_ = result.optimal ? OPTIMAL_TEXT : NOT_OPTIMAL_TEXT;
            refresh();
            const std::string_view keys =
                wholeRest ? std::string_view(result.solution) : upToFirstPush(result.solution);
            walk(arrowKeysOf(keys), wholeRest ? StepBy::autoComplete : StepBy::hint);
            break;
        }
        case SolveStatus::Unsolvable:
        case SolveStatus::Invalid:
            game_.dialogs().messageBox(UNSOLVABLE_TEXT, MESSAGE_TITLE);
            break;
        case SolveStatus::GaveUp:
            game_.dialogs().messageBox(TOO_HARD_TEXT, MESSAGE_TITLE);
            break;
        case SolveStatus::Cancelled:
            break;
    }
}

void Assistant::cancelSearch() {
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    thinking_ = false;
}

void Assistant::walk(std::vector<std::int32_t> keys, StepBy by) {
    // The steps go the way of a mouse walk's, so they are counted, undone,
    // recorded and heard alike; solving the level ends the walk with the
    // level-solved flow as ever.
    MoveSequence steps;
    steps.keys = std::move(keys);
    steps.stepMs = walkStepMs_;
    steps.by = by;
    steps.ended = [this](std::size_t) { walking_ = false; };
    // Set first: the first step, made at once, may end the walk already.
    walking_ = true;
    if (!driver_.start(std::move(steps))) walking_ = false;
}

bool Assistant::stopWalk() { return walking_ && driver_.stop(); }

bool Assistant::stopSearch() {
    if (!thinking_) return false;
    cancelSearch();
    refresh();
    return true;
}

void Assistant::gameChanged() {
    // A playback's board is not the game's: the search goes on for the
    // game's position, and its answer is dropped while a playback is on show.
    if (!gameOnTheBoard()) return refresh();
    const Stamp now = stampOf(game_.state());
    if (now != stamp_ && !walking_) {
        if (thinking_) cancelSearch();
        followed_ = "";
    }
    stamp_ = now;
    refresh();
}

void Assistant::refresh() {
    if (status_.deadlockWarning) {
        status_.marked = deadlocks_.deadBoxes(game_.state().position);
    } else {
        status_.marked.clear();
    }
    status_.text = thinking_ ? THINKING_TEXT : status_.marked.empty() ? followed_ : DEADLOCK_TEXT;
    if (view_) view_->showAssist(status_);
}

}  // namespace tarrik

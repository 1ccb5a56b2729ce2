#include "app/Assistant.h"

#include <limits>

#include "solver/GamePosition.h"

namespace tarrik {

Assistant::Assistant(Game& game, EventPump& pump, Worker& worker, const SolverLimits& limits)
    : game_(game), pump_(pump), worker_(worker), limits_(limits), stamp_(stampOf(game.state())) {
    // A search cut short by the clock answers by the machine's load: 提示
    // would find a push where 自动完成, a moment later, gives up. Nodes and
    // memory bound the search alike on every run; Esc ends a long one.
    limits_.maxSeconds = std::numeric_limits<double>::infinity();
}

Assistant::~Assistant() { cancelSearch(); }

Assistant::Stamp Assistant::stampOf(const GameState& st) {
    return {st.levelLoads, st.undoHistory.size(), st.stepCount, st.manRow, st.manCol};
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
    const TextLevel position = positionOf(game_.state().board);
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

void Assistant::walk(const std::vector<std::int32_t>& keys, StepBy by) {
    if (keys.empty()) return;
    const GameState& st = game_.state();
    const std::uint64_t loads = st.levelLoads;
    const std::uint64_t id = ++walks_;
    walking_ = true;
    walkStops_ = st.walkStops;
    // A stopped walk may still wait out its pause beneath this one, in an
    // event loop of its own; it ends when it wakes, as any walk older than
    // the newest does.
    auto stopped = [&, stops = walkStops_] {
        return stoppedWalks_ >= id || walks_ != id || st.levelLoads != loads || st.walkStops != stops;
    };
    // The steps go the way of a mouse walk's, so they are counted, undone,
    // recorded and heard alike; solving the level ends the walk with the
    // level-solved flow as ever.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ownStep_ = true;
        game_.applyFedKey(keys[i], by);
        ownStep_ = false;
        if (stopped() || i + 1 == keys.size()) break;
        if (!pump_.pauseWithEvents(walkStepMs_) || stopped()) break;
    }
    game_.endFedKeys();
    walking_ = false;
}

bool Assistant::walking() const {
    return walking_ && stoppedWalks_ < walks_ && game_.state().walkStops == walkStops_;
}

bool Assistant::stopWalk() {
    if (!walking()) return false;
    stoppedWalks_ = walks_;
    return true;
}

bool Assistant::stopSearch() {
    if (!thinking_) return false;
    cancelSearch();
    refresh();
    return true;
}

void Assistant::gameChanged() {
    const Stamp now = stampOf(game_.state());
    if (now != stamp_ && !ownStep_) {
        if (thinking_) cancelSearch();
        stoppedWalks_ = walks_;
        followed_ = "";
    }
    stamp_ = now;
    refresh();
}

void Assistant::refresh() {
    if (status_.deadlockWarning) {
        status_.marked = deadlocks_.deadBoxes(game_.state().board);
    } else {
        status_.marked.clear();
    }
    status_.text = thinking_ ? THINKING_TEXT : status_.marked.empty() ? followed_ : DEADLOCK_TEXT;
    if (view_) view_->showAssist(status_);
}

}  // namespace tarrik

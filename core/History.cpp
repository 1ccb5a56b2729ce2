/*
 * Holds every move with a cursor at_: those before it stand, those after await redo. Each call
 * moves the cursor and adjusts the counts through count, which ignores refused steps.
 */
#include "core/History.h"

namespace tarrik {

void History::count(const Move& move, int sign) {
    if (move.refused) return;
    moves_ += sign;
    if (move.pushed) pushes_ += sign;
}

void History::add(const Move& move) {
    dropRedo();
    list_.push_back(move);
    ++at_;
    count(move, 1);
}

std::optional<Move> History::undo() {
    if (at_ == 0) return std::nullopt;
    --at_;
    const Move move = list_[at_];
    count(move, -1);
    // Erased, not kept for redo: a refused step has nothing to make again.
    if (move.refused) list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at_));
    return move;
}

std::optional<Move> History::redo() {
    if (!canRedo()) return std::nullopt;
    const Move move = list_[at_++];
    count(move, 1);
    return move;
}

void History::rewind() {
    std::erase_if(list_, [](const Move& move) { return move.refused; });
    at_ = 0;
    moves_ = pushes_ = 0;
}

void History::clear() { *this = History{}; }

}  // namespace tarrik

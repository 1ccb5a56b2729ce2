#pragma once

// The moves of one attempt, in the order they were made, and how far along
// them the board stands: undo steps back along the list, redo forward, and
// a new move cuts off what was undone. The counts, the attempt's LURD and
// who made it are all read from here, so they cannot drift from the board.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Direction.h"

namespace tarrik {

// Who made a step: the player (keys, mouse, pasted moves) or the assistant.
enum class StepBy : std::uint8_t { player, hint, autoComplete };

struct Move {
    Direction direction = Direction::up;
    bool pushed = false;
    // A step the board refused: it stays so that one undo takes it back, as
    // it took a key press, but it moved nothing and counts for nothing.
    bool refused = false;
    StepBy by = StepBy::player;
    bool operator==(const Move&) const = default;
};

class History {
public:
    // The moves that stand, oldest first.
    std::span<const Move> done() const { return {list_.data(), at_}; }
    std::size_t size() const { return at_; }
    bool empty() const { return at_ == 0; }
    // Precondition: !empty().
    const Move& back() const { return list_[at_ - 1]; }
    const Move& operator[](std::size_t i) const { return list_[i]; }
    int moves() const { return moves_; }
    int pushes() const { return pushes_; }
    bool canRedo() const { return at_ < list_.size(); }

    // A new move; whatever was undone is left behind for good.
    void add(const Move& move);
    // Takes back the last move and hands it over; a refused one is dropped,
    // as there is nothing to make again. nullopt with none left.
    std::optional<Move> undo();
    // The move undone last, made again; nullopt with none undone.
    std::optional<Move> redo();
    void dropRedo() { list_.resize(at_); }
    // Back to the start, every move left to be made again in its order;
    // refused ones are dropped, as an undo drops them.
    void rewind();
    void clear();

    bool operator==(const History&) const = default;

private:
    void count(const Move& move, int sign);

    std::vector<Move> list_;  // the moves that stand, then those undone, the latest undone first
    std::size_t at_ = 0;      // how many stand
    int moves_ = 0;
    int pushes_ = 0;
};

}  // namespace tarrik

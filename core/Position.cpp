/*
 * Carries out the rules on a grid of bit-flagged squares. Each square holds OPEN, GOAL and BOX
 * bits, and every box change goes through setBox, which keeps boxesOffGoal_ current so that apply
 * can report a solve without scanning the grid. applyLetter checks a LURD letter's case before
 * handing the step to apply, and lurdSolves plays a string on its own by-value copy of the start.
 */
#include "core/Position.h"

namespace tarrik {

Position::Position(int rows, int cols)
    : rows_(rows), cols_(cols), squares_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0) {}

void Position::setGround(int row, int col, Ground ground) {
    std::uint8_t& square = at(row, col);
    const bool box = ground != Ground::wall && (square & BOX) != 0;
    // The count drops for a box off a goal before the square is rewritten without its BOX bit;
    // setBox then restores the box and counts it again only when the new ground is floor.
    if ((square & BOX) != 0 && (square & GOAL) == 0) --boxesOffGoal_;
    square = ground == Ground::wall ? 0 : ground == Ground::floor ? OPEN : OPEN | GOAL;
    if (box) setBox(row, col, true);
}

void Position::setBox(int row, int col, bool box) {
    std::uint8_t& square = at(row, col);
    // Returning when nothing would change keeps a repeated call from moving the count twice.
    if (((square & BOX) != 0) == box) return;
    square ^= BOX;
    if ((square & GOAL) == 0) boxesOffGoal_ += box ? 1 : -1;
}

void Position::placeMan(int row, int col) {
    manRow_ = row;
    manCol_ = col;
}

Outcome Position::apply(Direction d) {
    if (!hasMan()) return Outcome::blocked;
    const int r1 = manRow_ + dRowOf(d), c1 = manCol_ + dColOf(d);
    if (isWall(r1, c1)) return Outcome::blocked;
    const bool push = hasBox(r1, c1);
    if (push) {
        const int r2 = r1 + dRowOf(d), c2 = c1 + dColOf(d);
        if (!isFree(r2, c2)) return Outcome::blocked;
        setBox(r1, c1, false);
        setBox(r2, c2, true);
    }
    placeMan(r1, c1);
    // A plain walk cannot change which boxes are home, so only a push can report solved.
    if (!push) return Outcome::moved;
    return boxesOffGoal_ == 0 ? Outcome::solved : Outcome::pushed;
}

bool Position::takeBack(Direction d, bool pushed) {
    if (!hasMan()) return false;
    const int backRow = manRow_ - dRowOf(d), backCol = manCol_ - dColOf(d);
    const int boxRow = manRow_ + dRowOf(d), boxCol = manCol_ + dColOf(d);
    if (!isFree(backRow, backCol) || (pushed && !hasBox(boxRow, boxCol))) return false;
    if (pushed) {
        setBox(boxRow, boxCol, false);
        setBox(manRow_, manCol_, true);
    }
    placeMan(backRow, backCol);
    return true;
}

Outcome Position::applyLetter(char letter) {
    const std::optional<Direction> d = directionOfLetter(letter);
    if (!d || !hasMan()) return Outcome::blocked;
    const bool push = letter >= 'A' && letter <= 'Z';
    // For example, 'r' toward a box is refused here even though apply would push it.
    if (hasBox(manRow_ + dRowOf(*d), manCol_ + dColOf(*d)) != push) return Outcome::blocked;
    return apply(*d);
}

bool lurdSolves(Position start, std::string_view lurd) {
    for (char c : lurd)
        if (start.applyLetter(c) == Outcome::blocked) return false;
    return start.boxesOffGoal() == 0;
}

}  // namespace tarrik

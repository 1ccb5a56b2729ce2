#pragma once

// A position of the puzzle as the rules see it: walls, goals, boxes and the
// man's square, of any size. Nothing here knows how a position is drawn or
// stored; the board's cell codes, the level map and the text notation are
// turned into a Position and back at their own edges.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Direction.h"

namespace tarrik {

enum class Outcome : std::uint8_t {
    blocked,  // a wall, the edge, or a box that cannot go on: nothing changed
    moved,    // the man stepped onto an empty square
    pushed,   // he pushed a box, and some box is still off a goal
    solved,   // he pushed a box, and now every box stands on a goal
};

enum class Ground : std::uint8_t { wall, floor, goal };

// Rows and columns count from 0; every square outside reads as a wall, so a
// step past the edge is blocked like a step into a wall.
class Position {
public:
    Position() = default;
    // rows x cols walls, no box and no man.
    Position(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }

    bool isWall(int row, int col) const { return !contains(row, col) || (at(row, col) & OPEN) == 0; }
    bool isGoal(int row, int col) const { return contains(row, col) && (at(row, col) & GOAL) != 0; }
    bool hasBox(int row, int col) const { return contains(row, col) && (at(row, col) & BOX) != 0; }
    bool hasMan() const { return manRow_ >= 0; }
    // -1 while no man is placed.
    int manRow() const { return manRow_; }
    int manCol() const { return manCol_; }
    int boxesOffGoal() const { return boxesOffGoal_; }

    // Precondition for the setters: contains(row, col). Making a square a
    // wall takes its box away.
    void setGround(int row, int col, Ground ground);
    // Precondition: the square is not a wall.
    void setBox(int row, int col, bool box);
    // Precondition: the square is neither a wall nor holds a box.
    void placeMan(int row, int col);
    // No man placed afterwards; every step is then blocked.
    void takeManOff() { manRow_ = manCol_ = -1; }

    // The man steps one square in direction d, pushing the box there when
    // the square beyond it is free. Only the man's square and the box move;
    // with no man placed every step is blocked.
    Outcome apply(Direction d);
    // The step of a LURD letter, which must push exactly when the letter is
    // upper case: blocked, with nothing changed, for any other character or
    // a letter whose case says otherwise.
    Outcome applyLetter(char letter);
    // Takes back a step made in direction d: the man steps back the other
    // way and, when the step pushed, draws the box after him. False, with
    // nothing changed, when no such step can have led here (no man, no room
    // behind him, or no box ahead of him to draw back).
    bool takeBack(Direction d, bool pushed);

    bool operator==(const Position&) const = default;

private:
    static constexpr std::uint8_t OPEN = 1, GOAL = 2, BOX = 4;

    std::uint8_t at(int row, int col) const { return squares_[static_cast<std::size_t>(row * cols_ + col)]; }
    std::uint8_t& at(int row, int col) { return squares_[static_cast<std::size_t>(row * cols_ + col)]; }
    bool isFree(int row, int col) const { return !isWall(row, col) && !hasBox(row, col); }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<std::uint8_t> squares_;
    int manRow_ = -1;
    int manCol_ = -1;
    int boxesOffGoal_ = 0;
};

// True when the LURD steps, played from `start`, are all taken, push
// exactly where the letter is upper case, and leave every box on a goal.
bool lurdSolves(Position start, std::string_view lurd);

}  // namespace tarrik

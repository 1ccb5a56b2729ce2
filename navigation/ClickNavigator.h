#pragma once

// Playing with the mouse on the board: a left click on a free square walks
// the man there along a shortest route, a left click on a box beside him
// pushes it one square, a right click in line with him pushes the box beside
// him towards the clicked square. A box marked with Shift + left click is
// pushed to the next floor or goal square clicked, walking round as needed.
// Every step goes through the game's step, so mouse moves are refused,
// counted, undone and recorded like key presses; the walks run on the
// driver's timer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/MoveDriver.h"
#include "navigation/BoxPush.h"

namespace tarrik {

class ClickNavigator {
public:
    // Both must outlive the navigator.
    ClickNavigator(Game& game, MoveDriver& driver) : game_(game), driver_(driver) {}

    // Left button pressed on cell (row, col): starts a walk there, one step
    // every 50 ms, the first at once; it ends 50 ms after its last step.
    // Ignored while any walk or playback runs. A cell off the board does
    // nothing. While a box is marked, a floor or goal cell (or the man's
    // own) is where to push it instead: the walk makes the fewest pushes,
    // then the fewest moves, and the mark goes; a cell the box cannot reach
    // starts nothing, keeps the mark and sets outOfReach().
    void clickToMove(int row, int col);
    // Shift + left button on cell (row, col): marks the box there, or
    // unmarks it when it is the box marked; on any other cell it is a left
    // click. Ignored while any walk or playback runs.
    void shiftClick(int row, int col);
    // Esc or an arrow key: false when no box was marked.
    bool unmarkBox();
    // The marked box's cell, 1-based; nullopt while none is marked.
    std::optional<std::pair<int, int>> markedBox() const;
    // Whether the marked box can be pushed onto cell (row, col).
    bool markReaches(int row, int col) const;
    // The last click while a box was marked asked for a cell it cannot reach.
    bool outOfReach() const { return outOfReach_; }
    static constexpr const char* OUT_OF_REACH_TEXT = "箱子推不到那里";
    // Hears of every change of the mark, of what it reaches and of outOfReach().
    void setMarkListener(std::function<void()> listener) { markListener_ = std::move(listener); }
    // To be called after every change of the game: a move, undo, new board
    // or playback drops the mark, as what it reaches was worked out for the
    // position it was made on.
    void gameChanged();
    // Right button pressed on cell (row, col): the pushes are made back to
    // back, up to one that solves the level. A cell off the board does
    // nothing.
    void clickToPushLine(int row, int col);

    // The key codes of the man's shortest walk from the start to the target
    // (walkRoute: the first shortest route with down < up < right < left),
    // cells counted from 1; none when there is no route, when start equals
    // target and when either cell is off the board.
    std::vector<std::int32_t> findRoute(int startRow, int startCol, int targetRow, int targetCol) const;

    // Plays the keys as the player's own steps at a walk's pace, the first
    // at once. Stops at the first step that moves no man; `ended` then gets
    // its number (from 1), and 0 when every step was made or the walk ended
    // early (the level solved, the board replaced, the walk stopped).
    // Refused (false, and `ended` never runs) while another walk or
    // playback runs.
    bool playSteps(std::vector<std::int32_t> keys, std::function<void(std::size_t failedStep)> ended = {});

private:
    struct Mark {
        int row = 0;
        int col = 0;
        Position madeOn;
        BoxPush search;
    };
    const Position& positionNow() const;
    void setMark(std::optional<Mark> mark, bool outOfReach);

    Game& game_;
    MoveDriver& driver_;
    std::optional<Mark> mark_;
    bool outOfReach_ = false;
    std::function<void()> markListener_;
};

}  // namespace tarrik

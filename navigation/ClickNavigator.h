#pragma once

// Playing with the mouse on the board: a left click on a free square walks
// the man there along a shortest route, a left click on a box beside him
// pushes it one square, a right click in line with him pushes the box beside
// him towards the clicked square. Every step goes through the game's step,
// so mouse moves are refused, counted, undone and recorded like key presses;
// the walks run on the driver's timer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Game.h"
#include "core/MoveDriver.h"

namespace tarrik {

class ClickNavigator {
public:
    // Both must outlive the navigator.
    ClickNavigator(Game& game, MoveDriver& driver) : game_(game), driver_(driver) {}

    // Left button pressed on cell (row, col): starts a walk there, one step
    // every 50 ms, the first at once; it ends 50 ms after its last step.
    // Ignored while any walk or playback runs. A cell off the board does
    // nothing.
    void clickToMove(int row, int col);
    // Right button pressed on cell (row, col): the pushes are made back to
    // back, up to one that solves the level. A cell off the board does
    // nothing.
    void clickToPushLine(int row, int col);

    // Breadth-first search over floor and goal cells from the start to the
    // target: the key codes of a shortest route, first step first; none when
    // there is no route, when start equals target and when either cell is
    // off the board. Of all shortest routes the one chosen is the first in
    // dictionary order with down < up < right < left.
    std::vector<std::int32_t> findRoute(int startRow, int startCol, int targetRow, int targetCol) const;

    // Plays the keys as the player's own steps at a walk's pace, the first
    // at once. Stops at the first step that moves no man; `ended` then gets
    // its number (from 1), and 0 when every step was made or the walk ended
    // early (the level solved, the board replaced, the walk stopped).
    // Refused (false, and `ended` never runs) while another walk or
    // playback runs.
    bool playSteps(std::vector<std::int32_t> keys, std::function<void(std::size_t failedStep)> ended = {});

private:
    Game& game_;
    MoveDriver& driver_;
};

}  // namespace tarrik

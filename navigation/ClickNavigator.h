#pragma once

// Playing with the mouse on the board: a left click on a free square walks
// the man there along a shortest route, a left click on a box beside him
// pushes it one square, a right click in line with him pushes the box beside
// him towards the clicked square. Every step goes through Game::applyArrowKey,
// so mouse moves are refused, counted, undone and recorded like key presses.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Game.h"
#include "platform/Services.h"

namespace tarrik {

class ClickNavigator {
public:
    // Both must outlive the navigator. `pump` is the one that serves the
    // game's own pauses, so clicks and menu commands are handled during a walk.
    ClickNavigator(Game& game, EventPump& pump) : game_(game), pump_(pump) {}

    // Left button pressed on cell (row, col). Runs a whole walk, pausing
    // between its steps. A cell off the board does nothing.
    void clickToMove(int row, int col);
    // Right button pressed on cell (row, col): the pushes are made back to
    // back. A cell off the board does nothing.
    void clickToPushLine(int row, int col);

    // Breadth-first search over floor and goal cells from the start to the
    // target. On success stores the key codes in state().routeKeys, first
    // step first, and returns 1; otherwise returns 0 and leaves routeKeys as
    // it was. Refuses (0) while a walk or playback runs (autoWalkOn), while
    // routeKeys still holds a route, when start equals target and when
    // either cell is off the board. Of all shortest routes the one chosen is
    // the first in dictionary order with down < up < right < left.
    int findRoute(int startRow, int startCol, int targetRow, int targetCol);

    // Applies state().routeKeys one step every 50 ms, then stops the move
    // sound and clears the walk's state (autoWalkOn, routeKeys,
    // moveSoundLooping). Ends early, with the same clearing, when the program
    // is quitting, when the board is replaced under the walk (a level
    // load, or a playback's end put on show or taken off) or when
    // Game::stopWalks stopped it.
    void walkRoute();

    // Plays the keys as the player's own steps at a walk's pace. Stops at
    // the first step that moves no man and returns its number (from 1); 0
    // when every step was made, or when the walk ended early because the
    // level was solved, the board replaced, the walk stopped or the program
    // is quitting.
    // Refuses (0) while another walk or playback runs.
    std::size_t playSteps(const std::vector<std::int32_t>& keys);

private:
    Game& game_;
    EventPump& pump_;
};

}  // namespace tarrik

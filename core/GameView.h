#pragma once

// What the game shows: the main window implements this; tests fake it.

#include <string>

#include "core/CellCode.h"
#include "core/GameMode.h"

namespace tarrik {

class GameView {
public:
    virtual ~GameView() = default;
    // Shows the tile picture of `code` in the square of (row, col) at once;
    // a code with no picture leaves the square as it was.
    virtual void drawCell(int row, int col, CellCode code) = 0;
    // Whether the chosen schemes have a picture for `code`.
    virtual bool hasPicture(CellCode code) const = 0;
    virtual void clearBoard() = 0;
    // The man's position and the step count, each shown twice: under the
    // board and in the status bar.
    virtual void showPositionText(const std::string& text) = 0;
    virtual void showStepsText(const std::string& text) = 0;
    // The pushes of this attempt, in the status bar after the step count.
    virtual void showPushesText(const std::string& text) = 0;
    virtual void setCaption(const std::string& text) = 0;
    // The timer of the man's animation; 0 stops it.
    virtual void setAnimationInterval(int milliseconds) = 0;
    // The one-shot delay that ends the move sound; 0 stops it.
    virtual void setMoveSoundTimerInterval(int milliseconds) = 0;
    // Called after every change of what the player can do (the mode, whether
    // there is a move to undo, the sound switch). The view decides from it
    // which commands it offers; while a playback runs it takes no input but
    // what stops the playback.
    virtual void gameStateChanged(const GameStatus& status) = 0;
};

}  // namespace tarrik

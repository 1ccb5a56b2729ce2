#pragma once

// What the game shows: the main window implements this; tests fake it.
// The view is pulled: after every change the game says so once, and the view
// asks for a snapshot of everything it shows and shows what differs from
// what it shows already.

#include <string>

#include "core/BoardCodes.h"
#include "core/GameMode.h"

namespace tarrik {

class Game;

// Everything the window shows of the game at one moment. It refers to the
// game's state, so it is read at once and not kept.
struct GameSnapshot {
    const Position& position;
    const Scenery& scenery;
    ManLook manLook;
    int steps = 0;
    int pushes = 0;
    const std::string& caption;
    // The mode, whether there is a move to undo or redo, the sound switch:
    // what decides which commands are offered.
    GameStatus status;
    // Go up when every square must be drawn again: repaints when the
    // pictures may have changed, clears when the board is first to be
    // painted over with its background (a playback put on show or taken off).
    unsigned repaints = 0;
    unsigned clears = 0;

    // The code square (row, col), counted from 0, is drawn with.
    CellCode codeAt(int row, int col) const { return tarrik::codeAt(position, scenery, manLook, row, col); }
    // The man's position and the step and push counts as the window words them.
    std::string positionText() const;
    std::string stepsText() const;
    std::string pushesText() const;
};

class GameView {
public:
    virtual ~GameView() = default;
    // The one word after any change of what the game shows; the view asks
    // `game` for its snapshot.
    virtual void gameChanged(const Game& game) = 0;
    // Whether the chosen schemes have a picture for `code`.
    virtual bool hasPicture(CellCode code) const = 0;
    // The timer of the man's animation; 0 stops it.
    virtual void setAnimationInterval(int milliseconds) = 0;
    // The one-shot delay that ends the move sound; 0 stops it.
    virtual void setMoveSoundTimerInterval(int milliseconds) = 0;
};

}  // namespace tarrik

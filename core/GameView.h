#pragma once

// What the game shows: the main window implements this; tests fake it.

#include <string>

#include "core/CellCode.h"

namespace tarrik {

// Menu items whose enabled state the game changes.
enum class MenuItem {
    Undo, Restart, ChooseLevel, DesignMenu,
    StartRecording, StopRecording, SaveRecording, OpenRecording,
    PlayRecording, StopPlayback, ReturnToGame,
};

class GameView {
public:
    virtual ~GameView() = default;
    // Shows the tile picture of `code` in the square of (row, col) at once;
    // a code with no picture leaves the square as it was.
    virtual void drawCell(int row, int col, CellCode code) = 0;
    // Whether the chosen schemes have a picture for `code`.
    virtual bool hasPicture(CellCode code) const = 0;
    virtual void clearBoard() = 0;
    // The position text (label 标签2 and status part 0) and the step text
    // (label 标签1 and status part 1).
    virtual void showPositionText(const std::string& text) = 0;
    virtual void showStepsText(const std::string& text) = 0;
    virtual void setCaption(const std::string& text) = 0;
    // 时钟1, the man's animation; 0 stops it.
    virtual void setAnimationInterval(int milliseconds) = 0;
    // 时钟2, the one-shot delay that ends the move sound; 0 stops it.
    virtual void setMoveSoundTimerInterval(int milliseconds) = 0;
    virtual void setMenuItemEnabled(MenuItem item, bool enabled) = 0;
    // Toolbar button 0; it follows the undo item except during playback commands.
    virtual void setUndoButtonEnabled(bool enabled) = 0;
    // The checked state of the menu item 声音 and of toolbar button 2.
    virtual void setSoundChecked(bool checked) = 0;
    // While a playback runs the window takes no input but what stops it:
    // the menu item 停止播放 and Esc. Menu and button states the game sets
    // meanwhile take effect when it ends.
    virtual void setPlaybackRunning(bool running) = 0;
};

}  // namespace tarrik

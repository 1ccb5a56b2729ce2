#pragma once

#include <cstdint>
#include <string>

#include "core/GameState.h"
#include "core/GameView.h"
#include "core/LevelStore.h"
#include "platform/Services.h"

namespace tarrik {

struct GameServices {
    GameView& view;
    SoundPlayer& sound;
    Dialogs& dialogs;
    LevelStore& levels;
    EventPump& pump;
};

// The game core: the rules of moves and pushes, undo and restart, level
// loading and the level-solved flow, the board's drawing and the man's
// animation. Every move, whatever its source (keys, mouse walks, playback),
// goes through applyArrowKey.
class Game {
public:
    explicit Game(GameServices services) : s_(services) {}

    GameState& state() { return st_; }
    const GameState& state() const { return st_; }
    GameView& view() { return s_.view; }
    SoundPlayer& sound() { return s_.sound; }
    Dialogs& dialogs() { return s_.dialogs; }

    // Key-down: returns 0 when an arrow key (37..40) was taken in, 1 for any
    // other key and whenever the key was ignored.
    std::int32_t applyArrowKey(std::int32_t keyCode);
    void undoLastMove();
    void restartLevel();
    // Brings level currentLevel onto the board; 1 on success, 0 when not.
    // Callers zero the man's cells before and redraw the board after.
    int loadLevel();
    // The level-solved flow: score, message, next level.
    void completeLevel();
    // Selects level `level` as the level selection dialog hands it back.
    void chooseLevel(std::int32_t level);

    void redrawBoard();
    // 时钟1 tick.
    void animateMan();
    // Key-up; the move sound ends 200 ms after an arrow key is released.
    void keyReleased(std::int32_t keyCode);
    // 时钟2 tick.
    void moveSoundTimerTick();
    // Left button on the window outside its controls.
    void windowClicked();
    void toggleSound();

    // Plays a sound slot if sound is switched on.
    void playSound(SoundSlot slot, bool looping = false);
    void showPosition();
    void showSteps();
    void setUndoEnabled(bool enabled);  // menu item and toolbar button 0
    void setReturnToGameEnabled(bool enabled);
    // The settings file beside the program.
    std::string settingsPath() const;

    static std::string positionText(int row, int col);
    static std::string stepsText(int steps);
    static std::string captionText(int level, bool withDi);
    // The key of a level's best step count in the "box" section of box.ini.
    static std::string scoreKey(int level);

private:
    void resetAttemptMenus();
    void vacateManCell();

    GameServices s_;
    GameState st_;
    bool storeWriteFailureTold_ = false;
};

}  // namespace tarrik

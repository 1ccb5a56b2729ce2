#pragma once

// The one driver of moves that take time: a walk to a clicked square,
// pasted steps, the assistant's hint and auto-complete, a playback. The
// sequence under way takes its steps from one queue, one a tick of one timer;
// nothing waits inside an event handler, so between two steps the program
// handles keys, clicks and commands as ever. Stopping a sequence clears the
// queue. Keys and pushes along a line are stepped here too, at once, so that
// a level solved by any step ends what runs before its message shows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Game.h"
#include "platform/Services.h"

namespace tarrik {

struct MoveSequence {
    std::vector<std::int32_t> keys;
    int stepMs = 50;
    StepBy by = StepBy::player;
    // Steps due at fixed times from the first (a playback): a late tick
    // shortens the next wait instead of putting off every later step.
    bool onGrid = false;
    // One more wait after the last step before the sequence ends.
    bool waitAfterLast = false;
    // Ends at the first step that moves no man (pasted steps).
    bool endAtStandstill = false;
    // Runs once when the sequence ends, however it ends, with the number
    // (from 1) of the step that moved no man, or 0.
    std::function<void(std::size_t standstillStep)> ended;
};

class MoveDriver {
public:
    // Both must outlive the driver.
    MoveDriver(Game& game, StepTimer& timer);
    ~MoveDriver();
    MoveDriver(const MoveDriver&) = delete;
    MoveDriver& operator=(const MoveDriver&) = delete;

    // A key pressed (or one push of a line): the step is made now, between
    // the steps of a sequence under way. A step that solves the level ends
    // the sequence, then runs the level-solved flow.
    StepReport press(std::int32_t keyCode);
    // Makes the sequence's first step now and the others on the timer.
    // Refused (false) while another sequence runs, or with no keys.
    bool start(MoveSequence sequence);
    bool running() const { return running_; }
    // Ends the sequence under way after the step on show; false when none ran.
    bool stop();
    // Esc, a menu or a command: stop() for a walk of any kind; a playback
    // goes on, as only its own commands stop it.
    bool stopWalk();

    // Steering the sequence under way (a playback). Paused, it keeps its
    // place and running() stays true; going on makes the next step one
    // step's time from now. False when nothing changed.
    bool pause();
    bool goOn();
    bool paused() const { return running_ && paused_; }
    // One step forward or back, silently (a step back through
    // Game::takeBackPlaybackStep); false at the end or the start.
    bool stepForward();
    bool stepBack();
    // The steps made so far and all the sequence's steps.
    std::size_t stepsMade() const { return next_; }
    std::size_t stepsInAll() const { return sequence_.keys.size(); }
    // A new time between steps (0: as fast as the timer ticks), counted
    // from now while the sequence runs.
    void setStepMs(int milliseconds);

private:
    void step();
    void tick();
    void end(std::size_t standstillStep);
    void completeLevel();
    // The next wait from now, or the end's, unless paused.
    void waitFromNow();

    Game& game_;
    StepTimer& timer_;
    bool running_ = false;
    MoveSequence sequence_;
    std::size_t next_ = 0;  // the key the next step takes
    long long due_ = 0;     // when the step on show (during a wait: the next step) is due, for a grid
    bool paused_ = false;
};

}  // namespace tarrik

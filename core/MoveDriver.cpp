#include "core/MoveDriver.h"

#include <algorithm>
#include <utility>

namespace tarrik {

MoveDriver::MoveDriver(Game& game, StepTimer& timer) : game_(game), timer_(timer) {
    // A new level or a playback's board leaves the keys queued for the old
    // board meaningless.
    game_.setBoardReplacedListener([this] { stop(); });
}

MoveDriver::~MoveDriver() {
    timer_.stop();
    game_.setBoardReplacedListener({});
}

StepReport MoveDriver::press(std::int32_t keyCode) {
    const StepReport report = game_.playKey(keyCode);
    if (report.levelSolved) completeLevel();
    return report;
}

void MoveDriver::completeLevel() {
    // The solved message is modal; no step may come beneath it.
    stop();
    game_.completeLevel();
}

bool MoveDriver::start(MoveSequence sequence) {
    if (running_ || sequence.keys.empty()) return false;
    running_ = true;
    paused_ = false;
    sequence_ = std::move(sequence);
    next_ = 0;
    due_ = timer_.nowMs();
    step();
    return true;
}

void MoveDriver::step() {
    const std::size_t index = next_++;
    const StepReport report = game_.feedKey(sequence_.keys[index], sequence_.by);
    if (report.levelSolved) return completeLevel();
    if (sequence_.endAtStandstill && !report.moved) return end(index + 1);
    if (next_ == sequence_.keys.size() && !sequence_.waitAfterLast) return end(0);
    long long wait = sequence_.stepMs;
    if (sequence_.onGrid) {
        // Step n is due at start + n steps. After a stall longer than a step
        // the missed steps are not made up in a burst: the next one takes
        // the next free time on the grid.
        due_ += sequence_.stepMs;
        const long long now = timer_.nowMs();
        if (due_ < now && sequence_.stepMs > 0)
            due_ += (now - due_ + sequence_.stepMs - 1) / sequence_.stepMs * sequence_.stepMs;
        wait = std::max(0LL, due_ - now);
    }
    timer_.start(static_cast<int>(wait), [this] { tick(); });
}

void MoveDriver::tick() {
    if (next_ < sequence_.keys.size()) step();
    else end(0);
}

void MoveDriver::waitFromNow() {
    timer_.stop();
    // The grid starts afresh: the next step is due one step from now.
    due_ = timer_.nowMs() + sequence_.stepMs;
    if (paused_) return;
    if (next_ == sequence_.keys.size() && !sequence_.waitAfterLast) return end(0);
    timer_.start(sequence_.stepMs, [this] { tick(); });
}

bool MoveDriver::pause() {
    if (!running_ || paused_) return false;
    paused_ = true;
    timer_.stop();
    // The move sound of a running sequence ends with the steps.
    game_.endFedKeys();
    return true;
}

bool MoveDriver::goOn() {
    if (!running_ || !paused_) return false;
    paused_ = false;
    waitFromNow();
    return true;
}

bool MoveDriver::stepForward() {
    if (!running_ || next_ == sequence_.keys.size()) return false;
    game_.feedKey(sequence_.keys[next_++], sequence_.by);
    game_.endFedKeys();
    waitFromNow();
    return true;
}

bool MoveDriver::stepBack() {
    if (!running_ || next_ == 0 || !game_.takeBackPlaybackStep()) return false;
    --next_;
    waitFromNow();
    return true;
}

void MoveDriver::setStepMs(int milliseconds) {
    sequence_.stepMs = std::max(0, milliseconds);
    if (running_ && !paused_) waitFromNow();
}

bool MoveDriver::stop() {
    if (!running_) return false;
    end(0);
    return true;
}

bool MoveDriver::stopWalk() { return game_.mode() != GameMode::playbackRunning && stop(); }

void MoveDriver::end(std::size_t standstillStep) {
    timer_.stop();
    running_ = false;
    paused_ = false;
    // Taken out first: `ended` may start the next sequence.
    const std::function<void(std::size_t)> ended = std::exchange(sequence_, {}).ended;
    game_.endFedKeys();
    if (ended) ended(standstillStep);
}

}  // namespace tarrik

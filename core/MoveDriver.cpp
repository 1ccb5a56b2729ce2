#include "core/MoveDriver.h"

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
        if (due_ < now) due_ += (now - due_ + sequence_.stepMs - 1) / sequence_.stepMs * sequence_.stepMs;
        wait = due_ - now;
    }
    timer_.start(static_cast<int>(wait), [this] {
        if (next_ < sequence_.keys.size()) step();
        else end(0);
    });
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
    // Taken out first: `ended` may start the next sequence.
    const std::function<void(std::size_t)> ended = std::exchange(sequence_, {}).ended;
    game_.endFedKeys();
    if (ended) ended(standstillStep);
}

}  // namespace tarrik

#include "platform/qt/QtStepTimer.h"

#include <utility>

namespace tarrik {

QtStepTimer::QtStepTimer() {
    clock_.start();
    // A coarse timer may fire a tenth early; walks and playbacks are timed by it.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The tick may start the timer again with the next one.
        const std::function<void()> tick = std::exchange(tick_, {});
        if (tick) tick();
    });
}

void QtStepTimer::start(int milliseconds, std::function<void()> tick) {
    tick_ = std::move(tick);
    timer_.start(milliseconds);
}

void QtStepTimer::stop() {
    timer_.stop();
    tick_ = {};
}

}  // namespace tarrik

/*
 * Runs one waiting tick at a time on a precise single-shot timer; a new start replaces the waiting
 * tick.
 */
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "platform/Services.h"

namespace tarrik {

class QtStepTimer : public StepTimer {
public:
    QtStepTimer();
    long long nowMs() const override { return clock_.elapsed(); }
    void start(int milliseconds, std::function<void()> tick) override;
    void stop() override;

private:
    QElapsedTimer clock_;
    QTimer timer_;
    // Emptied before it runs, so the tick may start the next.
    std::function<void()> tick_;
};

}  // namespace tarrik

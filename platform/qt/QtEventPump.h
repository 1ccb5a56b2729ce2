#pragma once

#include <QElapsedTimer>

#include "platform/Services.h"

class QEventLoop;

namespace tarrik {

// Waits in a nested event loop, so keys, clicks, timers and menu commands go
// on being handled while a route walk or a playback pauses between steps.
class QtEventPump : public EventPump {
public:
    QtEventPump() { clock_.start(); }
    bool pauseWithEvents(int milliseconds) override;
    long long nowMs() const override { return clock_.elapsed(); }
    void processPendingEvents() override;
    bool quitting() const override { return quitting_; }
    // Ends every wait under way at once; later waits return at once too.
    void beginQuitting();

private:
    QElapsedTimer clock_;
    bool quitting_ = false;
    QEventLoop* innermost_ = nullptr;
};

}  // namespace tarrik

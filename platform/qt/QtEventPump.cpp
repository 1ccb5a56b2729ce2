#include "platform/qt/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tarrik {

bool QtEventPump::pauseWithEvents(int milliseconds) {
    if (quitting_) return false;
    QEventLoop loop;
    QTimer timer;
    // A coarse timer may end the wait a tenth early; walks and playback
    // are timed by these waits.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QEventLoop* outer = innermost_;
    innermost_ = &loop;
    timer.start(milliseconds);
    loop.exec();
    innermost_ = outer;
    // A wait nested inside this one may have seen the quit; pass it on.
    if (quitting_ && outer) outer->quit();
    return !quitting_;
}

void QtEventPump::processPendingEvents() { QCoreApplication::processEvents(); }

void QtEventPump::beginQuitting() {
    quitting_ = true;
    if (innermost_) innermost_->quit();
}

}  // namespace tarrik

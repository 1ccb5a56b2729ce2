/*
 * Runs a callback once, soon after the widget's native window first shows, or after a set wait if
 * no exposure comes. A filter on the window handle catches the first exposing Expose event and
 * defers the call by a zero timer. A shared guard lets whichever fires first, filter or fallback
 * timer, run it.
 */
#include "platform/qt/FirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace tarrik {

namespace {

class FirstExpose : public QObject {
public:
    explicit FirstExpose(std::function<void()> run) : run_(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Deferred by a zero timer so the callback runs after the frame is painted, not inside
            // the event.
            QTimer::singleShot(0, this, [this] {
                run_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> run_;
};

}  // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then, int unexposedWaitMs) {
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    const auto run = [once] {
        // The guard empties `once` before calling, so the later of the two triggers finds it empty
        // and returns.
        if (!*once) return;
        const std::function<void()> then = std::move(*once);
        *once = nullptr;
        then();
    };
    // With no native handle yet, only the fallback timer can run the callback.
    if (QWindow* handle = window.windowHandle()) handle->installEventFilter(new FirstExpose(run));
    QTimer::singleShot(unexposedWaitMs, &window, run);
}

}  // namespace tarrik

#pragma once

#include <functional>

class QWidget;

namespace tarrik {

// Runs `then` once, as soon as the window's first frame is on the screen:
// on the event loop's turn after its first expose, whose paint comes first.
// A window that is never exposed (started hidden) runs it after two seconds.
// Call after window.show().
void afterFirstFrame(QWidget& window, std::function<void()> then);

}  // namespace tarrik

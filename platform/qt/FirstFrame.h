#pragma once

#include <functional>

class QWidget;

namespace tarrik {

// Runs `then` once, as soon as the window's first frame is on the screen:
// on the event loop's turn after its first expose, whose paint comes first.
// A window that is not exposed within `unexposedWaitMs` (started hidden)
// runs it then. Call after window.show().
void afterFirstFrame(QWidget& window, std::function<void()> then, int unexposedWaitMs = 2000);

}  // namespace tarrik

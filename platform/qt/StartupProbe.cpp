#include "platform/qt/StartupProbe.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace tarrik {

namespace {

long long microsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Microseconds since the process was exec'd.
long long sinceExec() {
    if (const char* exec = std::getenv("TARRIK_STARTUP_EXEC_US"))
        return microsOf(CLOCK_REALTIME) - std::atoll(exec);
    // Field 22 of /proc/self/stat: the start time in clock ticks since boot.
    // The command name (field 2) may hold spaces, so count from its ')'.
    std::ifstream stat("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22; ++i) rest >> field;
    long long ticks = 0;
    rest >> ticks;
    return microsOf(CLOCK_BOOTTIME) - ticks * 1000000 / sysconf(_SC_CLK_TCK);
}

class FirstExpose : public QObject {
public:
    FirstExpose(QWidget& window, std::string file) : window_(window), file_(std::move(file)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !window_.windowHandle()->isExposed()) return false;
        const long long mapped = sinceExec();
        const long long cpu = microsOf(CLOCK_PROCESS_CPUTIME_ID);
        // Delivered here rather than after the filter, so that the paint the
        // expose causes is over when the clock is read again.
        watched->removeEventFilter(this);
        watched->event(event);
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* connection = x11->connection();
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        const long long drawn = sinceExec();
        if (std::FILE* out = std::fopen(file_.c_str(), "a")) {
            std::fprintf(out, "mapped %lld\ncpu %lld\ndrawn %lld\nsize %d %d\n", mapped, cpu, drawn,
                         window_.width(), window_.height());
            std::fclose(out);
        }
        // For counting what start-up costs under a profiler (callgrind):
        // the count then ends with the first frame.
        if (qEnvironmentVariableIntValue("TARRIK_STARTUP_PROBE_END") == 1) std::_Exit(0);
        deleteLater();
        return true;
    }

private:
    QWidget& window_;
    std::string file_;
};

}  // namespace

void probeStartUp(QWidget& window) {
    const char* file = std::getenv("TARRIK_STARTUP_PROBE");
    if (!file || !window.windowHandle()) return;
    window.windowHandle()->installEventFilter(new FirstExpose(window, file));
}

}  // namespace tarrik

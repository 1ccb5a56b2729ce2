// What one step costs in the real main window on an X server, beside the
// cheapest repaint there is, and how closely a playback keeps its pace.
// Run it under xvfb-run (it needs the xcb platform):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/step_bench [STEPS]
// A step: a key delivered to the window, the repaint it causes sent to the
// server, and a round trip so the server has drawn it. The baseline: the
// same for an update of one 30 x 30 square of a plain widget of its own,
// and for an update of one square of the board in the main window (what
// the board costs, with the window round it). Each is also split into the
// act, the events it leaves and the round trip. The playback:
// a recording of 100 steps played at its 200 ms pace, timed as a whole.

#include <xcb/xcb.h>

#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/GameSession.h"
#include "gui/BoardWidget.h"
#include "gui/MainWindow.h"
#include "platform/qt/QtStepTimer.h"
#include "platform/qt/QtPictureService.h"
#include "platform/qt/QtWorker.h"
#include "platform/testing/Fakes.h"

namespace {

class PlainSquares : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), (++paints_ % 2) ? Qt::darkBlue : Qt::darkGray);
    }

private:
    int paints_ = 0;
};

struct Figures {
    double median, p90;
};

Figures figuresOf(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 9 / 10]};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "step_bench: run it on an X server, e.g. under xvfb-run\n");
        return 2;
    }
    xcb_connection_t* connection = x11->connection();
    const auto roundTrip = [connection] {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    };
    const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    tarrik::testing::FakeSound sound;
    tarrik::testing::FakeDialogs dialogs;
    tarrik::QtStepTimer timer;
    tarrik::QtPictureService pictures;
    tarrik::QtWorker worker;
    tarrik::MainWindow window;
    tarrik::GameSession session({window, sound, dialogs, timer, pictures, worker}, dir.path().toStdString());
    window.attach(session, pictures);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !session.startUp()) {
        std::fprintf(stderr, "step_bench: the game did not start\n");
        return 1;
    }
    QTest::qWait(200);

    PlainSquares plain;
    plain.resize(tarrik::BOARD_COLS * tarrik::CELL_PIXELS, tarrik::BOARD_ROWS * tarrik::CELL_PIXELS);
    plain.move(window.geometry().right() + 20, window.y());
    plain.show();
    if (!QTest::qWaitForWindowExposed(&plain)) return 1;
    QApplication::processEvents();
    roundTrip();

    // Level 1's man steps up and back down again without touching a box.
    const tarrik::GameState& st = session.game().state();
    const int stepsBefore = st.stepCount;
    QElapsedTimer clock;
    // Each in three parts too: the act itself (the key delivered and the
    // game's work), the events it leaves (painting and sending the frame),
    // and the round trip until the server has drawn it.
    struct Timings {
        std::vector<double> whole, act, events, server;
    };
    Timings stepMicros, updateMicros, squareMicros;
    const auto timed = [&](Timings& into, auto&& act) {
        const auto micros = [&clock] { return static_cast<double>(clock.nsecsElapsed()) / 1000.0; };
        clock.start();
        act();
        const double acted = micros();
        QApplication::processEvents();
        const double painted = micros();
        roundTrip();
        const double drawn = micros();
        into.whole.push_back(drawn);
        into.act.push_back(acted);
        into.events.push_back(painted - acted);
        into.server.push_back(drawn - painted);
    };
    for (int i = 0; i < steps; ++i) {
        timed(stepMicros, [&] { QTest::keyClick(window.board(), i % 2 ? Qt::Key_Down : Qt::Key_Up); });
        timed(updateMicros, [&] { plain.update(0, 0, tarrik::CELL_PIXELS, tarrik::CELL_PIXELS); });
        timed(squareMicros, [&] { window.board()->update(0, 0, tarrik::CELL_PIXELS, tarrik::CELL_PIXELS); });
    }
    if (st.stepCount - stepsBefore != steps) {
        std::fprintf(stderr, "step_bench: %d of %d keys moved the man\n", st.stepCount - stepsBefore, steps);
        return 1;
    }
    const Figures step = figuresOf(stepMicros.whole), update = figuresOf(updateMicros.whole),
                  square = figuresOf(squareMicros.whole);
    std::printf("%d steps, microseconds         median     90th\n", steps);
    std::printf("  step in the window          %8.1f %8.1f\n", step.median, step.p90);
    std::printf("  bare 30 x 30 update         %8.1f %8.1f\n", update.median, update.p90);
    std::printf("  ratio                       %8.2f %8.2f\n", step.median / update.median, step.p90 / update.p90);
    std::printf("  one board square's update   %8.1f %8.1f\n", square.median, square.p90);
    std::printf("  ratio                       %8.2f %8.2f\n", step.median / square.median, step.p90 / square.p90);
    std::printf("medians of the parts, microseconds   act   events   round trip\n");
    for (const auto& [name, t] : {std::pair{"step in the window", &stepMicros}, std::pair{"bare 30 x 30 update", &updateMicros},
                                  std::pair{"one board square's update", &squareMicros}})
        std::printf("  %-28s %8.1f %8.1f %8.1f\n", name, figuresOf(t->act).median, figuresOf(t->events).median,
                    figuresOf(t->server).median);

    constexpr int PLAYBACK_STEPS = 100;
    session.recording().startRecording();
    for (int i = 0; i < PLAYBACK_STEPS; ++i) QTest::keyClick(window.board(), i % 2 ? Qt::Key_Down : Qt::Key_Up);
    session.recording().stopRecording();
    clock.start();
    session.recording().playRecording();
    // The playback steps on the session's timer: wait for its end.
    while (session.game().mode() == tarrik::GameMode::playbackRunning)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double paceMs = PLAYBACK_STEPS * 200.0;
    std::printf("playback of %d steps: %.1f ms against %.0f ms, drift %+.2f%%\n", PLAYBACK_STEPS, elapsedMs, paceMs,
                (elapsedMs - paceMs) / paceMs * 100.0);
    return 0;
}

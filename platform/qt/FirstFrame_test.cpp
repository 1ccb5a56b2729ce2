#include "platform/qt/FirstFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace tarrik {
namespace {

class CountedPaints : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Runs the event loop until `done` holds; false after a minute.
bool waitFor(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    check.start(1);
    loop.exec();
    return done();
}

// Runs the event loop until the events posted so far have been handled.
void finishPostedEvents() {
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    waitFor([&] { return turned; });
}

struct App {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

TEST(FirstFrameTest, runsOnceTheWindowIsExposedAndPainted) {
    App app;
    CountedPaints window;
    window.resize(100, 100);
    window.show();
    int runs = 0, paintsThen = 0;
    // No waiting for the fallback: the expose must be what runs it.
    afterFirstFrame(window, [&] {
        ++runs;
        paintsThen = window.paints;
    }, 600000);
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(waitFor([&] { return runs > 0; }));
    EXPECT_TRUE(window.windowHandle()->isExposed());
    EXPECT_GE(paintsThen, 1);
    window.hide();
    window.show();
    waitFor([&] { return window.windowHandle()->isExposed(); });
    finishPostedEvents();
    EXPECT_EQ(runs, 1);
}

TEST(FirstFrameTest, aWindowNotExposedRunsItAfterTheWaitAndOnlyThen) {
    App app;
    CountedPaints window;
    window.resize(100, 100);
    window.winId();  // a window handle, never shown
    int runs = 0;
    afterFirstFrame(window, [&] { ++runs; }, 0);
    ASSERT_TRUE(waitFor([&] { return runs > 0; }));
    // An expose after the wait runs nothing more.
    window.show();
    waitFor([&] { return window.paints > 0; });
    finishPostedEvents();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tarrik

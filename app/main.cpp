#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/GameSession.h"
#include "assets/BuiltInAssets.h"
#include "gui/BoardWidget.h"
#include "gui/MainWindow.h"
#include "platform/GamePaths.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtPictureService.h"
#include "platform/qt/QtWorker.h"
#include "platform/qt/SdlSoundPlayer.h"

int main(int argc, char* argv[]) {
    tarrik::ChineseLocale chinese;
    QApplication app(argc, argv);
    chinese.install();
    QApplication::setApplicationName(QStringLiteral("tarrik"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarrik"));
    {
        const tarrik::Bytes icon = tarrik::applicationIconPng();
        QPixmap pm;
        pm.loadFromData(icon.data(), static_cast<uint>(icon.size()));
        QApplication::setWindowIcon(QIcon(pm));
    }

    tarrik::SdlSoundPlayer sound;
    tarrik::QtPictureService pictures;
    tarrik::QtEventPump pump;
    // Outlives the session, whose end tells a search still running to stop.
    tarrik::QtWorker worker;
    tarrik::MainWindow window;
    tarrik::QtDialogs dialogs(&window);
    const tarrik::GamePaths paths = tarrik::gamePathsOf(QApplication::applicationDirPath().toStdString());
    // A folder that cannot be made shows itself soon enough: the store does
    // not open and the game says it has no level to play.
    tarrik::createUserFolders(paths);
    tarrik::GameSession session({window, sound, dialogs, pump, pictures, worker}, paths);
    window.attach(session, pictures);
    window.setQuitHandler([&pump] {
        pump.beginQuitting();
        QApplication::quit();
    });
    window.show();
    bool started = false;
    QTimer::singleShot(0, &window, [&] {
        started = session.startUp();
        if (!started) {
            QApplication::exit(0);
            return;
        }
        // End-to-end tests click on squares of the board; its place on the
        // screen depends on the fonts of the menu and toolbar above it.
        if (qEnvironmentVariableIsSet("TARRIK_TEST_REPORT_BOARD")) {
            const QPoint at = window.board()->mapToGlobal(QPoint(0, 0));
            std::printf("board at %d %d\n", at.x(), at.y());
            std::fflush(stdout);
        }
    });
    const int code = QApplication::exec();
    return started ? code : 0;
}

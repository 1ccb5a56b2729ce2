#include <malloc.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "assets/BuiltInAssets.h"
#include "gui/BoardWidget.h"
#include "gui/MainWindow.h"
#include "platform/DeferredSound.h"
#include "platform/GamePaths.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/FirstFrame.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPictureService.h"
#include "platform/qt/QtStepTimer.h"
#include "platform/qt/QtWorker.h"
#include "platform/qt/SdlSoundPlayer.h"
#include "platform/qt/StartupProbe.h"

int main(int argc, char* argv[]) {
    tarrik::ChineseLocale chinese;
    QApplication app(argc, argv);
    chinese.install();
    QApplication::setApplicationName(QStringLiteral("tarrik"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarrik"));

    // The sound device is opened, and the start-up sound decoded and played,
    // once the window is on the screen: none of it shows in the first frame.
    std::optional<tarrik::SdlSoundPlayer> sdlSound;
    tarrik::DeferredSound sound;
    tarrik::QtPictureService pictures;
    tarrik::QtStepTimer timer;
    // Outlives the session, whose end tells a search still running to stop.
    tarrik::QtWorker worker;
    tarrik::MainWindow window;
    tarrik::QtDialogs dialogs(&window);
    const tarrik::GamePaths paths = tarrik::gamePathsOf(QApplication::applicationDirPath().toStdString());
    const std::vector<std::string> unmadeFolders = tarrik::createUserFolders(paths);
    tarrik::GameSession session({window, sound, dialogs, timer, pictures, worker}, paths);
    window.attach(session, pictures);
    window.setQuitHandler([] { QApplication::quit(); });
    window.show();
    tarrik::probeStartUp(window);
    tarrik::afterFirstFrame(window, [&] {
        // The window's icon is never in its first frame: decoded after it.
        const tarrik::Bytes icon = tarrik::applicationIconPng();
        QPixmap pm;
        pm.loadFromData(icon.data(), static_cast<uint>(icon.size()), "png");
        QApplication::setWindowIcon(QIcon(pm));
        sdlSound.emplace();
        sound.setPlayer(*sdlSound);
        // The store's pages read during the start-up are read again from the
        // file when needed; the heap they and the start-up's passing work
        // leave free goes back to the system (about half a megabyte), which
        // the C library would otherwise keep for later.
        QTimer::singleShot(0, &window, [&] {
            session.store().table().releaseMemory();
            malloc_trim(0);
        });
    });
    bool started = false;
    QTimer::singleShot(0, &window, [&] {
        // Said before the store or the settings are missed, which would only
        // name a file in the folder.
        if (!unmadeFolders.empty()) {
            std::string text = "无法建立文件夹";
            for (const std::string& folder : unmadeFolders) text += "\n" + folder;
            dialogs.messageBox(text + "\n放在那里的设置、成绩、存档或录像这次不能保存。", "文件夹",
                               tarrik::MessageButtons::Ok);
        }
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

// The floor the game's start-up and idle memory are measured against by
// bench/startup_compare.sh: a plain Qt main window of the game's size with
// a menu bar, a toolbar and a status bar, and SDL audio open as the game
// opens it. Nothing of the game's own: no locale, translations, store,
// pictures or sounds. Its captions are Chinese like the game's, since the
// first frame of any Chinese window waits for a Chinese font; with
// BARE_WINDOW_LATIN=1 they are Latin, to show what that font costs.
//   bare_window WIDTH HEIGHT

#include <SDL.h>
#include <SDL_mixer.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/StartupProbe.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 488;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    // As the game does, so that `kill` ends it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        std::fprintf(stderr, "bare_window: no sound: %s\n", SDL_GetError());
    Mix_AllocateChannels(16);

    const bool latin = qEnvironmentVariableIntValue("BARE_WINDOW_LATIN") == 1;
    const auto text = [latin](const char* chinese, const char* other) {
        return latin ? QString::fromLatin1(other) : QString::fromUtf8(chinese);
    };
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(text("&O.功能", "&File"));
    menu->addAction(text("打开", "&Open"));
    menu->addAction(text("退出", "&Quit"), &app, &QApplication::quit);
    QToolBar* toolbar = window.addToolBar(text("工具条", "Tools"));
    toolbar->addAction(text("打开", "Open"));
    toolbar->addAction(text("退出", "Quit"));
    window.statusBar()->showMessage(text("准备好了", "Ready"));
    window.setCentralWidget(new QWidget(&window));
    window.setFixedSize(width, height);
    window.move(50, 50);
    window.show();
    tarrik::probeStartUp(window);
    const int code = QApplication::exec();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return code;
}

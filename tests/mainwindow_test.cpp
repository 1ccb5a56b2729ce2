// The main window as a player uses it: keys on the board, the messages the
// game shows, the menus and toolbar it keeps in step.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "mainwindow/BoardWidget.h"
#include "mainwindow/GameSession.h"
#include "mainwindow/MainWindow.h"
#include "platform/ProfileFile.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtPictureService.h"
#include "platform/testing/Fakes.h"

namespace tarrik {

class MainWindowTest : public QObject {
    Q_OBJECT

    struct Running {
        QTemporaryDir dir;
        QString oldDir = QDir::currentPath();
        testing::FakeSound sound;
        testing::FakeDialogs dialogs;
        QtEventPump pump;
        QtPictureService pictures;
        MainWindow window;
        std::unique_ptr<GameSession> session;

        Running() {
            QDir::setCurrent(dir.path());
            session = std::make_unique<GameSession>(SessionServices{window, sound, dialogs, pump, pictures},
                                                    dir.path().toStdString());
            window.attach(*session, pictures);
            window.show();
        }
        ~Running() { QDir::setCurrent(oldDir); }
        void keys(std::initializer_list<Qt::Key> ks) {
            for (Qt::Key k : ks) QTest::keyClick(window.board(), k);
        }
    };

    // Runs `open`, closes the modal window it shows and returns that
    // window's title (empty when none showed).
    QString closeModalOpenedBy(const std::function<void()>& open) {
        QString title;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                title = w->windowTitle();
                w->close();
                poll.stop();
            }
        });
        poll.start();
        QWidget* active = QApplication::activeWindow();
        open();
        poll.stop();
        // Shortcuts reach only the active window; give it back as closing a dialog does.
        if (active) QApplication::setActiveWindow(active);
        return title;
    }

private slots:
    void playsLevelOneToTheEndWithKeys() {
        Running r;
        QVERIFY(r.session->startUp());
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是第1关"));
        QVERIFY(!r.window.menuAction(MenuItem::Undo)->isEnabled());
        r.keys({Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down});
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:6"));
        QCOMPARE(r.window.statusPart(0)->text(), QStringLiteral("X:8  Y:9"));
        QVERIFY(r.window.menuAction(MenuItem::Undo)->isEnabled());
        QVERIFY(r.window.toolbarAction(0)->isEnabled());
        r.keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up});
        QVERIFY(r.dialogs.messages.empty());
        r.keys({Qt::Key_Up});
        QCOMPARE(r.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(r.dialogs.messages[0].title), QStringLiteral("恭喜"));
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是2关"));
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:0"));
        QVERIFY(!r.window.menuAction(MenuItem::Undo)->isEnabled());
        QCOMPARE(r.session->game().state().currentLevel, 2);
        const ProfileFile ini((r.dir.path() + "/box.ini").toStdString());
        QCOMPARE(ini.getInt("box", "box1", 0), 11);
    }

    void theBoardShowsTheManAndHisAnimation() {
        Running r;
        QVERIFY(r.session->startUp());
        const QImage before = r.window.board()->snapshot();
        const QImage man = r.pictures.image(r.session->tilePicture(CELL_MAN_DOWN));
        QVERIFY(!man.isNull());
        QVERIFY(r.window.animationTimer().isActive());
        QCOMPARE(r.window.animationTimer().interval(), 500);
        r.session->game().animateMan();
        QCOMPARE(r.session->game().state().board.cellAt(8, 9), 58);
        QVERIFY(r.window.board()->snapshot() != before);
    }

    void closingTheWindowSavesTheSettings() {
        Running r;
        QVERIFY(r.session->startUp());
        r.keys({Qt::Key_Down});
        r.window.close();
        QVERIFY(r.session->settingsSaved());
        const ProfileFile ini((r.dir.path() + "/box.ini").toStdString());
        QCOMPARE(ini.getInt("score", "lastscore", 0), 1);
    }

    void soundIsSwitchedByMenuShortcutAndToolbarAlike() {
        Running r;
        QVERIFY(r.session->startUp());
        QVERIFY(r.window.soundAction()->isChecked());
        QTest::keyClick(&r.window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(r.session->game().state().soundOn, 0);
        QVERIFY(!r.window.soundAction()->isChecked());
        QVERIFY(!r.window.toolbarAction(2)->isChecked());
        r.window.toolbarAction(2)->trigger();
        QCOMPARE(r.session->game().state().soundOn, 1);
        QVERIFY(r.window.toolbarAction(2)->isChecked());
        QVERIFY(r.window.soundAction()->isChecked());
    }

    void everyMenuItemAndToolbarButtonRunsItsCommand() {
        Running r;
        QVERIFY(r.session->startUp());
        QString helpOpened;
        r.window.setHelpOpener([&](const QString& path) { helpOpened = path; });
        QFile help(r.dir.path() + "/box.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        GameState& st = r.session->game().state();
        auto item = [&](const char* menuTitle, const char* text) -> QAction* {
            for (QAction* menu : r.window.menuBar()->actions())
                if (menu->text() == QString::fromUtf8(menuTitle))
                    for (QAction* a : menu->menu()->actions())
                        if (a->text().section('\t', 0, 0) == QString::fromUtf8(text)) return a;
            return nullptr;
        };
        struct Modal {
            const char* menu;
            const char* item;
            int button;  // -1: menu only
            const char* title;
        };
        for (const Modal& m : {Modal{"&O.功能", "选关", 3, "选关"}, Modal{"&N.设计", "新的想法", 6, "设计关卡"},
                               Modal{"&N.设计", "编辑方案", 7, "方案设计"}, Modal{"&N.设计", "选择方案", 8, "选择方案"},
                               Modal{"&H.帮助", "关于", -1, "关于 Tarrik2.2"}}) {
            QAction* a = item(m.menu, m.item);
            QVERIFY2(a, m.item);
            QCOMPARE(closeModalOpenedBy([&] { a->trigger(); }), QString::fromUtf8(m.title));
            if (m.button >= 0)
                QCOMPARE(closeModalOpenedBy([&] { r.window.toolbarAction(m.button)->trigger(); }),
                         QString::fromUtf8(m.title));
        }
        r.keys({Qt::Key_Down});
        item("&O.功能", "撤消")->trigger();
        QCOMPARE(st.stepCount, 0);
        r.keys({Qt::Key_Down});
        item("&O.功能", "重来")->trigger();
        QCOMPARE(st.manRow, 8);
        item("&O.功能", "声音")->trigger();
        QCOMPARE(st.soundOn, 0);
        item("&R.录像", "开始录像")->trigger();
        QCOMPARE(st.recordingOn, 1);
        r.keys({Qt::Key_Down});
        item("&R.录像", "停止录像")->trigger();
        QCOMPARE(st.recordingOn, 0);
        QCOMPARE(st.recordedKeys, std::vector<std::int32_t>{KEY_DOWN});
        item("&R.录像", "保存录像...")->trigger();
        item("&R.录像", "打开录像文件...")->trigger();
        QCOMPARE(r.dialogs.fileRequests.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(r.dialogs.fileRequests[0].title), QStringLiteral("保存游戏录像"));
        QCOMPARE(QString::fromStdString(r.dialogs.fileRequests[1].title), QStringLiteral("打开游戏录像"));
        item("&R.录像", "播放录像")->trigger();
        QVERIFY(st.returnToGameEnabled);
        QVERIFY(item("&R.录像", "返回游戏")->isEnabled());
        item("&R.录像", "返回游戏")->trigger();
        QVERIFY(!st.returnToGameEnabled);
        item("&H.帮助", "帮助")->trigger();
        QCOMPARE(helpOpened, r.dir.path() + "/box.html");
        r.window.runToolbarButton(5);  // the separator
        r.window.runToolbarButton(9);
        item("&O.功能", "退出")->trigger();
        QVERIFY(r.session->settingsSaved());
    }

    void shortcutsReachTheirCommands() {
        Running r;
        QVERIFY(r.session->startUp());
        GameState& st = r.session->game().state();
        QString helpOpened;
        r.window.setHelpOpener([&](const QString& path) { helpOpened = path; });
        QFile help(r.dir.path() + "/box.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(&r.window, Qt::Key(key), mods);
        };
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(st.soundOn, 0);  // once per press, not twice
        r.keys({Qt::Key_Down, Qt::Key_Up});
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(st.stepCount, 1);
        press(Qt::Key_F2);
        QCOMPARE(st.stepCount, 0);
        QCOMPARE(closeModalOpenedBy([&] { press(Qt::Key_F4); }), QStringLiteral("选关"));
        QCOMPARE(closeModalOpenedBy([&] { press(Qt::Key_N, Qt::ControlModifier); }), QStringLiteral("设计关卡"));
        QCOMPARE(closeModalOpenedBy([&] { press(Qt::Key_P, Qt::ControlModifier); }), QStringLiteral("方案设计"));
        press(Qt::Key_F1);
        QCOMPARE(helpOpened, r.dir.path() + "/box.html");
        press(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(r.session->settingsSaved());
    }

    void itemAndButtonStatesFollowTheGame() {
        Running r;
        QVERIFY(r.session->startUp());
        QAction* undoItem = r.window.menuAction(MenuItem::Undo);
        QAction* undoButton = r.window.toolbarAction(0);
        QVERIFY(!undoItem->isEnabled() && !undoButton->isEnabled());
        QVERIFY(r.window.menuAction(MenuItem::StartRecording)->isEnabled());
        QVERIFY(!r.window.menuAction(MenuItem::PlayRecording)->isEnabled());
        r.keys({Qt::Key_Left});  // refused, still taken in
        QVERIFY(undoItem->isEnabled() && undoButton->isEnabled());
        r.window.toolbarAction(0)->trigger();
        QVERIFY(!undoItem->isEnabled() && !undoButton->isEnabled());
        r.session->recording().startRecording();
        QVERIFY(!r.window.menuAction(MenuItem::Restart)->isEnabled());
        QVERIFY(!r.window.designMenu()->menuAction()->isEnabled());
        QVERIFY(r.window.toolbarAction(1)->isEnabled());  // toolbar buttons keep their state
        r.window.toolbarAction(1)->trigger();  // a restart ends the recording
        QVERIFY(r.window.menuAction(MenuItem::Restart)->isEnabled());
        QVERIFY(r.window.designMenu()->menuAction()->isEnabled());
        QVERIFY(!r.window.menuAction(MenuItem::StopRecording)->isEnabled());
        r.window.toolbarAction(2)->trigger();
        QVERIFY(!r.window.soundAction()->isChecked());
        QVERIFY(!r.window.toolbarAction(2)->isChecked());
    }

    void undoAndRestartReachTheGame() {
        Running r;
        QVERIFY(r.session->startUp());
        r.keys({Qt::Key_Down, Qt::Key_Up});
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(r.session->game().state().stepCount, 1);
        r.window.toolbarAction(0)->trigger();
        QCOMPARE(r.session->game().state().stepCount, 0);
        QVERIFY(!r.window.toolbarAction(0)->isEnabled());
        r.keys({Qt::Key_Down});
        QTest::keyClick(&r.window, Qt::Key_F2);
        QCOMPARE(r.session->game().state().stepCount, 0);
        QCOMPARE(r.session->game().state().manRow, 8);
    }
};

}  // namespace tarrik

QTEST_MAIN(tarrik::MainWindowTest)
#include "mainwindow_test.moc"

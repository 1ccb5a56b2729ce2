// The main window as a player uses it: keys on the board, the messages the
// game shows, the menus and toolbar it keeps in step.
#include <QAction>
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

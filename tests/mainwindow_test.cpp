// The main window as a player uses it: keys on the board, the messages the
// game shows, the menus and toolbar it keeps in step.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "app/GameSession.h"
#include "app/LevelTransfer.h"
#include "levels/LevelMap.h"
#include "gui/BoardWidget.h"
#include "gui/LevelListWindow.h"
#include "gui/LevelSelectWindow.h"
#include "gui/MainWindow.h"
#include "gui/TextStrip.h"
#include "platform/ProfileFile.h"
#include "platform/qt/QtPictureService.h"
#include "platform/qt/QtWorker.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ManCell.h"
#include "platform/testing/qt/SessionTestSupport.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

using testing::manCell;

// What the window's widgets are asked to do from its making on: lay
// themselves out again, and paint where.
struct WindowEvents : QObject {
    int layoutRequests = 0;
    QMap<QObject*, QRegion> painted;
    explicit WindowEvents(MainWindow& window) {
        QList<QWidget*> watched = window.findChildren<QWidget*>();
        watched += &window;
        for (QWidget* w : watched) w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++layoutRequests;
        if (event->type() == QEvent::Paint) painted[watched] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class MainWindowTest : public QObject {
    Q_OBJECT

    static constexpr int ROOM_LEVEL = 101;

    struct Running {
        QTemporaryDir dir;
        QString oldDir = QDir::currentPath();
        testing::FakeSound sound;
        testing::FakeDialogs dialogs;
        // Walks and playbacks step when the test moves this clock on.
        testing::FakeClock clock;
        // `act` comes as the `wait`th wait of the clock from now (from 0)
        // ends, before the step after it.
        void during(int wait, std::function<void()> act) {
            const int at = static_cast<int>(clock.starts.size()) + wait;
            clock.duringWait = [at, act = std::move(act)](int index) {
                if (index == at) act();
            };
        }
        QtPictureService pictures;
        QtWorker worker;
        MainWindow window;
        std::unique_ptr<GameSession> session;

        // `beforeStart` runs in the game's folder before the window meets the
        // session (which reads the zoom from box.ini then).
        explicit Running(const std::function<void(const QString& dir)>& beforeStart = {}) {
            QDir::setCurrent(dir.path());
            if (beforeStart) beforeStart(dir.path());
            session = std::make_unique<GameSession>(SessionServices{window, sound, dialogs, clock, pictures, worker},
                                                    dir.path().toStdString());
            window.attach(*session, pictures);
            window.show();
            // The window's shortcuts work once it is active, as the player
            // finds it when the game has started.
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        ~Running() { QDir::setCurrent(oldDir); }
        QAction* menuItem(const char* menuTitle, const char* text) const {
            for (QAction* menu : window.menuBar()->actions())
                if (menu->text() == QString::fromUtf8(menuTitle))
                    for (QAction* a : menu->menu()->actions())
                        if (a->text() == QString::fromUtf8(text)) return a;
            return nullptr;
        }
        void keys(std::initializer_list<Qt::Key> ks) {
            for (Qt::Key k : ks) QTest::keyClick(window.board(), k);
        }
        // Starts the game in a room of the test's own, stored as level 101,
        // a player's level that no built-in level set can change: a straight
        // corridor of seven squares to the right of the man (8, 8) and a walk
        // of ten steps to the square (12, 2).
        void resumeInTheRoom() {
            SchemeStore store;
            QVERIFY(store.openSchemeStore());
            QVERIFY(store.addLevelRecord(ROOM_LEVEL, encodeLevelMap(testing::boardFromText({
                                                         "", "", "", "", "", "",
                                                         "################",
                                                         "#------@-------#",
                                                         "#--------------#",
                                                         "#--------------#",
                                                         "#--------------#",
                                                         "#------------$.#",
                                                         "################",
                                                     }))));
            store.closeTable();
            ProfileFile((dir.path() + "/box.ini").toStdString())
                .writeString("score", "lastscore", std::to_string(ROOM_LEVEL));
        }
        long long playsOf(SoundSlot slot) const {
            const Bytes& data = session->game().state().sounds[slot];
            return std::count_if(sound.plays.begin(), sound.plays.end(),
                                 [&](const testing::FakeSound::Play& p) { return p.data == data; });
        }
        // A key event as the window system delivers it, auto-repeated or not.
        void sendKey(QEvent::Type type, Qt::Key key, bool autoRepeat) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
            QApplication::sendEvent(window.board(), &event);
        }
    };

    // Runs `open`, closes the modal window it shows (or hands it to `act`,
    // which ends it) and returns that window's title (empty when none showed).
    QString closeModalOpenedBy(const std::function<void()>& open, const std::function<void(QWidget*)>& act = {}) {
        QString title;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                title = w->windowTitle();
                if (act) act(w);
                else w->close();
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

    // Runs `act` once, as soon as `ready` holds, from a timer: it fires
    // inside a walk's or a playback's own event loops too.
    static void onceReady(QTimer& poll, std::function<bool()> ready, std::function<void()> act) {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&poll, ready = std::move(ready), act = std::move(act)] {
            if (!ready()) return;
            poll.stop();
            act();
        });
        poll.start();
    }

    static void writeZoom(const QString& dir, const std::string& value) {
        ProfileFile((dir + "/box.ini").toStdString()).writeString("view", "zoom", value);
    }
    // The middle of square (row, col) on the board at its zoom.
    static QPoint squareCentre(const BoardWidget& board, int row, int col) {
        const qreal side = CELL_PIXELS * board.zoom() / 100.0;
        return QPoint(static_cast<int>((col - 0.5) * side), static_cast<int>((row - 0.5) * side));
    }

private slots:
    // The test's screen is 1280 x 1024 pixels: the window fits it with the
    // board at 2x, not at 2.5x.
    void theViewMenuZoomsTheBoardAndTheWindowRoundIt() {
        Running r;
        QVERIFY(r.session->startUp());
        QTest::qWait(20);
        BoardWidget* board = r.window.board();
        const QSize windowAtStart = r.window.size();
        const QRect boardAtStart(board->mapTo(&r.window, QPoint(0, 0)), board->size());
        QCOMPARE(windowAtStart.width(), 488);
        QCOMPARE(boardAtStart.size(), QSize(480, 420));
        auto* label1 = r.window.findChild<TextStrip*>(QStringLiteral("标签1"));
        const QRect label1AtStart(label1->mapTo(&r.window, QPoint(0, 0)), label1->size());
        struct Step {
            const char* item;
            Qt::Key key;
            int percent;
        };
        const Step steps[] = {
            {"放大", Qt::Key_Equal, 150}, {"放大", Qt::Key_Plus, 200},
            {"放大", Qt::Key_Equal, 200},  // 2.5x would not fit the screen
            {"缩小", Qt::Key_Minus, 150}, {"放大", Qt::Key_Plus, 200}, {"原始大小", Qt::Key_0, 100},
            {"缩小", Qt::Key_Minus, 100},
        };
        for (bool byKey : {false, true}) {
            for (const Step& step : steps) {
                const QString what = QStringLiteral("%1 %2").arg(QString::fromUtf8(step.item)).arg(byKey);
                if (byKey) {
                    QTest::keyClick(&r.window, step.key, Qt::ControlModifier);
                } else {
                    QAction* item = r.menuItem("&V.视图", step.item);
                    QVERIFY2(item, qPrintable(what));
                    item->trigger();
                }
                QTest::qWait(10);
                QVERIFY2(board->zoom() == step.percent, qPrintable(what));
                const int side = CELL_PIXELS * step.percent / 100;
                QVERIFY2(board->size() == QSize(16 * side, 14 * side), qPrintable(what));
                QVERIFY2(r.window.width() == 488 + 16 * side - 480, qPrintable(what));
                QVERIFY2(r.window.height() == windowAtStart.height() + 14 * side - 420, qPrintable(what));
                QVERIFY2(r.session->zoomPercent() == step.percent, qPrintable(what));
            }
            // Back at 1x everything stands where it stood.
            QCOMPARE(r.window.size(), windowAtStart);
            QCOMPARE(QRect(board->mapTo(&r.window, QPoint(0, 0)), board->size()), boardAtStart);
            QCOMPARE(QRect(label1->mapTo(&r.window, QPoint(0, 0)), label1->size()), label1AtStart);
        }
        r.menuItem("&V.视图", "放大")->trigger();
        r.window.close();
        QCOMPARE(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("view", "zoom", -1), 150);
    }

    // On the test's screen 2x is the largest zoom that fits: 放大 is greyed
    // out there, and offered again below it.
    void zoomInIsOfferedWhileTheNextSizeFits() {
        Running r;
        QVERIFY(r.session->startUp());
        QAction* zoomIn = r.menuItem("&V.视图", "放大");
        QVERIFY(zoomIn);
        for (int expected : {150, 200}) {
            QVERIFY(zoomIn->isEnabled());
            zoomIn->trigger();
            QCOMPARE(r.window.board()->zoom(), expected);
        }
        QVERIFY(!zoomIn->isEnabled());
        r.menuItem("&V.视图", "缩小")->trigger();
        QVERIFY(zoomIn->isEnabled());
    }

    // 演示速度 in the view menu sets the pace of auto-complete and of a best
    // solution shown; box.ini keeps it.
    void thePaceOfAShownSolutionIsChosenInTheViewMenu() {
        Running r;
        QVERIFY(r.session->startUp());
        struct Case {
            const char* item;
            int walkMs, solutionMs;
        };
        for (const Case& c : {Case{"快", 25, 100}, Case{"慢", 100, 400}, Case{"正常", 50, 200}, Case{"快", 25, 100}}) {
            QAction* pace = r.menuItem("&V.视图", "演示速度");
            QVERIFY(pace && pace->menu());
            QAction* item = nullptr;
            for (QAction* a : pace->menu()->actions())
                if (a->text() == QString::fromUtf8(c.item)) item = a;
            QVERIFY2(item, c.item);
            item->trigger();
            QCOMPARE(r.session->assistant().walkStepMs(), c.walkMs);
            QCOMPARE(r.session->recording().solutionStepMs(), c.solutionMs);
            pace->menu()->popup(QPoint(0, 0));
            QVERIFY2(item->isChecked(), c.item);
            pace->menu()->hide();
        }
        r.window.close();
        QCOMPARE(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("pace", "percent", -1), 50);
    }

    // At 2x every pixel of a square's picture is a 2 x 2 block on screen.
    void theBoardAt2xShowsEachPicturePixelAsABlock() {
        Running r([](const QString& dir) { writeZoom(dir, "200"); });
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        const QImage shown = r.window.board()->grab().toImage();
        QCOMPARE(shown.devicePixelRatio(), 1.0);
        const QImage wall = r.pictures.image(r.session->tilePicture(CELL_WALL)).scaled(30, 30);
        const QImage box = r.pictures.image(r.session->tilePicture(CELL_BOX)).scaled(30, 30);
        for (const auto& [picture, row, col] : {std::tuple{wall, 7, 1}, std::tuple{box, 12, 14}})
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x)
                    QCOMPARE(shown.pixelColor((col - 1) * 60 + x, (row - 1) * 60 + y), picture.pixelColor(x / 2, y / 2));
    }

    // The board's tooltip says where an imported level came from, its
    // texts cut short; a level of the player's own or a built-in one has none.
    void theBoardsTooltipNamesAnImportedLevelsOrigin() {
        Running r;
        QVERIFY(r.session->startUp());
        const Bytes map = encodeLevelMap(testing::boardFromText({"", "", "", "", "    #####", "    #@$.#", "    #####"}));
        const std::string longTitle(100, 'x');
        QCOMPARE(r.session->store().addNewLevels(101, {map, map}, {{"Pack", "First", "Ann"}, {"剪贴板", longTitle, ""}}),
                 (std::vector<int>{101, 102}));
        QCOMPARE(r.session->store().addNewLevels(101, {map}), std::vector<int>{103});
        const struct {
            int level;
            const char* tip;
        } cases[] = {
            {101, "标题：First\n作者：Ann\n关卡集：Pack"},
            {102, "标题：xxxxxxxxxxxxxxxxxxxxxxxx…\n关卡集：剪贴板"},
            {103, ""},
            {1, ""},
        };
        for (const auto& c : cases) {
            r.session->game().chooseLevel(c.level);
            QCOMPARE(r.session->game().state().currentLevel, c.level);
            QCOMPARE(r.window.board()->toolTip(), QString::fromUtf8(c.tip));
        }
    }

    void theSavedZoomIsTakenAtStartUp() {
        struct Case {
            const char* stored;
            int shown;
            int savedBack;
        };
        const Case cases[] = {
            {"150", 150, 150}, {"200", 200, 200},
            // Saved on a larger screen: the largest that fits is shown, and
            // the player's choice is kept for the larger screen.
            {"300", 200, 300},
            {"0", 100, 100},   {"-5", 100, 100}, {"999999", 100, 100}, {"text", 100, 100}, {"175", 100, 100},
            {"", 100, 100},
        };
        for (const Case& c : cases) {
            Running r([&](const QString& dir) { writeZoom(dir, c.stored); });
            QVERIFY(r.session->startUp());
            QVERIFY2(r.window.board()->zoom() == c.shown, c.stored);
            QVERIFY2(r.window.board()->width() == 480 * c.shown / 100, c.stored);
            r.window.close();
            QVERIFY2(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("view", "zoom", -1) == c.savedBack,
                     c.stored);
        }
    }

    // In the room at 1.5x and 2x: a click walks the man to the square under
    // the pointer and a right click pushes the box along the row.
    void pressesOnAZoomedBoardReachTheSquareUnderThePointer() {
        for (const char* zoom : {"150", "200"}) {
            Running r([&](const QString& dir) { writeZoom(dir, zoom); });
            r.resumeInTheRoom();
            QVERIFY(r.session->startUp());
            BoardWidget* board = r.window.board();
            QCOMPARE(board->zoom(), std::atoi(zoom));
            const GameState& st = r.session->game().state();
            QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, squareCentre(*board, 12, 2));
            r.clock.runOut();
            QVERIFY2(manCell(st).first == 12 && manCell(st).second == 2, zoom);
            QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, squareCentre(*board, 12, 15));
            r.clock.runOut();
            QVERIFY2(manCell(st).first == 12 && manCell(st).second == 15, zoom);
            QTest::mousePress(board, Qt::RightButton, Qt::NoModifier, squareCentre(*board, 12, 10));
            QVERIFY2(manCell(st).first == 12 && manCell(st).second == 11, zoom);
            QVERIFY2(r.session->game().board().cellAt(12, 10) == CELL_BOX, zoom);
            QVERIFY2(r.session->game().board().cellAt(12, 14) == CELL_FLOOR, zoom);
        }
    }

    // In the room: Shift + click marks the box and shades its row, the one
    // row it can move along; a click above the row says it cannot go there;
    // Esc and an arrow key unmark it; a click on the row pushes it there as
    // counted steps that undo.
    void aShiftClickedBoxIsPushedWhereTheNextClickPoints() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        BoardWidget* board = r.window.board();
        const GameState& st = r.session->game().state();
        const QString outOfReach = QStringLiteral("箱子推不到那里");
        auto shiftClick = [&](int row, int col) {
            QTest::mousePress(board, Qt::LeftButton, Qt::ShiftModifier, squareCentre(*board, row, col));
        };
        auto click = [&](int row, int col) {
            QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, squareCentre(*board, row, col));
        };

        shiftClick(12, 14);
        QCOMPARE(board->chosenBox(), QPoint(14, 12));
        QList<QPoint> row12;
        for (int col = 2; col <= 15; ++col)
            if (col != 14) row12 += QPoint(col, 12);
        QCOMPARE(board->chosenBoxReach(), row12);
        click(11, 3);
        QCOMPARE(r.window.statusBar()->currentMessage(), outOfReach);
        QCOMPARE(board->chosenBox(), QPoint(14, 12));
        QCOMPARE(manCell(st).first, 8);

        r.keys({Qt::Key_Escape});
        QVERIFY(board->chosenBox().isNull());
        QVERIFY(board->chosenBoxReach().isEmpty());
        QVERIFY(r.window.statusBar()->currentMessage().isEmpty());
        shiftClick(12, 14);
        r.keys({Qt::Key_Left});
        QVERIFY(board->chosenBox().isNull());
        QCOMPARE(manCell(st).second, 7);
        shiftClick(12, 14);
        shiftClick(12, 14);
        QVERIFY(board->chosenBox().isNull());

        shiftClick(12, 14);
        click(12, 3);
        QVERIFY(board->chosenBox().isNull());
        r.clock.runOut();
        // The step left before, twelve steps round to the box's right, then
        // eleven pushes left.
        QCOMPARE(r.session->game().board().cellAt(12, 3), CELL_BOX);
        QCOMPARE(st.stepCount, 24);
        QCOMPARE(st.pushCount, 11);
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:24"));
        r.window.menuAction(MenuItem::Undo)->trigger();
        QCOMPARE(r.session->game().board().cellAt(12, 4), CELL_BOX);
        QCOMPARE(st.stepCount, 23);
    }

    void playsLevelOneToTheEndWithKeys() {
        Running r;
        QVERIFY(r.session->startUp());
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是第1关"));
        QVERIFY(!r.window.menuAction(MenuItem::Undo)->isEnabled());
        r.keys({Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down});
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:6"));
        QCOMPARE(r.window.statusPart(0)->text(), QStringLiteral("X:8  Y:9"));
        QVERIFY(r.window.menuAction(MenuItem::Undo)->isEnabled());
        QVERIFY(r.window.toolbarAction(ToolbarButton::Undo)->isEnabled());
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

    // A step without a push repaints the two squares it changed, as one
    // area, and the position and step texts; the push count and every
    // other widget are left as they are.
    void aStepRepaintsOnlyWhatItChanged() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        r.keys({Qt::Key_Down});
        QTest::qWait(20);
        WindowEvents paints(r.window);
        r.keys({Qt::Key_Right});
        QTest::qWait(20);
        QCOMPARE(r.session->game().state().stepCount, 2);
        const int side = CELL_PIXELS * r.window.board()->zoom() / 100;
        const QRegion board = paints.painted.take(r.window.board());
        QCOMPARE(board.rectCount(), 1);
        QCOMPARE(board.boundingRect().size(), QSize(2 * side, side));
        QVERIFY(!paints.painted.contains(r.window.statusPart(2)));
        QVERIFY(paints.painted.contains(r.window.statusPart(0)));
        QVERIFY(paints.painted.contains(r.window.statusPart(1)));
        for (QObject* other : paints.painted.keys())
            QVERIFY2(qobject_cast<TextStrip*>(other), other->metaObject()->className());
        QCOMPARE(paints.painted.size(), 4);  // the two texts, each under the board and in the status bar
    }

    void aLevelNumberBelowOneChoosesLevelOne() {
        for (const char* typed : {"0", "-3", "abc", ""}) {
            Running r;
            r.resumeInTheRoom();
            QVERIFY(r.session->startUp());
            const GameState& st = r.session->game().state();
            testing::whenShown<LevelSelectWindow>([typed](LevelSelectWindow& w) {
                w.numberBox()->setText(QString::fromUtf8(typed));
                w.okButton()->click();
            });
            QTest::keyClick(&r.window, Qt::Key_F4);
            QVERIFY2(st.currentLevel == 1, typed);
            QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是1关"));
            r.keys({Qt::Key_Down});  // the man of level 1 pushes the box below him
            QCOMPARE(r.window.statusPart(0)->text(), QStringLiteral("X:9  Y:9"));
            QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:1"));
            r.window.close();
            QCOMPARE(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("score", "lastscore", -1), 1);
        }
    }

    // A step changes the position and step texts and nothing else: no
    // widget of the window asks for a new layout. (The first step offers
    // undo, which the toolbar lays out once.)
    void aStepLaysNothingOutAgain() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        r.keys({Qt::Key_Down});
        QTest::qWait(20);
        WindowEvents requests(r.window);
        for (int i = 0; i < 3; ++i) r.keys({Qt::Key_Right, Qt::Key_Left});
        QTest::qWait(20);
        QCOMPARE(r.session->game().state().stepCount, 7);
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:7"));
        QCOMPARE(requests.layoutRequests, 0);
    }

    void theTextRowsLineUpAndTheWindowKeepsItsSize() {
        Running r;
        QVERIFY(r.session->startUp());
        QTest::qWait(20);  // the layout settles as it would on screen
        const QSize atStart = r.window.size();
        auto* label1 = r.window.findChild<TextStrip*>(QStringLiteral("标签1"));
        auto* label2 = r.window.findChild<TextStrip*>(QStringLiteral("标签2"));
        auto rect = [&](QWidget* w) { return QRect(w->mapTo(&r.window, QPoint(0, 0)), w->size()); };
        // Each label stands over its status-bar part: same left edge, same width.
        auto linedUp = [&] {
            for (const auto& [label, part] : {std::pair{label2, r.window.statusPart(0)}, std::pair{label1, r.window.statusPart(1)}}) {
                QCOMPARE(rect(label).left(), rect(part).left());
                QCOMPARE(rect(label).width(), rect(part).width());
                QCOMPARE(label->height(), part->height());
            }
        };
        linedUp();
        r.keys({Qt::Key_Down});  // the first step shows the step text for the first time
        QTest::qWait(20);
        QCOMPARE(r.window.size(), atStart);
        linedUp();
    }

    void theBoardShowsTheManAndHisAnimation() {
        Running r;
        QVERIFY(r.session->startUp());
        const QImage before = r.window.board()->snapshot();
        const QImage man = r.pictures.image(r.session->tilePicture(CELL_MAN_DOWN));
        QVERIFY(!man.isNull());
        // He turns to his other picture by himself, at the pace of his animation.
        QCOMPARE(r.window.animationTimer().interval(), 500);
        QTRY_COMPARE_WITH_TIMEOUT(r.session->game().board().cellAt(8, 9), 58, 2000);
        QVERIFY(r.window.board()->snapshot() != before);
    }

    // A man is drawn over the floor or goal he stands on: where his picture
    // is see-through that square shows, never the square's last painting
    // (the other frame, say); a scheme's opaque man covers it as before.
    void aManIsDrawnOverTheSquareHeStandsOn() {
        const QColor floor(Qt::blue), goal(Qt::yellow), oldPaint(Qt::gray), figure(Qt::red), opaque(Qt::green);
        auto solid = [](QColor c) {
            QImage i(30, 30, QImage::Format_ARGB32);
            i.fill(c);
            return i;
        };
        // A see-through man whose figure is a block at column x.
        auto seeThrough = [&](int x) {
            QImage i(30, 30, QImage::Format_ARGB32);
            i.fill(Qt::transparent);
            QPainter(&i).fillRect(x, 10, 8, 10, figure);
            return i;
        };
        struct Case {
            const char* name;
            CellCode code, otherFrame;
            QImage man;
            QColor corner, leftBlock, rightBlock;
        };
        const Case cases[] = {
            {"on floor", CELL_MAN_DOWN, CELL_MAN_DOWN + 1, seeThrough(2), floor, figure, floor},
            {"second frame on a goal", CELL_MAN_ON_GOAL_LEFT + 1, CELL_MAN_ON_GOAL_LEFT, seeThrough(2), goal, figure,
             goal},
            {"opaque", CELL_MAN_RIGHT, CELL_MAN_RIGHT + 1, solid(opaque), opaque, opaque, opaque},
            // nothing is drawn: the square keeps showing the other frame
            {"no picture", CELL_MAN_UP, CELL_MAN_UP + 1, QImage(), floor, floor, figure},
        };
        for (const Case& c : cases) {
            BoardWidget board(1, 1);
            // The square shows an old painting, then the other frame, whose
            // figure stands on the right.
            board.drawPicture(solid(oldPaint), 0, 0, 30, 30);
            board.setPictureLookup([&](CellCode code) {
                if (code == CELL_FLOOR) return solid(floor);
                if (code == CELL_GOAL) return solid(goal);
                if (code == c.otherFrame) return seeThrough(20);
                return code == c.code ? c.man : QImage();
            });
            board.drawCell(1, 1, c.otherFrame);
            board.drawCell(1, 1, c.code);
            const QImage shot = board.snapshot();
            const qreal scale = shot.devicePixelRatio();
            const auto at = [&](int x, int y) { return shot.pixelColor(qRound(x * scale), qRound(y * scale)); };
            QVERIFY2(at(0, 0) == c.corner, c.name);
            QVERIFY2(at(5, 15) == c.leftBlock, c.name);
            QVERIFY2(at(24, 15) == c.rightBlock, c.name);
        }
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
        QVERIFY(!r.window.toolbarAction(ToolbarButton::Sound)->isChecked());
        r.window.toolbarAction(ToolbarButton::Sound)->trigger();
        QCOMPARE(r.session->game().state().soundOn, 1);
        QVERIFY(r.window.toolbarAction(ToolbarButton::Sound)->isChecked());
        QVERIFY(r.window.soundAction()->isChecked());
    }

    void everyMenuItemAndToolbarButtonRunsItsCommand() {
        Running r;
        QVERIFY(r.session->startUp());
        QString helpOpened;
        r.window.setHelpOpener([&](const QString& path) {
            helpOpened = path;
            return true;
        });
        QFile help(r.dir.path() + "/box.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        const GameState& st = r.session->game().state();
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
            std::optional<ToolbarButton> button;  // none: menu only
            const char* title;
        };
        for (const Modal& m : {Modal{"&O.功能", "选关", ToolbarButton::ChooseLevel, "选关"},
                               Modal{"&N.设计", "新的想法", ToolbarButton::NewLevel, "设计关卡"},
                               Modal{"&N.设计", "编辑方案", ToolbarButton::EditScheme, "方案设计"},
                               Modal{"&N.设计", "选择方案", ToolbarButton::ChooseScheme, "选择方案"},
                               Modal{"&H.帮助", "关于", std::nullopt, "关于 Tarrik2.2"}}) {
            QAction* a = item(m.menu, m.item);
            QVERIFY2(a, m.item);
            QCOMPARE(closeModalOpenedBy([&] { a->trigger(); }), QString::fromUtf8(m.title));
            if (m.button)
                QCOMPARE(closeModalOpenedBy([&] { r.window.toolbarAction(*m.button)->trigger(); }),
                         QString::fromUtf8(m.title));
        }
        r.keys({Qt::Key_Down});
        item("&O.功能", "撤消")->trigger();
        QCOMPARE(st.stepCount, 0);
        r.keys({Qt::Key_Down});
        item("&O.功能", "重来")->trigger();
        QCOMPARE(manCell(st).first, 8);
        item("&O.功能", "声音")->trigger();
        QVERIFY(!st.soundOn);
        item("&R.录像", "开始录像")->trigger();
        QCOMPARE(st.mode, GameMode::recording);
        r.keys({Qt::Key_Down});
        item("&R.录像", "停止录像")->trigger();
        QCOMPARE(st.mode, GameMode::recordingHeld);
        QCOMPARE(st.recordedKeys, std::vector<std::int32_t>{KEY_DOWN});
        item("&R.录像", "保存录像...")->trigger();
        item("&R.录像", "打开录像文件...")->trigger();
        QCOMPARE(r.dialogs.fileRequests.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(r.dialogs.fileRequests[0].title), QStringLiteral("保存游戏录像"));
        QCOMPARE(QString::fromStdString(r.dialogs.fileRequests[1].title), QStringLiteral("打开游戏录像"));
        item("&R.录像", "播放录像")->trigger();
        r.clock.runOut();
        QCOMPARE(st.mode, GameMode::playbackOnShow);
        QVERIFY(item("&R.录像", "返回游戏")->isEnabled());
        item("&R.录像", "返回游戏")->trigger();
        QCOMPARE(st.mode, GameMode::recordingHeld);
        item("&H.帮助", "帮助")->trigger();
        QCOMPARE(helpOpened, r.dir.path() + "/box.html");
        r.window.toolbarAction(ToolbarButton::Quit)->trigger();  // the menu's 退出 is Ctrl+Q, tested with the shortcuts
        QVERIFY(r.session->settingsSaved());
    }

    void theAboutWindowsMusicIsHeardWithTheGamesSoundOff() {
        Running r;
        QVERIFY(r.session->startUp());
        r.session->game().toggleSound();
        QCOMPARE(r.session->game().state().soundOn, 0);
        QAction* about = nullptr;
        for (QAction* a : r.window.menuBar()->actions().back()->menu()->actions())
            if (a->text() == QStringLiteral("关于")) about = a;
        QVERIFY(about);
        const long long before = r.playsOf(SoundSlot::backgroundMusic);
        QCOMPARE(closeModalOpenedBy([&] { about->trigger(); }), QStringLiteral("关于 Tarrik2.2"));
        QCOMPARE(r.playsOf(SoundSlot::backgroundMusic) - before, 1);
    }

    void shortcutsReachTheirCommands() {
        Running r;
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        QString helpOpened;
        r.window.setHelpOpener([&](const QString& path) {
            helpOpened = path;
            return true;
        });
        QFile help(r.dir.path() + "/box.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(&r.window, Qt::Key(key), mods);
        };
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!st.soundOn);  // once per press, not twice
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

    void helpSaysWhereItsPageIsWhenItCannotBeShown() {
        struct Case {
            const char* name;
            bool pageThere;
            bool opens;           // a program took the page
            const char* message;  // the part of the message that says why; nullptr: none
        };
        const Case cases[] = {
            {"opened", true, true, nullptr},
            {"no program to open it", true, false, "没有可以打开帮助文件的程序"},
            {"no page", false, true, "帮助文件不存在"},
        };
        for (const Case& c : cases) {
            Running r;
            QVERIFY(r.session->startUp());
            const QString page = r.dir.path() + "/box.html";
            if (c.pageThere) {
                QFile help(page);
                QVERIFY(help.open(QIODevice::WriteOnly));
            }
            int tries = 0;
            r.window.setHelpOpener([&](const QString& path) {
                ++tries;
                return c.opens && path == page;
            });
            QTest::keyClick(&r.window, Qt::Key_F1);
            QVERIFY2(tries == (c.pageThere ? 1 : 0), c.name);
            if (!c.message) {
                QVERIFY2(r.dialogs.messages.empty(), c.name);
                continue;
            }
            QVERIFY2(r.dialogs.messages.size() == 1, c.name);
            const QString text = QString::fromStdString(r.dialogs.messages[0].text);
            QVERIFY2(text.contains(QString::fromUtf8(c.message)), qPrintable(text));
            QVERIFY2(text.contains(page), qPrintable(text));
            QCOMPARE(QString::fromStdString(r.dialogs.messages[0].title), QStringLiteral("帮助"));
        }
    }

    void itemAndButtonStatesFollowTheGame() {
        Running r;
        QVERIFY(r.session->startUp());
        QAction* undoItem = r.window.menuAction(MenuItem::Undo);
        QAction* undoButton = r.window.toolbarAction(ToolbarButton::Undo);
        QVERIFY(!undoItem->isEnabled() && !undoButton->isEnabled());
        QVERIFY(r.window.menuAction(MenuItem::StartRecording)->isEnabled());
        QVERIFY(!r.window.menuAction(MenuItem::PlayRecording)->isEnabled());
        r.keys({Qt::Key_Left});  // refused, still taken in
        QVERIFY(undoItem->isEnabled() && undoButton->isEnabled());
        r.window.toolbarAction(ToolbarButton::Undo)->trigger();
        QVERIFY(!undoItem->isEnabled() && !undoButton->isEnabled());
        r.session->recording().startRecording();
        QVERIFY(!r.window.menuAction(MenuItem::Restart)->isEnabled());
        QVERIFY(!r.window.designMenu()->menuAction()->isEnabled());
        QVERIFY(r.window.toolbarAction(ToolbarButton::Restart)->isEnabled());  // toolbar buttons keep their state
        // The design menu's items, and so their shortcuts, go with the menu.
        for (QAction* a : r.window.designMenu()->actions()) QVERIFY(!a->isEnabled());
        r.window.toolbarAction(ToolbarButton::Restart)->trigger();  // a restart ends the recording
        QVERIFY(r.window.menuAction(MenuItem::Restart)->isEnabled());
        QVERIFY(r.window.designMenu()->menuAction()->isEnabled());
        for (QAction* a : r.window.designMenu()->actions()) QVERIFY(a->isEnabled());
        QVERIFY(!r.window.menuAction(MenuItem::StopRecording)->isEnabled());
        r.window.toolbarAction(ToolbarButton::Sound)->trigger();
        QVERIFY(!r.window.soundAction()->isChecked());
        QVERIFY(!r.window.toolbarAction(ToolbarButton::Sound)->isChecked());
    }

    void theClickSoundIsOnlyForPressesOutsideTheControls() {
        Running r;
        QVERIFY(r.session->startUp());
        QWidget* central = r.window.centralWidget();
        auto* toolbar = r.window.findChild<QToolBar*>(QStringLiteral("工具条1"));
        QVERIFY(toolbar);
        auto* label1 = r.window.findChild<TextStrip*>(QStringLiteral("标签1"));
        auto* label2 = r.window.findChild<TextStrip*>(QStringLiteral("标签2"));
        QVERIFY(label1 && label2);
        const QPoint margin(0, 5);  // not (0, 0): QTest reads a null point as the centre
        QCOMPARE(central->childAt(margin), nullptr);  // the window's own area, no control there
        const QPoint toolbarGap(toolbar->width() - 3, toolbar->height() / 2);
        QCOMPARE(toolbar->childAt(toolbarGap), nullptr);  // past the last button
        struct Case {
            const char* where;
            QWidget* widget;
            QPoint at;
            Qt::MouseButton button;
            long long clicks;
        };
        const Case cases[] = {
            {"window margin", central, margin, Qt::LeftButton, 1},
            {"window margin, right button", central, margin, Qt::RightButton, 0},
            {"标签1", label1, label1->rect().center(), Qt::LeftButton, 0},
            {"标签2", label2, label2->rect().center(), Qt::LeftButton, 0},
            {"status part 0", r.window.statusPart(0), r.window.statusPart(0)->rect().center(), Qt::LeftButton, 0},
            {"status part 1", r.window.statusPart(1), r.window.statusPart(1)->rect().center(), Qt::LeftButton, 0},
            {"status bar", r.window.statusBar(), QPoint(r.window.statusBar()->width() - 2, 2), Qt::LeftButton, 0},
            {"toolbar past its buttons", toolbar, toolbarGap, Qt::LeftButton, 0},
        };
        for (const Case& c : cases) {
            const long long before = r.playsOf(SoundSlot::clickSound);
            QTest::mouseClick(c.widget, c.button, Qt::NoModifier, c.at);
            QVERIFY2(r.playsOf(SoundSlot::clickSound) - before == c.clicks, c.where);
        }
        r.session->game().toggleSound();
        const std::size_t plays = r.sound.plays.size();
        QTest::mouseClick(central, Qt::LeftButton, Qt::NoModifier, margin);
        QCOMPARE(r.sound.plays.size(), plays);
    }

    void aHeldArrowKeyLoopsTheMoveSoundUntilItIsReallyReleased() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        QCOMPARE(manCell(st).second, 8);
        r.sendKey(QEvent::KeyPress, Qt::Key_Right, false);
        // The window system repeats a held key as release/press pairs marked as repeats.
        for (int i = 0; i < 3; ++i) {
            r.sendKey(QEvent::KeyRelease, Qt::Key_Right, true);
            r.sendKey(QEvent::KeyPress, Qt::Key_Right, true);
        }
        // A repeat's release leaves the sound running, however long its
        // press takes to follow.
        const QTimer& soundEnds = r.window.moveSoundTimer();
        r.sendKey(QEvent::KeyRelease, Qt::Key_Right, true);
        QVERIFY(!soundEnds.isActive());
        r.sendKey(QEvent::KeyPress, Qt::Key_Right, true);
        QCOMPARE(manCell(st).second, 13);
        QCOMPARE(st.stepCount, 5);
        // One looping move sound, heard all the while the key was held.
        QCOMPARE(r.playsOf(SoundSlot::moveSound), 1);
        QVERIFY(r.sound.plays.back().looping);
        QCOMPARE(r.sound.stops, 0);
        r.sendKey(QEvent::KeyRelease, Qt::Key_Right, false);
        // It ends a little after the real release, and only once.
        QCOMPARE(r.sound.stops, 0);
        QVERIFY(soundEnds.isActive());
        QCOMPARE(soundEnds.interval(), 200);
        QTRY_COMPARE_WITH_TIMEOUT(r.sound.stops, 1, 10000);
        QVERIFY(!soundEnds.isActive());
        QCOMPARE(r.sound.stops, 1);
    }

    void quittingDuringAWalkOrAPlaybackEndsItAndSavesOnce() {
        for (const bool playback : {false, true}) {
            const char* what = playback ? "playback" : "walk";
            Running r;
            r.resumeInTheRoom();
            QVERIFY(r.session->startUp());
            const GameState& st = r.session->game().state();
            int quits = 0;
            r.window.setQuitHandler([&] { ++quits; });
            if (playback) {
                r.session->recording().startRecording();
                r.keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
                r.session->recording().stopRecording();
            }
            // The close arrives while the walk or playback waits after its
            // second step; not one step may follow it.
            int stepsAtClose = -1, colAtClose = -1;
            auto close = [&] {
                stepsAtClose = st.stepCount;
                colAtClose = manCell(st).second;
                r.window.close();
            };
            r.during(1, close);
            if (playback) r.session->recording().playRecording();
            else r.session->navigator().clickToMove(12, 2);
            r.clock.runOut();
            QVERIFY2(playback ? colAtClose > 8 : stepsAtClose > 0, what);  // under way when closed
            QCOMPARE(st.stepCount, stepsAtClose);
            QCOMPARE(manCell(st).second, colAtClose);
            QVERIFY2(r.session->settingsSaved(), what);
            QCOMPARE(quits, 1);
            QVERIFY(!r.window.isVisible());
            QVERIFY(st.mode != GameMode::playbackRunning);
            QVERIFY(!r.session->driver().running());
            // Stopped on the way: not at the walk's target, not at the recording's end.
            if (playback) QVERIFY(manCell(st).first == 8 && manCell(st).second < 13);
            else QVERIFY(manCell(st).first != 12 || manCell(st).second != 2);
            const QString ini = r.dir.path() + "/box.ini";
            QCOMPARE(ProfileFile(ini.toStdString()).getInt("score", "lastscore", 0), ROOM_LEVEL);
            // Written once: neither another close nor another quit writes again.
            QVERIFY(QFile::remove(ini));
            r.window.close();
            r.window.quitGame();
            QVERIFY2(!QFile::exists(ini), what);
            QCOMPARE(quits, 1);
        }
    }

    void watchingAPlaybackLeavesTheScoreAlone() {
        Running r;
        QVERIFY(r.session->startUp());
        r.session->recording().startRecording();
        r.keys({Qt::Key_Down, Qt::Key_Up});
        r.session->recording().stopRecording();
        r.session->recording().playRecording();
        r.clock.runOut();
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:4"));
        r.session->recording().returnToGame();
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:2"));
        QCOMPARE(r.window.findChild<TextStrip*>(QStringLiteral("标签1"))->text(), QStringLiteral("你的移动步数为:2"));
        // The rest of level 1's eleven-step solution: the best kept is eleven.
        r.keys({Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right,
                Qt::Key_Up, Qt::Key_Up});
        QCOMPARE(r.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("box", "box1", 0), 11);
    }

    // The window's command table where the player sees it: what each
    // recording command leaves on offer in the menus and on the toolbar.
    void eachCommandLeavesTheCommandsOfItsColumnOffered() {
        Running r;
        QVERIFY(r.session->startUp());  // a level load
        enum Offer { Off, On };
        struct Row {
            MenuItem item;
            const char* name;
            Offer levelLoad, start, stop, playing, playbackEnd, returnToGame;
        };
        // Undo: nothing to take back after the load and at the start, the
        // recorded step from then on.
        const Row table[] = {
            {MenuItem::StartRecording, "开始录像", On, Off, On, Off, On, On},
            {MenuItem::StopRecording, "停止录像", Off, On, Off, Off, Off, Off},
            {MenuItem::SaveRecording, "保存录像", Off, Off, On, Off, On, On},
            {MenuItem::OpenRecording, "打开录像文件", On, Off, On, Off, On, On},
            {MenuItem::PlayRecording, "播放录像", Off, Off, On, Off, On, On},
            {MenuItem::StopPlayback, "停止播放", Off, Off, Off, On, Off, Off},
            {MenuItem::ReturnToGame, "返回游戏", Off, Off, Off, Off, On, Off},
            {MenuItem::Undo, "撤消", Off, Off, On, Off, On, On},
            {MenuItem::Restart, "重来", On, Off, On, Off, On, On},
            {MenuItem::ChooseLevel, "选关", On, Off, On, Off, On, On},
            {MenuItem::LevelList, "关卡一览", On, Off, On, Off, On, On},
            {MenuItem::DesignMenu, "设计", On, Off, On, Off, On, On},
            {MenuItem::SavePosition, "保存局面", On, On, On, Off, Off, On},
            {MenuItem::RestorePosition, "恢复局面", On, Off, On, Off, On, On},
            {MenuItem::UndoToLastPush, "撤消到上次推箱", Off, Off, On, Off, On, On},
            {MenuItem::PauseOrGoOn, "暂停/继续播放", Off, Off, Off, On, Off, Off},
            {MenuItem::StepBack, "后退一步", Off, Off, Off, On, Off, Off},
            {MenuItem::StepForward, "前进一步", Off, Off, Off, On, Off, Off},
            {MenuItem::JumpToStart, "跳到开头", Off, Off, Off, On, Off, Off},
            {MenuItem::JumpToEnd, "跳到结尾", Off, Off, Off, On, Off, Off},
            {MenuItem::Faster, "播放加快", Off, Off, Off, On, Off, Off},
            {MenuItem::Slower, "播放减慢", Off, Off, Off, On, Off, Off},
            // Taken over once paused, or at the playback's end.
            {MenuItem::TakeOver, "从这里接着玩", Off, Off, Off, Off, On, Off},
        };
        auto check = [&](const char* column, Offer Row::*offer) {
            for (const Row& row : table) {
                const QString where = QStringLiteral("%1 / %2").arg(QString::fromUtf8(row.name), QString::fromUtf8(column));
                QVERIFY2(r.window.menuAction(row.item)->isEnabled() == (row.*offer == On), qPrintable(where));
            }
            // The undo button offers what the undo item offers, the design
            // menu's items what the menu offers; every other command is
            // offered unless a playback runs.
            QCOMPARE(r.window.toolbarAction(ToolbarButton::Undo)->isEnabled(), r.window.menuAction(MenuItem::Undo)->isEnabled());
            for (QAction* a : r.window.designMenu()->actions())
                QCOMPARE(a->isEnabled(), r.window.menuAction(MenuItem::DesignMenu)->isEnabled());
            const bool others = offer != &Row::playing;
            QCOMPARE(r.window.soundAction()->isEnabled(), others);
            for (ToolbarButton button : {ToolbarButton::Restart, ToolbarButton::Sound, ToolbarButton::ChooseLevel,
                                         ToolbarButton::Quit, ToolbarButton::NewLevel, ToolbarButton::EditScheme,
                                         ToolbarButton::ChooseScheme})
                QCOMPARE(r.window.toolbarAction(button)->isEnabled(), others);
        };
        check("levelLoad", &Row::levelLoad);
        r.session->recording().startRecording();
        check("start", &Row::start);
        r.keys({Qt::Key_Down});
        r.session->recording().stopRecording();
        check("stop", &Row::stop);
        bool checkedWhilePlaying = false;
        r.during(0, [&] {
            check("playing", &Row::playing);
            checkedWhilePlaying = true;
        });
        r.session->recording().playRecording();
        r.clock.runOut();
        QVERIFY(checkedWhilePlaying);
        check("playbackEnd", &Row::playbackEnd);
        r.session->recording().returnToGame();
        check("returnToGame", &Row::returnToGame);
    }

    // Presses on a board reach the game as the square under the pointer.
    void aPressOnTheBoardGivesTheSquareUnderIt() {
        struct Case {
            QPoint at;
            Qt::MouseButton button;
            int row, col;  // 0: no press reaches the game
        };
        const Case cases[] = {
            {{1, 0}, Qt::LeftButton, 1, 1},      {{29, 29}, Qt::LeftButton, 1, 1},
            {{30, 1}, Qt::LeftButton, 1, 2},     {{1, 30}, Qt::RightButton, 2, 1},
            {{59, 89}, Qt::LeftButton, 3, 2},    {{479, 419}, Qt::RightButton, 14, 16},
            {{450, 390}, Qt::LeftButton, 14, 16}, {{480, 1}, Qt::LeftButton, 0, 0},
            {{1, 420}, Qt::LeftButton, 0, 0},    {{-1, 10}, Qt::LeftButton, 0, 0},
            {{10, -1}, Qt::LeftButton, 0, 0},    {{45, 45}, Qt::MiddleButton, 0, 0},
        };
        BoardWidget board(BOARD_COLS, BOARD_ROWS);
        QSignalSpy pressed(&board, &BoardWidget::pressed);
        for (const Case& c : cases) {
            pressed.clear();
            QTest::mousePress(&board, c.button, Qt::NoModifier, c.at);
            const QString where = QStringLiteral("%1,%2").arg(c.at.x()).arg(c.at.y());
            if (c.row == 0) {
                QVERIFY2(pressed.isEmpty(), qPrintable(where));
                continue;
            }
            QVERIFY2(pressed.size() == 1, qPrintable(where));
            QCOMPARE(pressed[0][0].value<Qt::MouseButton>(), c.button);
            QCOMPARE(pressed[0][1].toInt(), c.row);
            QCOMPARE(pressed[0][2].toInt(), c.col);
        }
    }

    void aPlaybackTakesNoInputButWhatStopsIt() {
        struct Case {
            const char* how;
            std::function<void(Running&)> stop;
        };
        const Case cases[] = {
            {"Esc", [](Running& r) { QTest::keyClick(r.window.board(), Qt::Key_Escape); }},
            {"停止播放", [](Running& r) { r.window.menuAction(MenuItem::StopPlayback)->trigger(); }},
        };
        for (const Case& c : cases) {
            Running r;
            r.resumeInTheRoom();
            QVERIFY(r.session->startUp());
            const GameState& st = r.session->game().state();
            r.session->recording().startRecording();
            r.keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
            r.session->recording().stopRecording();
            r.keys({Qt::Key_Left});  // before the playback: the man at (8, 12), six steps made
            auto* toolbar = r.window.findChild<QToolBar*>(QStringLiteral("工具条1"));
            QAction* stopItem = r.window.menuAction(MenuItem::StopPlayback);
            bool tried = false;
            // Besides stopping, only the playback's own steering is offered.
            const QList<QAction*> steering = {
                r.window.menuAction(MenuItem::PauseOrGoOn), r.window.menuAction(MenuItem::StepBack),
                r.window.menuAction(MenuItem::StepForward), r.window.menuAction(MenuItem::JumpToStart),
                r.window.menuAction(MenuItem::JumpToEnd),   r.window.menuAction(MenuItem::Faster),
                r.window.menuAction(MenuItem::Slower),      r.window.toolbarAction(ToolbarButton::StepBack),
                r.window.toolbarAction(ToolbarButton::StepForward)};
            // In the middle of the playback: the wait after its second step.
            r.during(1, [&] {
                for (QAction* menu : r.window.menuBar()->actions()) {
                    const bool open = menu->text() == QStringLiteral("&R.录像") || menu->text() == QStringLiteral("&V.视图");
                    QVERIFY2(menu->isEnabled() == open, qPrintable(menu->text()));
                    for (QAction* a : menu->menu()->actions())
                        if (!a->isSeparator())
                            QVERIFY2(a->isEnabled() == (a == stopItem || steering.contains(a)), qPrintable(a->text()));
                }
                for (QAction* button : toolbar->actions())
                    if (!button->isSeparator()) QVERIFY(button->isEnabled() == steering.contains(button));
                const int col = manCell(st).second, steps = st.stepCount;
                const std::size_t plays = r.sound.plays.size();
                r.keys({Qt::Key_Up, Qt::Key_Down, Qt::Key_A, Qt::Key_Return});
                QTest::keyClick(&r.window, Qt::Key_F2);
                QTest::keyClick(&r.window, Qt::Key_F4);
                QTest::mouseClick(r.window.board(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 345));  // square (12, 2)
                QTest::mouseClick(r.window.centralWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 5));
                QTest::mouseClick(toolbar->widgetForAction(r.window.toolbarAction(ToolbarButton::Restart)), Qt::LeftButton);
                QCOMPARE(manCell(st).second, col);
                QCOMPARE(st.stepCount, steps);
                QCOMPARE(st.mode, GameMode::playbackRunning);
                QCOMPARE(r.sound.plays.size(), plays);
                QCOMPARE(QApplication::activeModalWidget(), nullptr);
                c.stop(r);
                tried = true;
            });
            r.session->recording().playRecording();
            r.clock.runOut();
            QVERIFY(tried);
            QVERIFY2(manCell(st).second < 13, c.how);  // the recording ends at column 13
            QCOMPARE(st.mode, GameMode::playbackOnShow);
            QVERIFY(r.window.menuAction(MenuItem::Restart)->isEnabled());
            QVERIFY(!stopItem->isEnabled());
            QVERIFY(r.window.toolbarAction(ToolbarButton::Restart)->isEnabled());
            QVERIFY(r.window.menuBar()->actions().front()->isEnabled());
            r.window.menuAction(MenuItem::ReturnToGame)->trigger();
            QCOMPARE(manCell(st).second, 12);
            QCOMPARE(st.stepCount, 6);
            r.keys({Qt::Key_Left});
            QCOMPARE(manCell(st).second, 11);
        }
    }

    // A playback steered by its keys, the toolbar and the 视图 menu, shown in
    // the status bar, then taken over as the player's game; outside a
    // playback the same keys do what they always did.
    void aPlaybackIsSteeredAndTakenOver() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        QLabel* progress = r.window.playbackPart();
        auto* position = r.window.statusPart(0);
        QVERIFY(!progress->isVisibleTo(&r.window));
        // Outside a playback Space, Home, End, + and - click as any other key.
        const long long clicks = r.playsOf(SoundSlot::clickSound);
        r.keys({Qt::Key_Space, Qt::Key_Home, Qt::Key_End, Qt::Key_Plus, Qt::Key_Minus});
        QCOMPARE(r.playsOf(SoundSlot::clickSound), clicks + 5);
        QCOMPARE(manCell(st).second, 8);
        r.session->recording().startRecording();
        r.keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        r.session->recording().stopRecording();
        r.keys({Qt::Key_Left});  // the game's attempt: six steps, the man at (8, 12)
        r.window.menuAction(MenuItem::PlayRecording)->trigger();
        QVERIFY(progress->isVisibleTo(&r.window));
        QVERIFY(!position->isVisibleTo(&r.window));
        QCOMPARE(progress->text(), QStringLiteral("第1步/共5步 1x"));
        QVERIFY(!r.window.menuAction(MenuItem::TakeOver)->isEnabled());
        // The toolbar has room for the two new buttons beside the old ones.
        auto* toolbar = r.window.findChild<QToolBar*>(QStringLiteral("工具条1"));
        for (QAction* button : toolbar->actions())
            QVERIFY2(button->isSeparator() || toolbar->widgetForAction(button)->isVisible(), qPrintable(button->text()));
        struct Step {
            const char* what;
            std::function<void()> act;
            int col;
            const char* shown;
        };
        const Step steps[] = {
            {"Space", [&] { r.keys({Qt::Key_Space}); }, 9, "第1步/共5步 1x 暂停"},
            {"Right twice", [&] { r.keys({Qt::Key_Right, Qt::Key_Right}); }, 11, "第3步/共5步 1x 暂停"},
            {"Left", [&] { r.keys({Qt::Key_Left}); }, 10, "第2步/共5步 1x 暂停"},
            {"End", [&] { r.keys({Qt::Key_End}); }, 13, "第5步/共5步 1x 暂停"},
            {"Home", [&] { r.keys({Qt::Key_Home}); }, 8, "第0步/共5步 1x 暂停"},
            {"the toolbar's 前进一步", [&] { r.window.toolbarAction(ToolbarButton::StepForward)->trigger(); }, 9,
             "第1步/共5步 1x 暂停"},
            {"the menu's 前进一步", [&] { r.window.menuAction(MenuItem::StepForward)->trigger(); }, 10,
             "第2步/共5步 1x 暂停"},
            {"the toolbar's 后退一步", [&] { r.window.toolbarAction(ToolbarButton::StepBack)->trigger(); }, 9,
             "第1步/共5步 1x 暂停"},
            {"+ and =", [&] { r.keys({Qt::Key_Plus, Qt::Key_Equal}); }, 9, "第1步/共5步 4x 暂停"},
            {"-", [&] { r.keys({Qt::Key_Minus}); }, 9, "第1步/共5步 2x 暂停"},
            {"Right", [&] { r.keys({Qt::Key_Right}); }, 10, "第2步/共5步 2x 暂停"},
        };
        for (const Step& step : steps) {
            step.act();
            r.clock.runOut();  // paused: no step of its own
            QVERIFY2(manCell(st).second == step.col, step.what);
            QCOMPARE(progress->text(), QString::fromUtf8(step.shown));
            QCOMPARE(st.mode, GameMode::playbackRunning);
        }
        QCOMPARE(st.stepCount, 6 + 2);  // the playback counts on from the game's count
        QVERIFY(r.window.menuAction(MenuItem::TakeOver)->isEnabled());
        QAction* takeOver = r.menuItem("&V.视图", "从这里接着玩");
        QVERIFY(takeOver == r.window.menuAction(MenuItem::TakeOver));
        takeOver->trigger();
        QCOMPARE(st.mode, GameMode::idle);
        QCOMPARE(st.stepCount, 2);
        QCOMPARE(manCell(st).second, 10);
        QVERIFY(!progress->isVisibleTo(&r.window));
        QVERIFY(position->isVisibleTo(&r.window));
        QVERIFY(r.window.menuAction(MenuItem::Undo)->isEnabled());
        QVERIFY(!r.window.menuAction(MenuItem::ReturnToGame)->isEnabled());
        // The player's game: the arrows step the man, undo takes the playback's steps back.
        r.keys({Qt::Key_Right});
        QCOMPARE(manCell(st).second, 11);
        QCOMPARE(st.stepCount, 3);
        r.window.menuAction(MenuItem::Undo)->trigger();
        r.window.menuAction(MenuItem::Undo)->trigger();
        QCOMPARE(manCell(st).second, 9);
        QCOMPARE(st.stepCount, 1);
    }

    // Redo by its menu item and both its shortcuts, the item offered exactly
    // while an undone step waits; the push count beside the step count.
    void redoAndThePushCountReachTheWindow() {
        Running r;
        QVERIFY(r.session->startUp());
        QStringList menus;
        for (QAction* menu : r.window.menuBar()->actions()) menus << menu->text();
        QCOMPARE(menus, (QStringList{"&O.功能", "&N.设计", "&R.录像", "&L.关卡", "&T.工具", "&V.视图", "&H.帮助"}));
        QAction* redo = r.window.menuAction(MenuItem::Redo);
        QCOMPARE(redo->text(), QStringLiteral("重做"));
        const GameState& st = r.session->game().state();
        QVERIFY(!redo->isEnabled());
        r.keys({Qt::Key_Down, Qt::Key_Up});  // the man of level 1 pushes the box below him, then steps back
        QCOMPARE(r.window.statusPart(2)->text(), QStringLiteral("推箱次数:1"));
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(r.window.statusPart(2)->text(), QStringLiteral("推箱次数:0"));
        QVERIFY(redo->isEnabled());
        QTest::keyClick(&r.window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:1"));
        QCOMPARE(r.window.statusPart(2)->text(), QStringLiteral("推箱次数:1"));
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(st.stepCount, 2);
        QVERIFY(!redo->isEnabled());
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        redo->trigger();
        QCOMPARE(st.stepCount, 2);
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        r.keys({Qt::Key_Left});  // a new step: nothing left to redo
        QVERIFY(!redo->isEnabled());
        // The step count keeps the position text's neighbour and room for
        // its text beside the push count.
        QCOMPARE(r.window.statusPart(0)->width(), 190);
        const TextStrip* steps = r.window.statusPart(1);
        QVERIFY(steps->width() >= steps->fontMetrics().horizontalAdvance(QString::fromStdString(Game::stepsText(99999))));
        QVERIFY(r.window.statusPart(2)->geometry().left() >= steps->geometry().right());
    }

    // 关卡一览 from its key: a solved level's best solution plays like a
    // recording and the game comes back; a level chosen there is loaded as
    // 选关 loads it.
    void theLevelListShowsABestSolutionAndPlaysALevel() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        r.keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        QCOMPARE(QString::fromStdString(r.dialogs.messages.at(0).title), QStringLiteral("恭喜"));
        QCOMPARE(st.currentLevel, 1);  // no level 102: the game goes on at level 1
        r.keys({Qt::Key_Down});
        const Board levelOne = r.session->game().board();
        auto pick = [](int level, std::function<void(LevelListWindow&)> act) {
            testing::whenShown<LevelListWindow>([level, act](LevelListWindow& w) {
                auto* sorted = static_cast<QSortFilterProxyModel*>(w.table()->model());
                w.table()->selectRow(sorted->mapFromSource(w.model().index(w.model().rowOfLevel(level), 0)).row());
                act(w);
            });
        };
        pick(ROOM_LEVEL, [](LevelListWindow& w) { w.watchButton()->click(); });
        QTest::keyClick(&r.window, Qt::Key_F5);
        r.clock.runOut();
        QCOMPARE(st.mode, GameMode::playbackOnShow);
        QCOMPARE(r.session->game().board().cellAt(12, 15), CELL_BOX_ON_GOAL);
        // The caption names the level on show, and the game's own again after.
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是第101关"));
        r.window.menuAction(MenuItem::ReturnToGame)->trigger();
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是第1关"));
        QVERIFY(r.session->game().board() == levelOne);
        QCOMPARE(st.stepCount, 1);
        QCOMPARE(st.mode, GameMode::idle);  // nothing recorded to play or save
        QVERIFY(!r.window.menuAction(MenuItem::SaveRecording)->isEnabled());

        pick(ROOM_LEVEL, [](LevelListWindow& w) { QTest::keyClick(w.table(), Qt::Key_Return); });
        QApplication::setActiveWindow(&r.window);  // as closing the list gives it back
        QTest::keyClick(&r.window, Qt::Key_F5);
        QCOMPARE(st.currentLevel, ROOM_LEVEL);
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是101关"));
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:0"));
        QCOMPARE(r.window.statusPart(2)->text(), QStringLiteral("推箱次数:0"));
    }

    // The solver's commands have a menu of their own between the recordings
    // and the help; F3 on level 1 makes the next push on a worker thread.
    void theToolsMenuHintsFromWhereThePlayerStands() {
        Running r;
        QVERIFY(r.session->startUp());
        QStringList titles;
        for (QAction* menu : r.window.menuBar()->actions()) titles += menu->text();
        QCOMPARE(titles, (QStringList{"&O.功能", "&N.设计", "&R.录像", "&L.关卡", "&T.工具", "&V.视图", "&H.帮助"}));
        QMenu* tools = r.window.menuBar()->actions()[4]->menu();
        QStringList items;
        for (QAction* a : tools->actions()) items += a->text() + "|" + a->shortcut().toString();
        QCOMPARE(items, (QStringList{"重做|Ctrl+Y", "撤消到上次推箱|Ctrl+Backspace", "|", "提示|F3", "自动完成|F6", "死局警告|"}));
        QVERIFY(r.window.deadlockWarningAction()->isChecked());

        const GameState& st = r.session->game().state();
        r.keys({Qt::Key_Up});  // not at the start: the man has stepped away
        QTest::keyClick(&r.window, Qt::Key_F3);
        QCOMPARE(r.window.assistPart()->text(), QStringLiteral("正在思考..."));
        QTRY_VERIFY_WITH_TIMEOUT(!r.session->assistant().thinking(), 5000);  // the search on its worker
        r.clock.runOut();
        QVERIFY(st.undoHistory.size() > 1 && st.undoHistory.back().pushed);
        QCOMPARE(r.window.assistPart()->text(), QStringLiteral("按推箱最少的解走"));
        QVERIFY(r.dialogs.messages.empty());
        QCOMPARE(r.window.statusPart(1)->text(), QString::fromStdString(Game::stepsText(st.stepCount)));
    }

    // In the room: seven steps right and four down bring the man beside the
    // box on its goal's side; twelve pushes left take it into the far
    // corner, where no goal is.
    void aDeadPushIsOutlinedInRedUntilItIsUndone() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        auto markedAt = [&](int row, int col) {
            const QImage shown = r.window.board()->grab().toImage();
            const QPoint edge((col - 1) * CELL_PIXELS + 2, (row - 1) * CELL_PIXELS + CELL_PIXELS / 2);
            return shown.pixelColor(edge * shown.devicePixelRatio()) == QColor(Qt::red);
        };
        for (int i = 0; i < 7; ++i) r.keys({Qt::Key_Right});
        for (int i = 0; i < 4; ++i) r.keys({Qt::Key_Down});
        for (int i = 0; i < 11; ++i) r.keys({Qt::Key_Left});
        QVERIFY(!markedAt(12, 3));
        QCOMPARE(r.window.assistPart()->text(), QString());
        r.keys({Qt::Key_Left});
        QVERIFY(markedAt(12, 2));
        QCOMPARE(r.window.assistPart()->text(), QStringLiteral("死局!"));
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!markedAt(12, 3));
        QVERIFY(!markedAt(12, 2));
        QCOMPARE(r.window.assistPart()->text(), QString());
        r.window.deadlockWarningAction()->trigger();  // off
        r.keys({Qt::Key_Left});
        QVERIFY(!markedAt(12, 2));
        QCOMPARE(r.window.assistPart()->text(), QString());
        r.window.close();
        QCOMPARE(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("assist", "deadlock", -1), 0);
    }

    // The room's one push takes a walk of nine steps first, 50 ms apart.
    void aKeyStopsAutoCompleteWhichOtherwiseEndsTheLevel() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        QTest::keyClick(&r.window, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(r.session->assistant().walking(), 5000);  // the search on its worker
        r.clock.advance(50);  // the second step
        r.keys({Qt::Key_Up});
        const int stoppedAt = st.stepCount;
        QCOMPARE(stoppedAt, 2);
        QVERIFY(!r.session->assistant().walking());
        r.clock.runOut();
        QCOMPARE(st.stepCount, stoppedAt);  // stopped, and the key itself moved nothing
        QVERIFY(r.dialogs.messages.empty());
        QTest::keyClick(&r.window, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(r.session->assistant().walking(), 5000);
        r.clock.runOut();
        QCOMPARE(r.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(r.dialogs.messages[0].title), QStringLiteral("恭喜"));
        QCOMPARE(ProfileFile((r.dir.path() + "/box.ini").toStdString()).getInt("box", "box101", 0), 10);
    }

    void undoAndRestartReachTheGame() {
        Running r;
        QVERIFY(r.session->startUp());
        const Board start = r.session->game().board();
        const QImage shownAtStart = r.window.board()->snapshot();
        r.keys({Qt::Key_Down, Qt::Key_Up});  // the man of level 1 pushes the box below him, then steps back
        const Board pushed = r.session->game().board();
        QVERIFY(pushed != start);
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(r.session->game().state().stepCount, 1);
        r.window.toolbarAction(ToolbarButton::Undo)->trigger();  // takes back the push
        QCOMPARE(r.session->game().state().stepCount, 0);
        QVERIFY(r.session->game().board() == start);
        QCOMPARE(manCell(r.session->game().state()).first, 8);
        QCOMPARE(r.window.board()->snapshot(), shownAtStart);
        QVERIFY(!r.window.toolbarAction(ToolbarButton::Undo)->isEnabled());
        r.keys({Qt::Key_Down});
        QTest::keyClick(&r.window, Qt::Key_F2);
        QCOMPARE(r.session->game().state().stepCount, 0);
        QCOMPARE(manCell(r.session->game().state()).first, 8);
    }

    // 保存局面 (Ctrl+Shift+S) keeps the position of level 1 after its man
    // pushed the box below him and stepped back; 恢复局面 lists it (with a
    // row another program left there counted, not listed) and brings it
    // back over a later step, with its counts and its moves to undo. A
    // level with none says so; one edited since is refused with the reason.
    void positionsAreSavedAndRestoredFromTheLevelsMenu() {
        Running r;
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        QAction* restore = r.menuItem("&L.关卡", "恢复局面...");
        QVERIFY(restore);
        QCOMPARE(r.menuItem("&L.关卡", "保存局面")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        r.keys({Qt::Key_Down, Qt::Key_Up});
        const Board saved = r.session->game().board();
        QTest::keyClick(&r.window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QStringLiteral("第1关的局面保存好了。"));
        QVERIFY(st.soundOn);  // Ctrl+S's 声音 was not reached
        QVERIFY(r.session->store().table().runSql(
            "INSERT INTO tarrik_saved_positions(level, saved_at, moves, made_by, steps, pushes, board)"
            " VALUES(1, 0, 'Du', 'pp', 'two', 1, x'00')", {}));
        r.keys({Qt::Key_Up});

        int rows = -1;
        QString skipped, steps, pushes;
        bool pictured = false;
        const QString title = closeModalOpenedBy([&] { restore->trigger(); }, [&](QWidget* w) {
            auto* table = w->findChild<QTableWidget*>(QStringLiteral("局面"));
            rows = table->rowCount();
            steps = table->item(0, 2)->text();
            pushes = table->item(0, 3)->text();
            pictured = !table->item(0, 0)->data(Qt::DecorationRole).value<QImage>().isNull();
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("读不出的局面"))) skipped = label->text();
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("恢复")) b->click();
        });
        QCOMPARE(title, QStringLiteral("恢复局面"));
        QCOMPARE(rows, 1);
        QCOMPARE(steps, QStringLiteral("2"));
        QCOMPARE(pushes, QStringLiteral("1"));
        QVERIFY(pictured);
        QVERIFY2(skipped.contains(QStringLiteral("1个")), qPrintable(skipped));
        QVERIFY(r.session->game().board() == saved);
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:2"));
        QCOMPARE(r.window.statusPart(2)->text(), QStringLiteral("推箱次数:1"));
        QTest::keyClick(&r.window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(st.stepCount, 1);

        // A cancelled list changes nothing.
        QCOMPARE(closeModalOpenedBy([&] { restore->trigger(); }), QStringLiteral("恢复局面"));
        QCOMPARE(st.stepCount, 1);

        // Level 1 edited since: the box starts one square lower.
        QVERIFY(r.session->store().findLevelRecord(1));
        const int record = r.session->store().table().currentRecordNumber();
        Board edited;
        const DecodedLevel start = decodeLevelMap(r.session->store().readCurrentLevelMap(), edited);
        edited.setCell(start.manRow + 1, start.manCol, CELL_FLOOR);
        edited.setCell(start.manRow + 2, start.manCol, CELL_BOX);
        QVERIFY(r.session->store().rewriteLevelMap(record, encodeLevelMap(edited)));
        closeModalOpenedBy([&] { restore->trigger(); }, [](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("恢复")) b->click();
        });
        QVERIFY(QString::fromStdString(r.dialogs.messages.back().text).contains(QStringLiteral("改动过了")));
        QCOMPARE(st.stepCount, 1);

        r.session->game().chooseLevel(2);
        QCOMPARE(closeModalOpenedBy([&] { restore->trigger(); }), QString());
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QStringLiteral("第2关还没有保存的局面。"));
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().title), QStringLiteral("恢复局面"));
    }

    // Level 1's solution begins "DuuRld": Ctrl+Backspace takes back the
    // walk after the push R and R itself; after 重来 the moves made can be
    // made again, one by one.
    void undoToTheLastPushAndRedoAfterARestart() {
        Running r;
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        r.keys({Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down});
        QCOMPARE(st.pushCount, 2);
        QTest::keyClick(&r.window, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(st.stepCount, 3);
        QCOMPARE(st.pushCount, 1);
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:3"));
        // As text: an undo leaves the man facing down, a redo the way he stepped.
        const std::string beforeRestart = positionText(st);
        QTest::keyClick(&r.window, Qt::Key_F2);
        QCOMPARE(st.stepCount, 0);
        QVERIFY(r.window.menuAction(MenuItem::Redo)->isEnabled());
        QVERIFY(!r.window.menuAction(MenuItem::UndoToLastPush)->isEnabled());
        for (int i = 0; i < 3; ++i) QTest::keyClick(&r.window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(st.stepCount, 3);
        QCOMPARE(positionText(st), beforeRestart);
        // The redo list still holds the three moves taken back by Ctrl+Backspace.
        QVERIFY(r.window.menuAction(MenuItem::Redo)->isEnabled());
    }

    // No two commands of the window share a key: a shared shortcut makes
    // Qt run neither.
    void noTwoCommandsShareAShortcut() {
        Running r;
        QVERIFY(r.session->startUp());
        QMap<QString, QString> owners;
        for (QAction* a : r.window.findChildren<QAction*>())
            for (const QKeySequence& key : a->shortcuts()) {
                const QString k = key.toString();
                QVERIFY2(!owners.contains(k), qPrintable(k + ": " + owners.value(k) + ", " + a->text()));
                owners[k] = a->text();
            }
        QVERIFY(owners.contains(QStringLiteral("Ctrl+Shift+S")));
        QVERIFY(owners.contains(QStringLiteral("Ctrl+Backspace")));
    }

    void levelsAndStepsGoThroughTheClipboard() {
        Running r;
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        QClipboard* clipboard = QGuiApplication::clipboard();
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(&r.window, key, mods); };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

        clipboard->setText(QStringLiteral("no level here"));
        press(Qt::Key_V, ctrl);
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QStringLiteral("剪贴板里没有关卡。"));

        clipboard->setText(QStringLiteral("; mine\n#######\n#@-$-.#\n#######\n"));
        press(Qt::Key_V, ctrl);
        QCOMPARE(st.currentLevel, ROOM_LEVEL);
        QCOMPARE(r.window.windowTitle(), QStringLiteral("Tarrik2.2 你现在推的是101关"));
        r.keys({Qt::Key_Right, Qt::Key_Up});
        press(Qt::Key_C, ctrl);
        QCOMPARE(clipboard->text(), QStringLiteral("#######\n# @$ .#\n#######\nTitle: Tarrik 101\n"));
        press(Qt::Key_C, ctrlShift);
        QCOMPARE(clipboard->text(), QStringLiteral("r"));

        // Played from a restart; the second step runs into the wall.
        clipboard->setText(QStringLiteral("r u R"));
        press(Qt::Key_V, ctrlShift);
        r.clock.runOut();
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QStringLiteral("第2步走不通"));
        QCOMPARE(st.stepCount, 1);
        QVERIFY(r.window.menuAction(MenuItem::Undo)->isEnabled());

        const std::size_t told = r.dialogs.messages.size();
        clipboard->setText(QStringLiteral("3R"));
        press(Qt::Key_V, ctrlShift);
        r.clock.runOut();
        QCOMPARE(r.dialogs.messages.size(), told + 1);
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().title), QStringLiteral("恭喜"));
        QCOMPARE(r.session->bestSteps(ROOM_LEVEL), 3);
    }

    // The texts under the board show the start's position and zero counts
    // before the first move; the status bar's parts keep their places and
    // widths whatever the assistant says, and no text reaches the window's
    // right edge.
    void theStatusBarShowsZerosFromTheStartAndItsPartsStayPut() {
        Running r;
        QVERIFY(r.session->startUp());
        QCOMPARE(r.window.statusPart(0)->text(), QStringLiteral("X:8  Y:9"));
        QCOMPARE(r.window.statusPart(1)->text(), QStringLiteral("你的移动步数为:0"));
        QCOMPARE(r.window.statusPart(2)->text(), QStringLiteral("推箱次数:0"));
        QCOMPARE(r.window.findChild<TextStrip*>(QStringLiteral("标签1"))->text(), QStringLiteral("你的移动步数为:0"));
        QTest::qWait(20);  // the layout settles as it would on screen
        QLabel* assist = r.window.assistPart();
        auto places = [&] {
            QList<QRect> all;
            for (int part = 0; part < 3; ++part) all += r.window.statusPart(part)->geometry();
            all += assist->geometry();
            return all;
        };
        const QList<QRect> atStart = places();
        for (const char* text : {"正在思考...", "死局!", ""}) {
            r.window.showAssist({{}, text, true});
            QTest::qWait(20);
            QVERIFY2(places() == atStart, text);
            const int textRight = assist->mapTo(&r.window, QPoint(0, 0)).x() + assist->contentsRect().left() +
                                  assist->fontMetrics().horizontalAdvance(QString::fromUtf8(text));
            QVERIFY2(textRight <= r.window.width() - 4, text);
            QVERIFY2(assist->geometry().right() < r.window.width() - 1, text);
        }
    }

    // In the room: a walk (a click on (12, 2), ten steps), pasted steps (ten)
    // or auto-complete (ten) is stopped after its second step by Esc, a menu
    // opened, a command, a dialog, or 粘贴步骤, which then plays "rr" from
    // the start.
    void escAMenuACommandOrADialogStopsAnyWalk() {
        struct Walk {
            const char* name;
            std::function<void(Running&)> start;
        };
        const Walk walks[] = {
            {"walk", [](Running& r) {
                 QTest::mousePress(r.window.board(), Qt::LeftButton, Qt::NoModifier, squareCentre(*r.window.board(), 12, 2));
             }},
            {"pasted", [](Running& r) {
                 QGuiApplication::clipboard()->setText(QStringLiteral("dddlllllll"));
                 QTest::keyClick(&r.window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
             }},
            {"auto-complete", [](Running& r) {
                 QTest::keyClick(&r.window, Qt::Key_F6);
                 QTRY_VERIFY_WITH_TIMEOUT(r.session->assistant().walking(), 5000);  // the search on its worker
             }},
        };
        struct Stop {
            const char* name;
            std::function<void(Running&)> stop;
            bool pastes = false;
        };
        const Stop stops[] = {
            {"Esc", [](Running& r) { QTest::keyClick(r.window.board(), Qt::Key_Escape); }},
            {"menu", [](Running& r) {
                 QMenu* menu = r.window.menuBar()->actions().front()->menu();
                 menu->popup(r.window.mapToGlobal(QPoint(0, 0)));
                 menu->hide();
             }},
            {"command", [](Running& r) { r.window.toolbarAction(ToolbarButton::Sound)->trigger(); }},
            {"dialog", [this](Running& r) {
                 closeModalOpenedBy([&] { r.window.toolbarAction(ToolbarButton::ChooseScheme)->trigger(); });
             }},
            {"paste", [](Running& r) {
                 QGuiApplication::clipboard()->setText(QStringLiteral("rr"));
                 QTest::keyClick(&r.window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
             }, true},
        };
        for (const Walk& walk : walks) {
            for (const Stop& stop : stops) {
                const QString what = QStringLiteral("%1 / %2").arg(walk.name, stop.name);
                Running r;
                r.resumeInTheRoom();
                QVERIFY(r.session->startUp());
                const GameState& st = r.session->game().state();
                walk.start(r);
                r.clock.advance(50);  // the second step
                QVERIFY2(st.stepCount == 2, qPrintable(what));
                stop.stop(r);
                const int stoppedAt = st.stepCount;
                r.clock.runOut();
                QVERIFY2(!r.session->driver().running(), qPrintable(what));
                r.clock.runOut();  // what was pasted
                // Nothing moves after the stop but what was pasted, which
                // then plays from the restart to its end.
                QVERIFY2(stop.pastes || st.stepCount == stoppedAt, qPrintable(what));
                QVERIFY2(r.dialogs.messages.empty(), qPrintable(what));
                if (stop.pastes) QVERIFY2(st.stepCount == 2 && manCell(st).first == 8 && manCell(st).second == 10, qPrintable(what));
                else QVERIFY2(stoppedAt == 2, qPrintable(what));
            }
        }
    }

    // Esc drops the search at once: "正在思考..." goes, and no walk follows.
    void escStopsTheSearchOfAHintOrAutoComplete() {
        for (Qt::Key command : {Qt::Key_F3, Qt::Key_F6}) {
            Running r;
            r.resumeInTheRoom();
            QVERIFY(r.session->startUp());
            QTest::keyClick(&r.window, command);
            QCOMPARE(r.window.assistPart()->text(), QStringLiteral("正在思考..."));
            QTest::keyClick(r.window.board(), Qt::Key_Escape);
            QVERIFY(!r.session->assistant().thinking());
            QCOMPARE(r.window.assistPart()->text(), QString());
        }
    }

    // Auto-complete while recording; 停止录像 and 播放录像 chosen from the
    // menu while it walks, and the first Esc in that playback ends it.
    void aRecordingStoppedDuringAutoCompletePlaysAndEscEndsThePlayback() {
        Running r;
        r.resumeInTheRoom();
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        r.session->recording().startRecording();
        r.keys({Qt::Key_Right});
        QTest::keyClick(&r.window, Qt::Key_F6);
        QTRY_VERIFY_WITH_TIMEOUT(r.session->assistant().walking(), 5000);  // the search on its worker
        r.clock.advance(50);  // three steps made: the key's and two of auto-complete
        QCOMPARE(st.stepCount, 3);
        r.window.menuAction(MenuItem::StopRecording)->trigger();
        const int stoppedAt = st.stepCount;
        const std::size_t recorded = st.recordedKeys.size();
        const int stepsBefore = st.stepCount;
        r.window.menuAction(MenuItem::PlayRecording)->trigger();
        r.clock.advance(200);  // the playback's second step
        QCOMPARE(st.mode, GameMode::playbackRunning);
        QTest::keyClick(r.window.board(), Qt::Key_Escape);
        const std::size_t played = static_cast<std::size_t>(st.stepCount - stepsBefore);
        QCOMPARE(st.mode, GameMode::playbackOnShow);  // the first Esc ended it
        r.clock.runOut();
        QCOMPARE(static_cast<std::size_t>(st.stepCount - stepsBefore), played);
        QVERIFY(!r.session->driver().running());
        QVERIFY(played >= 1 && played < recorded);
        r.window.menuAction(MenuItem::ReturnToGame)->trigger();
        QCOMPARE(st.stepCount, stoppedAt);
        QVERIFY(r.dialogs.messages.empty());
    }

    // Pasted moves the reader refuses say why; a clipboard over the cap is
    // not read.
    void pastedTextThatCannotBeUsedSaysWhy() {
        Running r;
        QVERIFY(r.session->startUp());
        QClipboard* clipboard = QGuiApplication::clipboard();
        const struct {
            QString clipboard;
            Qt::KeyboardModifiers mods;
            const char* title;
            const char* message;
        } cases[] = {
            {QStringLiteral("rr\nu中"), Qt::ControlModifier | Qt::ShiftModifier, "粘贴步骤",
             "第2行第2个字符“中”不是步骤：步骤只能是l、u、r、d（大小写都可以），前面可以有次数。"},
            {QString(10000000, QLatin1Char('l')), Qt::ControlModifier | Qt::ShiftModifier, "粘贴步骤",
             "步骤太多：最多100000步。"},
            {QString(int(MAX_COLLECTION_BYTES) + 1, QLatin1Char('#')), Qt::ControlModifier, "粘贴关卡",
             "剪贴板里的文字超过了64 MB，这么大的关卡集不读。"},
        };
        for (const auto& c : cases) {
            clipboard->setText(c.clipboard);
            QTest::keyClick(&r.window, Qt::Key_V, c.mods);
            QCOMPARE(QString::fromStdString(r.dialogs.messages.back().title), QString::fromUtf8(c.title));
            QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QString::fromUtf8(c.message));
        }
        clipboard->clear();
        QCOMPARE(r.session->game().state().stepCount, 0);
    }

    // A pasted level larger than the board is kept among the player's
    // levels and the summary names its number; the game, which cannot load
    // it on its board yet, stays on the level it was on.
    void aPastedLevelLargerThanTheBoardIsKeptAndTheGameStaysWhereItWas() {
        Running r;
        QVERIFY(r.session->startUp());
        const GameState& st = r.session->game().state();
        const int before = st.currentLevel;
        QString room = QString(18, QLatin1Char('#')) + "\n#@$." + QString(13, QLatin1Char(' ')) + "#\n";
        for (int row = 0; row < 17; ++row) room += "#" + QString(16, QLatin1Char(' ')) + "#\n";
        room += QString(18, QLatin1Char('#')) + "\n";
        QGuiApplication::clipboard()->setText(room);
        QTest::keyClick(&r.window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QStringLiteral("添加了1个关卡：第101号。"));
        QCOMPARE(st.currentLevel, before);
        const std::optional<LargeLevel> kept = r.session->store().findLargeLevel(101);
        QVERIFY(kept.has_value());
        QCOMPARE(kept->rows(), 20);
        QCOMPARE(kept->cols(), 18);
        QGuiApplication::clipboard()->clear();
    }

    // The collection dialogs start in the player's documents folder (his
    // home when there is none), then where he last chose a file; importing
    // a collection again asks before adding its levels a second time, and
    // an export says how many levels it wrote and where.
    void collectionFilesStartInTheDocumentsFolderAndSayWhatWasDone() {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        struct RestoreEnvironment {
            QByteArray home, config;
            ~RestoreEnvironment() {
                qputenv("HOME", home);
                if (config.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
                else qputenv("XDG_CONFIG_HOME", config);
            }
        } restore{oldHome, oldConfig};

        Running r;
        QVERIFY(r.session->startUp());
        QAction* importItem = r.menuItem("&L.关卡", "导入关卡集...");
        QAction* exportItem = r.menuItem("&L.关卡", "导出关卡集...");
        QVERIFY(importItem && exportItem);
        auto startedIn = [&r] { return QString::fromStdString(r.dialogs.fileRequests.back().initialDir); };

        exportItem->trigger();
        QCOMPARE(startedIn(), home.path());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        importItem->trigger();
        QCOMPARE(startedIn(), home.path() + "/Documents");

        QTemporaryDir elsewhere;
        const QString file = elsewhere.path() + "/mine.xsb";
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("; mine\n#######\n#@-$-.#\n#######\n");
        out.close();
        r.dialogs.files.push_back(file.toStdString());
        importItem->trigger();
        QCOMPARE(QString::fromStdString(r.dialogs.messages.back().text), QStringLiteral("添加了1个关卡：第101号。"));
        r.dialogs.files.push_back(file.toStdString());
        r.dialogs.answers.push_back(MessageResult::Cancel);
        importItem->trigger();
        QCOMPARE(startedIn(), elsewhere.path());
        const auto& messages = r.dialogs.messages;
        QVERIFY(messages[messages.size() - 2].buttons == MessageButtons::OkCancel);
        QCOMPARE(QString::fromStdString(messages[messages.size() - 2].title), QStringLiteral("导入关卡集"));
        QCOMPARE(QString::fromStdString(messages[messages.size() - 2].text),
                 QStringLiteral("这些关卡（1个）存档里都已经有了（地图相同）。\n要把它们作为副本再导入一次吗？"));
        QCOMPARE(QString::fromStdString(messages.back().text),
                 QStringLiteral("添加了0个关卡。\n有1个关卡存档里已经有了（地图相同），没有再添加。"));

        const QString exported = elsewhere.path() + "/all.xsb";
        r.dialogs.files.push_back(exported.toStdString());
        exportItem->trigger();
        QCOMPARE(startedIn(), elsewhere.path());
        QCOMPARE(QString::fromStdString(messages.back().title), QStringLiteral("导出关卡集"));
        QCOMPARE(QString::fromStdString(messages.back().text), QStringLiteral("已导出101个关卡:\n") + exported);
        QVERIFY(QFileInfo(exported).size() > 0);
        QCOMPARE(QString::fromStdString(ProfileFile((r.dir.path() + "/box.ini").toStdString())
                                            .getString("folders", "collections", "")),
                 elsewhere.path());
    }
};

}  // namespace tarrik

QTEST_MAIN(tarrik::MainWindowTest)
#include "mainwindow_test.moc"

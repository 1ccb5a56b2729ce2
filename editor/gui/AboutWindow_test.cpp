/*
 * Checks the about window against its animation and the sound it plays. Each tile picture is one
 * solid colour per code (colourOf), so the pixel in the middle of a square tells which code was
 * drawn there, and the screen can be compared cell by cell with an AboutGrid. Modal runs are
 * driven through whenShown, which acts from inside the dialog's own event loop, and sound is read
 * from the fake's record of plays and stops.
 */
#include "editor/gui/AboutWindow.h"

#include <QTest>
#include <QTimer>

#include "editor/gui/EditorWindowTestSupport.h"
#include "mainwindow/BoardWidget.h"
#include "mainwindow/Windows.h"

using namespace tarrik;
using tarrik::testing::colourAt;
using tarrik::testing::colourOf;
using tarrik::testing::TestGame;
using tarrik::testing::whenShown;

namespace {

// Every code the scene shows.
const std::initializer_list<CellCode> SCENE_CODES = {0, 1, 2, 3, 4, 7, 51, 53, 55, 57, 61, 63, 65, 67};

// What the window shows, read back from the screen colours.
QString shownDifferences(const AboutWindow& w, const AboutGrid& expected) {
    // Collects the (row,col) of every cell whose colour differs from the expected code's, in row
    // order, so an empty string means the whole scene matches and a failure names the wrong cells.
    QString out;
    const QImage shot = w.scene()->snapshot();
    for (int r = 1; r <= ABOUT_SIZE; ++r)
        for (int c = 1; c <= ABOUT_SIZE; ++c)
            if (colourAt(shot, r, c) != colourOf(expected.cellAt(r, c)))
                out += QStringLiteral("(%1,%2) ").arg(r).arg(c);
    return out;
}

AboutGrid sceneAfter(int ticks) {
    AboutAnimation a;
    for (int i = 0; i < ticks; ++i) a.advance();
    return a.grid();
}

}  // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndCaption();
    void showsTheSceneAndPlaysItStepByStep();
    void drawingStopsAtTheFirstCodeWithoutAPicture();
    void musicLoopsWhileOpenEvenWithSoundOffAndStopsOnClose();
    void emptyBackgroundMusicKeepsTheWindowSilent();
};

void AboutWindowTest::layoutAndCaption() {
    TestGame g;
    AboutWindow w(g.session);
    QCOMPARE(w.windowTitle(), QStringLiteral("关于 Tarrik2.2"));
    QCOMPARE(w.scene()->objectName(), QStringLiteral("画板1"));
    // 210 pixels is 7 squares of 30 a side.
    QCOMPARE(w.scene()->geometry(), QRect(0, 0, 210, 210));
    // the scene fills the window: no bare strip along any edge
    QCOMPARE(w.size(), w.scene()->size());
    QCOMPARE(w.timer()->interval(), 200);
    QVERIFY(w.timer()->isActive());
}

void AboutWindowTest::showsTheSceneAndPlaysItStepByStep() {
    TestGame g;
    g.useSolidTiles(SCENE_CODES);
    AboutWindow w(g.session);
    QCOMPARE(w.animation().grid(), aboutScene());
    QCOMPARE(shownDifferences(w, aboutScene()), QString());
    QCOMPARE(w.timer()->property("tag").toString(), QStringLiteral("0"));

    w.tick();
    AboutGrid afterOne = aboutScene();
    // One tick rewrites three cells of row 3 and leaves the rest of the opening scene as it was.
    afterOne.setCell(3, 4, CELL_BOX_ON_GOAL);
    afterOne.setCell(3, 5, 53);
    afterOne.setCell(3, 6, CELL_FLOOR);
    QCOMPARE(w.animation().grid(), afterOne);
    QCOMPARE(shownDifferences(w, afterOne), QString());
    QCOMPARE(w.timer()->property("tag").toString(), QStringLiteral("1"));
    // The timer runs again after every tick.
    QVERIFY(w.timer()->isActive());

    // Ticks 2 to 16 make sixteen in all: the tag reads 0 again, yet the grid still differs from
    // the opening scene at (3,6).
    for (int i = 2; i <= 16; ++i) w.tick();
    AboutGrid afterSixteen = aboutScene();
    afterSixteen.setCell(3, 6, CELL_MAN_UP);
    QCOMPARE(w.animation().grid(), afterSixteen);
    QCOMPARE(shownDifferences(w, afterSixteen), QString());
    QCOMPARE(w.timer()->property("tag").toString(), QStringLiteral("0"));

    // The seventeenth tick matches one advance of a fresh animation, so the scene after the tag
    // wraps repeats the first tick's.
    w.tick();
    QCOMPARE(w.animation().grid(), sceneAfter(1));
    QCOMPARE(shownDifferences(w, sceneAfter(1)), QString());
}

void AboutWindowTest::drawingStopsAtTheFirstCodeWithoutAPicture() {
    TestGame g;
    // Codes 4 and 61 to 67 get no picture; every other code the scene shows does.
    g.useSolidTiles({0, 1, 2, 3, 7, 51, 53, 55, 57});  // no goal picture
    AboutWindow w(g.session);
    const QImage shot = w.scene()->snapshot();
    // (3, 4) is the first goal in row order: everything before it is drawn,
    // nothing from it on.
    QCOMPARE(colourAt(shot, 3, 3), colourOf(CELL_FLOOR));
    QCOMPARE(colourAt(shot, 1, 2), colourOf(CELL_WALL));
    QCOMPARE(colourAt(shot, 3, 4), QColor(Qt::black));
    QCOMPARE(colourAt(shot, 3, 6), QColor(Qt::black));
    QCOMPARE(colourAt(shot, 7, 3), QColor(Qt::black));
}

void AboutWindowTest::musicLoopsWhileOpenEvenWithSoundOffAndStopsOnClose() {
    TestGame g;
    // Sound is switched off, yet the music is still expected to start, since the constructor looks
    // only at whether the music bytes are empty.
    g.session.game().state().soundOn = 0;
    const Bytes music = g.session.game().state().sounds[SoundSlot::backgroundMusic];
    QVERIFY(!music.empty());
    std::vector<testing::FakeSound::Play> playsWhileOpen;
    int stopsWhileOpen = -1;
    whenShown<AboutWindow>([&](AboutWindow& w) {
        playsWhileOpen = g.sound.plays;
        stopsWhileOpen = g.sound.stops;
        w.close();
    });
    // exec blocks until the queued callback closes the window; the window is destroyed on return,
    // and its destructor's stopAllSound is the one stop counted afterwards.
    showAboutWindow(g.session, nullptr);
    QCOMPARE(playsWhileOpen.size(), std::size_t{1});
    QVERIFY(playsWhileOpen[0].data == music);
    QVERIFY(playsWhileOpen[0].looping);
    QCOMPARE(stopsWhileOpen, 0);
    QCOMPARE(g.sound.plays.size(), std::size_t{1});
    QCOMPARE(g.sound.stops, 1);
}

void AboutWindowTest::emptyBackgroundMusicKeepsTheWindowSilent() {
    TestGame g;
    // With no music bytes nothing is handed to the player, so no play is recorded at all.
    g.session.game().state().sounds[SoundSlot::backgroundMusic].clear();
    whenShown<AboutWindow>([](AboutWindow& w) { w.close(); });
    showAboutWindow(g.session, nullptr);
    QVERIFY(g.sound.plays.empty());
}

QTEST_MAIN(AboutWindowTest)
#include "AboutWindow_test.moc"

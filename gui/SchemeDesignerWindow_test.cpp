/*
 * Qt tests that drive SchemeDesignerWindow as a player would, through a TestGame fixture: each
 * test opens the fixture's store, builds the window over its designer services and sound memory,
 * then clicks buttons found by object name, activates list items or double-clicks picture boxes.
 * Dialog answers are queued beforehand in g.dialogs (inputs, files), and the requests and messages
 * the designer makes are recorded there for checking. Results are read from the lists, the boxes'
 * pictures, the sound memory and the store's record fields, which the two helpers gather into
 * vectors.
 */
#include "gui/SchemeDesignerWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "assets/BuiltInAssets.h"
#include "gui/BoardWidget.h"
#include "gui/PictureBox.h"
#include "gui/SchemeChooserWindow.h"
#include "gui/SchemeListCombo.h"
#include "gui/Windows.h"
#include "platform/testing/qt/SchemeWindowTestSupport.h"

using namespace tarrik;
using namespace tarrik::testing;
using Kind = SchemeKind;

namespace {

// The default scheme's stored name, used to point all three of the session's scheme names at the
// defaults.
const GbkText DEFAULT_NAME(DEFAULT_SCHEME_NAME);

// Fails the test, naming the button, when no QPushButton with that object name exists in the
// window.
void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The player picks item `index` of a list, as with the mouse or the keys.
void choose(QComboBox& list, int index) {
    list.setCurrentIndex(index);
    // setCurrentIndex alone emits no activated signal, and only activation counts as the player's
    // choice; emitting it even when the index is unchanged lets a test pick the item already
    // selected.
    emit list.activated(index);
}

// Pictures of boxes firstTag to firstTag+count-1, e.g. (1, 6) for the scene boxes and (7, 8) for
// the man boxes 7 to 14; tags outside 1..14 would give nullptr.
std::vector<Bytes> boxPictures(const SchemeDesignerWindow& w, int firstTag, int count) {
    std::vector<Bytes> out;
    for (int tag = firstTag; tag < firstTag + count; ++tag) out.push_back(w.pictureBox(tag)->picture());
    return out;
}

// Fields 1 to count of a stored record, e.g. record 1's six scene pictures, for comparison with
// what a window shows.
std::vector<Bytes> recordPayload(TestGame& g, int record, int count) {
    std::vector<Bytes> out;
    for (int n = 1; n <= count; ++n) out.push_back(g.field(record, n));
    return out;
}


}  // namespace

class SchemeDesignerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void openingWithoutDefaultSceneAppendsItAndShowsItSelected();
    void eachGroupsButtonsActOnItsOwnKind_data();
    void eachGroupsButtonsActOnItsOwnKind();
    void deletingSelectedDefaultRefillsListAndKeepsPictures();
    void pickPicture_data();
    void pickPicture();
    void pickingTheSelectedItemAgainKeepsUnsavedEdits();
    void editingSchemeInUseLeavesGamePicturesUntilChosen();
    void soundButtonsPlayTheirSlotWithGameSoundOff();
    void writingMusicBackChecksTheFirstSoundBoxAgain();
    void damagedRecordWithLongNameShows();
};

void SchemeDesignerWindowTest::openingWithoutDefaultSceneAppendsItAndShowsItSelected() {
    TestGame g;
    g.openStore();
    // Removes record 1, the default scene scheme in a fresh store, so the window must add it back.
    QVERIFY(g.session.store().deleteRecordNumber(1));
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));
    // No sounds and slot 5 beforehand; opening must reload the default sounds and check the first
    // sound box.
    g.memory.designer = {{}, 5};

    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);

    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.count(), 2);
    QCOMPARE(scenes.currentIndex(), 1);
    QCOMPARE(scenes.currentText(), QStringLiteral("默认方案"));
    // The test expects numbers to follow position: with record 1 gone, the two remaining defaults
    // are 1 and 2, "abc" is 3, and the appended default scene is 4.
    QCOMPARE(recordAt(scenes, 1).recordNumber, 4);
    QVERIFY(boxPictures(w, 1, 6) == builtInScenePictures());
    QVERIFY(boxPictures(w, 7, 8) == builtInManPictures());
    QVERIFY(g.memory.designer.sounds == builtInSounds());
    QVERIFY(w.soundButton(101)->isChecked());
}

void SchemeDesignerWindowTest::eachGroupsButtonsActOnItsOwnKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("buttons");  // 新建, 更新, 删除
    QTest::newRow("scene") << int(Kind::Scene)
                           << QStringList{"新建场景方案按钮", "更新场景数据按钮", "删除场景方案按钮"};
    QTest::newRow("man") << int(Kind::Man) << QStringList{"新建小人方案按钮", "更新小人数据按钮", "删除小人方案按钮"};
    QTest::newRow("music") << int(Kind::Music) << QStringList{"新建音乐方案", "更新音乐数据按钮", "删除音乐方案"};
}

void SchemeDesignerWindowTest::eachGroupsButtonsActOnItsOwnKind() {
    QFETCH(int, kind);
    QFETCH(QStringList, buttons);
    const Kind k = static_cast<Kind>(kind);
    TestGame g;
    g.openStore();
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    QComboBox& list = *w.schemeList(k);

    // A name GBK lacks is listed as it was typed.
    g.dialogs.inputs.push_back("盒😀子");
    // The first button creates a scheme, taking its name from the queued input.
    click(w, buttons[0].toUtf8().constData());
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.itemText(1), QStringLiteral("盒😀子"));
    // The new scheme is listed, but the selection stays on the default.
    QCOMPARE(list.currentText(), QStringLiteral("默认方案"));

    // Written back, the list shows the default again.
    choose(list, 1);
    QCOMPARE(list.currentText(), QStringLiteral("盒😀子"));
    // Writing the selected scheme back refills the list, which then selects the default, and
    // raises no message.
    click(w, buttons[1].toUtf8().constData());
    QCOMPARE(list.currentText(), QStringLiteral("默认方案"));
    QVERIFY(g.dialogs.messages.empty());

    choose(list, 1);
    click(w, buttons[2].toUtf8().constData());
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.itemText(0), QStringLiteral("默认方案"));
    // Every list, this kind's and the other two, ends with only the default, so a group's buttons
    // touched no other kind's list.
    for (Kind other : {Kind::Scene, Kind::Man, Kind::Music}) QCOMPARE(w.schemeList(other)->count(), 1);
}

void SchemeDesignerWindowTest::deletingSelectedDefaultRefillsListAndKeepsPictures() {
    TestGame g;
    g.openStore();
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));  // 4
    QVERIFY(g.session.store().addScheme(KIND_MAN_SCHEME, "m", pictureSet(8, Qt::green)));    // 5
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.currentText(), QStringLiteral("默认方案"));

    // The default scene is the selected item, so this deletes record 1.
    click(w, "删除场景方案按钮");

    // Five records before, four after: only the default scene went.
    QCOMPARE(g.recordCount(), 4);
    QCOMPARE(g.session.store().listRecords(KIND_SCENE_SCHEME).items.size(), std::size_t{1});
    QCOMPARE(scenes.count(), 1);
    QCOMPARE(scenes.currentIndex(), 0);
    QCOMPARE(scenes.currentText(), QStringLiteral("abc"));
    // "abc" moves from record 4 to 3 once record 1 is gone.
    QCOMPARE(recordAt(scenes, 0).recordNumber, 3);
    // The refill selects "abc" without loading it: the boxes keep the deleted default's pictures
    // until the player chooses an item.
    QVERIFY(boxPictures(w, 1, 6) == builtInScenePictures());

    choose(scenes, 0);
    QVERIFY(boxPictures(w, 1, 6) == pictureSet(6, Qt::red));
}

void SchemeDesignerWindowTest::pickPicture_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("file");      // written to the file picked
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("outcome");      // unchanged, as is, stretched
    QTest::addColumn<bool>("refused");         // the player is told the file is no usable picture

    // Copies Bytes into a QByteArray so a file's content fits the QByteArray column.
    auto bytes = [](const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); };
    // A picture with either side 30 is kept byte for byte; one differing from 30 both ways, like
    // 40 x 40 or 31 x 29, is stretched onto the canvas.
    QTest::newRow("30 x 45") << 3 << bytes(pictureFile(30, 45, Qt::blue)) << false << "as is" << false;
    QTest::newRow("45 x 30") << 9 << bytes(pictureFile(45, 30, Qt::blue)) << false << "as is" << false;
    QTest::newRow("30 x 30 PNG") << 14 << bytes(pictureFile(30, 30, Qt::blue, "PNG")) << false << "as is" << false;
    QTest::newRow("40 x 40") << 1 << bytes(pictureFile(40, 40, Qt::blue)) << false << "stretched" << false;
    QTest::newRow("31 x 29") << 12 << bytes(pictureFile(31, 29, Qt::blue)) << false << "stretched" << false;
    // Starts like a BMP header but decodes to nothing, so the player is told and the box keeps its
    // picture.
    QTest::newRow("not a picture") << 2 << QByteArray("BM this is text, not a bitmap") << false << "unchanged" << true;
    QTest::newRow("empty file") << 7 << QByteArray() << false << "unchanged" << true;
    QTest::newRow("cancelled") << 4 << bytes(pictureFile(40, 40, Qt::blue)) << true << "unchanged" << false;
    // Damaged files: a one-pixel picture differs from 30 both ways; a header
    // claiming ten billion pixels must be refused, not allocated.
    QTest::newRow("1 x 1") << 5 << bytes(pictureFile(1, 1, Qt::blue)) << false << "stretched" << false;
    QTest::newRow("1 x 1 PNG") << 11 << bytes(pictureFile(1, 1, Qt::blue, "PNG")) << false << "stretched" << false;
    QTest::newRow("header claims 100000 x 100000") << 6 << bmpClaiming(100000, 100000) << false << "unchanged" << true;
    QTest::newRow("header claims -5 x -5") << 13 << bmpClaiming(-5, -5) << false << "unchanged" << true;
    // Cut short, a picture still decodes, its missing part black: refused.
    auto cut = [&bytes](const Bytes& b, int n) { return bytes(Bytes(b.begin(), b.end() - n)); };
    // Each cut row drops the last n bytes of a well-formed file; all three go to box 8, a man box.
    QTest::newRow("GIF cut short") << 8 << cut(builtInScenePictures()[1], 10) << false << "unchanged" << true;
    QTest::newRow("JPEG cut short") << 8 << cut(pictureFile(30, 30, Qt::blue, "JPG"), 20) << false << "unchanged" << true;
    QTest::newRow("BMP cut short") << 8 << cut(pictureFile(30, 30, Qt::blue), 100) << false << "unchanged" << true;
}

void SchemeDesignerWindowTest::pickPicture() {
    QFETCH(int, tag);
    QFETCH(QByteArray, file);
    QFETCH(bool, cancelled);
    QFETCH(QString, outcome);
    QFETCH(bool, refused);
    TestGame g;
    g.openStore();
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    PictureBox& box = *w.pictureBox(tag);
    // Every box starts with a built-in picture, so "unchanged" compares against real bytes.
    const Bytes before = box.picture();
    QVERIFY(!before.empty());
    // Whatever the canvas shows beforehand must survive in the last column and row.
    const QImage green = decoded(pictureFile(30, 30, Qt::green));
    w.canvas()->drawPicture(green, 0, 0, 30, 30);
    const Bytes content(file.begin(), file.end());
    // Every row is written to a file named .bmp, PNG and JPEG included, so the outcome depends on
    // the bytes, not the name.
    const std::string path = g.file("picked.bmp", content);
    // nullopt answers the file dialog as if the player cancelled it.
    g.dialogs.files.push_back(cancelled ? std::nullopt : std::optional<std::string>(path));

    // A double-click on a box is what asks for a picture file.
    QTest::mouseDClick(&box, Qt::LeftButton);

    QCOMPARE(g.dialogs.fileRequests.size(), std::size_t{1});
    QCOMPARE(g.dialogs.fileRequests[0].title, std::string("请选择一个图片文件"));
    QCOMPARE(g.dialogs.fileRequests[0].filter,
             std::string("图片文件(*.bmp;*.jpg;*.gif;*.ico;*.cur)|*.bmp;*.jpg;*.gif;*.ico;*.cur"));
    if (refused) {
        QCOMPARE(g.dialogs.messages.size(), std::size_t{1});
        // The refusal names the picked file on the line after the text.
        QCOMPARE(g.dialogs.messages[0].text, "所选文件不是可用的图片，图片没有更改:\n" + path);
        QCOMPARE(g.dialogs.messages[0].title, std::string("注意"));
    } else {
        QVERIFY(g.dialogs.messages.empty());
    }
    if (outcome == "unchanged") {
        QVERIFY(box.picture() == before);
    } else if (outcome == "as is") {
        QVERIFY(box.picture() == content);
    } else {
        const QImage taken = decoded(box.picture());
        QCOMPARE(taken.size(), QSize(30, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                // The stretch fills only 29 x 29: with the green canvas drawn first, pixel (28,
                // 28) must be blue while (29, 5) and (5, 29) stay green.
                const QColor expected = (x < 29 && y < 29) ? QColor(Qt::blue) : QColor(Qt::green);
                if (taken.pixelColor(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(taken.pixelColor(x, y).name())));
            }
    }
    // Nothing reaches the store before a write back.
    QVERIFY(recordPayload(g, 1, 6) == builtInScenePictures());
    QVERIFY(recordPayload(g, 2, 8) == builtInManPictures());
}

// Picking the scheme already selected must not throw away what the player
// changed and has not written back.
void SchemeDesignerWindowTest::pickingTheSelectedItemAgainKeepsUnsavedEdits() {
    TestGame g;
    g.openStore();
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::green)));  // 4
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.currentText(), QStringLiteral("默认方案"));
    QCOMPARE(scenes.currentIndex(), 0);
    const Bytes red = pictureFile(30, 30, Qt::red);
    g.dialogs.files.push_back(g.file("red.bmp", red));
    // Box 3 now holds red, changed in the window but not written to the store.
    QTest::mouseDClick(w.pictureBox(3), Qt::LeftButton);

    // Index 0 is already selected, so this activates the same item again.
    choose(scenes, 0);

    QVERIFY(w.pictureBox(3)->picture() == red);
    // Both the stored bytes and the picture drawn must still be red.
    QCOMPARE(w.pictureBox(3)->shownImage().pixelColor(0, 0), QColor(Qt::red));
    // Another scheme, and back: the stored pictures again.
    choose(scenes, 1);
    QVERIFY(boxPictures(w, 1, 6) == pictureSet(6, Qt::green));
    choose(scenes, 0);
    QVERIFY(boxPictures(w, 1, 6) == builtInScenePictures());
}

void SchemeDesignerWindowTest::editingSchemeInUseLeavesGamePicturesUntilChosen() {
    TestGame g;
    g.openStore();
    // All three scheme names in use are the defaults, so the game's scene comes from the default
    // scene stored as record 1.
    g.session.names() = {DEFAULT_NAME, DEFAULT_NAME, DEFAULT_NAME};
    g.session.reloadSchemes();
    const TilePictures before = g.session.tilePictures();
    const QImage floorBefore = g.pictures.image(before[2]);
    // Tile 2 is the third scene picture, the one box 3 edits.
    QCOMPARE(floorBefore, decoded(builtInScenePictures()[2]));

    {
        SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
        g.dialogs.files.push_back(g.file("red.bmp", pictureFile(30, 30, Qt::red)));
        QTest::mouseDClick(w.pictureBox(3), Qt::LeftButton);
        click(w, "更新场景数据按钮");
    }
    // The write back reached the store: record 1's third field is the red file.
    QVERIFY(g.field(1, 3) == pictureFile(30, 30, Qt::red));
    // Yet the game's tiles stay as they were until the schemes are chosen again.
    QVERIFY(g.session.tilePictures().entries == before.entries);
    QCOMPARE(g.pictures.image(g.session.tilePictures()[2]), floorBefore);

    // whenShown sets up a click on the chooser's button named 按钮1 to run once that window appears;
    // the chooser's result then goes to the session.
    whenShown<SchemeChooserWindow>([](SchemeChooserWindow& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
    });
    g.session.schemeChooserClosed(showSchemeChooserWindow(g.session.store(), g.session.names(), nullptr));
    QCOMPARE(g.pictures.image(g.session.tilePictures()[2]).pixelColor(0, 0), QColor(Qt::red));
}

void SchemeDesignerWindowTest::soundButtonsPlayTheirSlotWithGameSoundOff() {
    TestGame g;
    g.openStore();
    // Game sound is off, yet each click must still play its slot.
    g.session.game().setSoundOn(false);
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    const std::vector<Bytes> sounds = builtInSounds();  // the default scheme's
    // Slots 1, 4 and 8 differ, so each play shows which slot it came from.
    QVERIFY(sounds[0] != sounds[3] && sounds[3] != sounds[7] && sounds[7] != sounds[0]);

    // Tag 108 twice: clicking the checked box again still selects and plays.
    for (int tag : {108, 101, 104, 108}) {
        QTest::mouseClick(w.soundButton(tag), Qt::LeftButton);
        // Tags 101 to 108 are slots 1 to 8, e.g. tag 104 is slot 4, played from sounds[3].
        const int slot = tag - 100;
        QCOMPARE(g.memory.designer.selectedSlot, slot);
        QVERIFY(!g.sound.plays.empty());
        QVERIFY(g.sound.plays.back().data == sounds[static_cast<std::size_t>(slot - 1)]);
        QVERIFY(!g.sound.plays.back().looping);
    }
    QCOMPARE(g.sound.plays.size(), std::size_t{4});
    QCOMPARE(w.soundButton(108)->text(), QStringLiteral("背景音乐"));
}

void SchemeDesignerWindowTest::writingMusicBackChecksTheFirstSoundBoxAgain() {
    TestGame g;
    g.openStore();
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    // Selects slot 3, so the change below replaces sounds[2].
    QTest::mouseClick(w.soundButton(103), Qt::LeftButton);
    g.dialogs.files.push_back(g.file("new.wav", bytesOf("NEW SOUND")));
    click(w, "更改音乐");
    QVERIFY(g.memory.designer.sounds[2] == bytesOf("NEW SOUND"));
    // Changing the sound keeps slot 3 checked; only the write back moves the check.
    QVERIFY(w.soundButton(103)->isChecked());

    click(w, "更新音乐数据按钮");

    // Record 3 holds the music scheme; its third field is slot 3.
    QVERIFY(g.field(3, 3) == bytesOf("NEW SOUND"));
    // The refill shows the default again from its first slot, and says so.
    QVERIFY(w.soundButton(101)->isChecked());
}

void SchemeDesignerWindowTest::damagedRecordWithLongNameShows() {
    TestGame g;
    g.openStore();
    // A 300-byte name checks that a long name is listed whole.
    const GbkText longName(300, 'n');
    const QByteArray huge = bmpClaiming(100000, 100000);
    const std::vector<Bytes> payload{bytesOf("garbage"), Bytes(huge.begin(), huge.end()), Bytes{},
                                     pictureFile(1, 1, Qt::blue), Bytes(10, 0xFF), pictureFile(30, 30, Qt::red)};
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, longName, payload));  // 4
    SchemeDesignerWindow w(g.designerServices(), g.memory.designer);
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.count(), 2);
    QCOMPARE(scenes.itemText(1), QString(300, QLatin1Char('n')));

    choose(scenes, 1);

    // The boxes keep the stored bytes as they are, even those that do not decode.
    QVERIFY(boxPictures(w, 1, 6) == payload);
    // Fields that do not decode show a null image instead of failing.
    for (int tag : {1, 2, 3, 5}) QVERIFY2(w.pictureBox(tag)->shownImage().isNull(), qPrintable(QString::number(tag)));
    // A 1 x 1 picture read from the store is shown at its own size, not stretched.
    QCOMPARE(w.pictureBox(4)->shownImage().size(), QSize(1, 1));
    QCOMPARE(w.pictureBox(6)->shownImage().pixelColor(0, 0), QColor(Qt::red));
}

// QTEST_MAIN creates the application and runs each private slot; the .moc include is needed
// because the Q_OBJECT test class is declared in this .cpp.
QTEST_MAIN(SchemeDesignerWindowTest)
#include "SchemeDesignerWindow_test.moc"

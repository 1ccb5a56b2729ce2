/*
 * Qt Test cases for the scheme designer window, run against a TestGame session whose fresh store
 * holds the scene, man and music defaults as records 1, 2 and 3. Each test seeds the store, builds
 * the window, then acts on it by clicking named buttons, double-clicking picture boxes and
 * activating scheme lists. It checks store records, list contents, picture box bytes and the
 * session's designer memory. Answers for the fake dialogs are queued before the click that uses
 * them. Picture box tags 1 to 6 hold the scene set and 7 to 14 the man set, and sound buttons 101
 * to 108 stand for slots 1 to 8.
 */
#include "schemes/gui/SchemeDesignerWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "assets/BuiltInAssets.h"
#include "mainwindow/BoardWidget.h"
#include "mainwindow/Windows.h"
#include "platform/TextCodec.h"
#include "schemes/gui/PictureBox.h"
#include "schemes/gui/SchemeChooserWindow.h"
#include "schemes/gui/SchemeListCombo.h"
#include "schemes/gui/SchemeWindowTestSupport.h"

using namespace tarrik;
using namespace tarrik::testing;
using Kind = SchemeDesignerWindow::Kind;

namespace {

// The default scheme name as GBK text, for comparison with stored name fields.
const GbkText DEFAULT_NAME(DEFAULT_SCHEME_NAME);

void click(QWidget& w, const char* name) {
    // Looks the button up by its object name. A failed QVERIFY2 returns only from this helper, so
    // the test is marked failed but the caller keeps running.
    auto* b = w.findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The player picks item `index` of a list, as with the mouse or the keys.
void choose(QComboBox& list, int index) {
    // setCurrentIndex alone does not emit activated, which a combo box emits only on user action,
    // so both steps are needed to reach the window's handler.
    list.setCurrentIndex(index);
    emit list.activated(index);
}

// Collects the bytes held by boxes firstTag to firstTag + count - 1; for example (7, 8) reads tags
// 7 to 14, the man set.
std::vector<Bytes> boxPictures(SchemeDesignerWindow& w, int firstTag, int count) {
    std::vector<Bytes> out;
    for (int tag = firstTag; tag < firstTag + count; ++tag) out.push_back(w.pictureBox(tag)->picture());
    return out;
}

// Reads payload fields 1 to count of one record; each field call moves the table's current record
// first.
std::vector<Bytes> recordPayload(TestGame& g, int record, int count) {
    std::vector<Bytes> out;
    for (int n = 1; n <= count; ++n) out.push_back(g.field(record, n));
    return out;
}

// A stand-in sound: the text `prefix` followed by the slot number.
Bytes soundOf(const std::string& prefix, int slot) {
    // For example prefix "s" and slot 3 give the bytes "s3", so each slot's sound is distinct and
    // can be matched to a play.
    std::string text = prefix;
    text += std::to_string(slot);
    return bytesOf(text);
}

// Eight sounds for slots 1 to 8, as many as the sound buttons 101 to 108.
std::vector<Bytes> soundSet(const std::string& prefix) {
    std::vector<Bytes> out;
    for (int i = 1; i <= 8; ++i) out.push_back(soundOf(prefix, i));
    return out;
}

}  // namespace

// Each private slot is one test case, and each _data slot supplies the rows for the test of the
// same name.
class SchemeDesignerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void openingWithoutDefaultSceneAppendsItAndShowsItSelected();
    void newSchemeNames_data();
    void newSchemeNames();
    void deletingSelectedDefaultRefillsListAndKeepsPictures();
    void deleteAndWriteBackWithNothingSelectedDoNothing();
    void pickPicture_data();
    void pickPicture();
    void writeBackStoresEditsAndShowsDefaultAgain();
    void editingSchemeInUseLeavesGamePicturesUntilChosen();
    void soundButtonsPlayTheirSlotWithGameSoundOff();
    void changeSoundReplacesSelectedSlotOnly();
    void selectingMusicSchemeKeepsSoundSlot();
    void damagedRecordWithLongNameShowsAndWritesBackUnchanged();
};

void SchemeDesignerWindowTest::openingWithoutDefaultSceneAppendsItAndShowsItSelected() {
    TestGame g;
    g.openStore();
    // Deleting record 1 removes the scene default, so the man and music defaults become records 1
    // and 2 and "abc" is added as record 3.
    QVERIFY(g.session.store().deleteRecordNumber(1));
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));
    // Memory is set away from its defaults so the checks below show that the constructor resets
    // it.
    g.session.memory().selectedSoundSlot = 5;
    g.session.memory().designerSounds.clear();

    SchemeDesignerWindow w(g.session);

    // The window appends the missing scene default as record 4, after "abc".
    QCOMPARE(g.recordCount(), 4);
    QCOMPARE(g.text(4, FIELD_KIND), GbkText(KIND_SCENE_SCHEME));
    QCOMPARE(g.text(4, FIELD_NAME), DEFAULT_NAME);
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.count(), 2);
    // The list holds "abc" at index 0 and the appended default at index 1, which is the one
    // selected.
    QCOMPARE(scenes.currentIndex(), 1);
    QCOMPARE(scenes.currentText(), QStringLiteral("默认方案"));
    QCOMPARE(recordAt(scenes, 1).recordNumber, 4);
    QVERIFY(boxPictures(w, 1, 6) == builtInScenePictures());
    QVERIFY(boxPictures(w, 7, 8) == builtInManPictures());
    // The cleared sounds come back as the built-in set, slot 1 is selected and its button 101 is
    // checked.
    QVERIFY(g.session.memory().designerSounds == builtInSounds());
    QCOMPARE(g.session.memory().selectedSoundSlot, 1);
    QVERIFY(w.soundButton(101)->isChecked());
}

void SchemeDesignerWindowTest::newSchemeNames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("typed");            // one name per press of 新建方案
    QTest::addColumn<QStringList>("refused");          // the names the "注意" box names, in order
    QTest::addColumn<QStringList>("added");            // names the kind gained, in record order

    // Typing the default name again is refused like any other existing name.
    QTest::newRow("the default again") << int(Kind::Scene) << QStringList{"默认方案"} << QStringList{"默认方案"}
                                       << QStringList{};
    // The first "abc" is added and the second is refused.
    QTest::newRow("abc twice") << int(Kind::Man) << QStringList{"abc", "abc"} << QStringList{"abc"}
                               << QStringList{"abc"};
    // Names are compared exactly: differing case or a leading blank makes a new name.
    QTest::newRow("case and blanks count") << int(Kind::Music) << QStringList{"abc", "ABC", " abc"}
                                           << QStringList{} << QStringList{"abc", "ABC", " abc"};
    // An empty answer adds nothing and shows no message.
    QTest::newRow("cancelled or empty") << int(Kind::Scene) << QStringList{""} << QStringList{} << QStringList{};
    // A name with a character outside GBK is still added once and refused the second time.
    QTest::newRow("a name GBK lacks") << int(Kind::Scene) << QStringList{"盒😀子", "盒😀子"}
                                      << QStringList{"盒😀子"} << QStringList{"盒😀子"};
}

void SchemeDesignerWindowTest::newSchemeNames() {
    QFETCH(int, kind);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, added);
    const Kind k = static_cast<Kind>(kind);
    // Both arrays are indexed by the kind's int value, so they follow the Scene, Man, Music order
    // used in the rows.
    const std::string_view storeKind[] = {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME};
    const char* const newButton[] = {"新建场景方案按钮", "新建小人方案按钮", "新建音乐方案"};
    TestGame g;
    g.openStore();
    // The same name under another kind is no obstacle.
    QVERIFY(g.session.store().addScheme(k == Kind::Man ? KIND_SCENE_SCHEME : KIND_MAN_SCHEME, "abc", {}));
    SchemeDesignerWindow w(g.session);

    for (const QString& name : typed) {
        // Each press of the new-scheme button takes the next queued answer from the fake input
        // dialog.
        g.dialogs.inputs.push_back(name.toStdString());
        click(w, newButton[kind]);
    }

    // Exactly one notice per refused name, in the order typed.
    QCOMPARE(g.dialogs.messages.size(), static_cast<std::size_t>(refused.size()));
    for (int i = 0; i < refused.size(); ++i) {
        QCOMPARE(QString::fromStdString(g.dialogs.messages[static_cast<std::size_t>(i)].text),
                 "\"" + refused[i] + "\"方案已存在");
        QCOMPARE(g.dialogs.messages[static_cast<std::size_t>(i)].title, std::string("注意"));
    }
    const RecordListing listing = g.session.store().listRecords(storeKind[kind]);
    // The default is always the kind's first record, followed by one record per added name.
    QCOMPARE(listing.items.size(), static_cast<std::size_t>(1 + added.size()));
    QCOMPARE(listing.items[0].name, DEFAULT_NAME);
    QComboBox& list = *w.schemeList(k);
    for (int i = 0; i < added.size(); ++i) {
        // Added names start at listing item 1 and list item 1, because item 0 is the default in
        // both.
        const ListedRecord& item = listing.items[static_cast<std::size_t>(i + 1)];
        QCOMPARE(item.name, utf8ToGbk(added[i].toStdString()));
        QCOMPARE(list.itemText(i + 1), added[i]);
        const int n = item.recordNumber;
        const std::vector<Bytes> builtIn = k == Kind::Scene ? builtInScenePictures()
                                           : k == Kind::Man ? builtInManPictures()
                                                            : builtInSounds();
        // A new scheme's payload is a copy of the built-in set of its kind.
        QVERIFY(recordPayload(g, n, static_cast<int>(builtIn.size())) == builtIn);
    }
    // A new scheme is listed, but the list goes back to the default.
    QCOMPARE(list.currentText(), QStringLiteral("默认方案"));
}

void SchemeDesignerWindowTest::deletingSelectedDefaultRefillsListAndKeepsPictures() {
    TestGame g;
    g.openStore();
    // After the three defaults these become records 4 and 5.
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));  // 4
    QVERIFY(g.session.store().addScheme(KIND_MAN_SCHEME, "m", pictureSet(8, Qt::green)));    // 5
    SchemeDesignerWindow w(g.session);
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.currentText(), QStringLiteral("默认方案"));

    // Deletes the selected scene default, record 1, so everything after it moves down by one.
    click(w, "删除场景方案按钮");

    QCOMPARE(g.recordCount(), 4);
    QCOMPARE(g.session.store().listRecords(KIND_SCENE_SCHEME).items.size(), std::size_t{1});
    QCOMPARE(scenes.count(), 1);
    QCOMPARE(scenes.currentIndex(), 0);
    QCOMPARE(scenes.currentText(), QStringLiteral("abc"));
    // "abc" was record 4 and is now record 3.
    QCOMPARE(recordAt(scenes, 0).recordNumber, 3);
    // The refilled list selects "abc", but the boxes keep the pictures they showed until a scheme
    // is chosen.
    QVERIFY(boxPictures(w, 1, 6) == builtInScenePictures());

    // Activating the entry is what loads "abc"'s pictures into the boxes.
    choose(scenes, 0);
    QVERIFY(boxPictures(w, 1, 6) == pictureSet(6, Qt::red));
}

void SchemeDesignerWindowTest::deleteAndWriteBackWithNothingSelectedDoNothing() {
    TestGame g;
    g.openStore();
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));  // 4, the last
    SchemeDesignerWindow w(g.session);
    click(w, "删除场景方案按钮");
    // "abc" is now the kind's only record and the store's last: nothing is selected.
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.count(), 1);
    QCOMPARE(scenes.currentIndex(), -1);

    click(w, "更新场景数据按钮");
    click(w, "删除场景方案按钮");

    // Neither the write back nor the second delete changed the store: still three records, with
    // "abc" as record 3.
    QCOMPARE(g.recordCount(), 3);
    // Records 1 and 2 are now the man and music defaults, so "abc" is the only scene record.
    for (int record = 1; record <= 2; ++record) QVERIFY(g.text(record, FIELD_KIND) != KIND_SCENE_SCHEME);
    QCOMPARE(g.text(3, FIELD_NAME), GbkText("abc"));
    QVERIFY(recordPayload(g, 3, 6) == pictureSet(6, Qt::red));
    QCOMPARE(scenes.count(), 1);
    // Doing nothing here also means no notice is shown.
    QVERIFY(g.dialogs.messages.empty());
}

void SchemeDesignerWindowTest::pickPicture_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("file");      // written to the file picked
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("outcome");      // unchanged, as is, stretched
    QTest::addColumn<bool>("refused");         // the player is told the file is no usable picture

    // Turns Bytes into a QByteArray for the data column.
    auto bytes = [](const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); };
    // Rows show the rule: a picture with either side 30 is kept byte for byte, and any other size
    // is stretched.
    QTest::newRow("30 x 45") << 3 << bytes(pictureFile(30, 45, Qt::blue)) << false << "as is" << false;
    QTest::newRow("45 x 30") << 9 << bytes(pictureFile(45, 30, Qt::blue)) << false << "as is" << false;
    QTest::newRow("30 x 30 PNG") << 14 << bytes(pictureFile(30, 30, Qt::blue, "PNG")) << false << "as is" << false;
    QTest::newRow("40 x 40") << 1 << bytes(pictureFile(40, 40, Qt::blue)) << false << "stretched" << false;
    QTest::newRow("31 x 29") << 12 << bytes(pictureFile(31, 29, Qt::blue)) << false << "stretched" << false;
    // Starting with the BMP signature is not enough to pass as a picture.
    QTest::newRow("not a picture") << 2 << QByteArray("BM this is text, not a bitmap") << false << "unchanged" << true;
    QTest::newRow("empty file") << 7 << QByteArray() << false << "unchanged" << true;
    QTest::newRow("cancelled") << 4 << bytes(pictureFile(40, 40, Qt::blue)) << true << "unchanged" << false;
    // Damaged files: a one-pixel picture differs from 30 both ways; a header
    // claiming ten billion pixels must be refused, not allocated.
    QTest::newRow("1 x 1") << 5 << bytes(pictureFile(1, 1, Qt::blue)) << false << "stretched" << false;
    QTest::newRow("1 x 1 PNG") << 11 << bytes(pictureFile(1, 1, Qt::blue, "PNG")) << false << "stretched" << false;
    // Absurd or negative sizes in a header are refused as unusable.
    QTest::newRow("header claims 100000 x 100000") << 6 << bmpClaiming(100000, 100000) << false << "unchanged" << true;
    QTest::newRow("header claims -5 x -5") << 13 << bmpClaiming(-5, -5) << false << "unchanged" << true;
    // Cut short, a picture still decodes, its missing part black: refused.
    auto cut = [&bytes](const Bytes& b, int n) { return bytes(Bytes(b.begin(), b.end() - n)); };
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
    SchemeDesignerWindow w(g.session);
    PictureBox& box = *w.pictureBox(tag);
    // Kept to check that refused or cancelled picks leave the box's bytes alone.
    const Bytes before = box.picture();
    QVERIFY(!before.empty());
    // Whatever the canvas shows beforehand must survive in the last column and row.
    const QImage green = decoded(pictureFile(30, 30, Qt::green));
    w.canvas()->drawPicture(green, 0, 0, 30, 30);
    const Bytes content(file.begin(), file.end());
    // The file is named .bmp whatever it holds, so the result depends on the content and not the
    // extension.
    const std::string path = g.file("picked.bmp", content);
    // An empty optional makes the fake file dialog act as if the player cancelled.
    g.dialogs.files.push_back(cancelled ? std::nullopt : std::optional<std::string>(path));

    // A double-click on a picture box is what opens the file dialog.
    QTest::mouseDClick(&box, Qt::LeftButton);

    // The dialog is asked exactly once, even in the cancelled row.
    QCOMPARE(g.dialogs.fileRequests.size(), std::size_t{1});
    QCOMPARE(g.dialogs.fileRequests[0].title, std::string("请选择一个图片文件"));
    QCOMPARE(g.dialogs.fileRequests[0].filter,
             std::string("图片文件(*.bmp;*.jpg;*.gif;*.ico;*.cur)|*.bmp;*.jpg;*.gif;*.ico;*.cur"));
    if (refused) {
        QCOMPARE(g.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(g.dialogs.messages[0].text, "所选文件不是可用的图片，图片没有更改:\n" + path);
        QCOMPARE(g.dialogs.messages[0].title, std::string("注意"));
    } else {
        QVERIFY(g.dialogs.messages.empty());
    }
    if (outcome == "unchanged") {
        QVERIFY(box.picture() == before);
    } else if (outcome == "as is") {
        // An accepted picture is stored exactly as the file's bytes.
        QVERIFY(box.picture() == content);
    } else {
        const QImage taken = decoded(box.picture());
        QCOMPARE(taken.size(), QSize(30, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                // A stretched picture fills only columns and rows 0 to 28 in blue; for example
                // pixel (29, 5) keeps the canvas's earlier green and (28, 28) is blue.
                const QColor expected = (x < 29 && y < 29) ? QColor(Qt::blue) : QColor(Qt::green);
                if (taken.pixelColor(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(taken.pixelColor(x, y).name())));
            }
    }
    // Nothing reaches the store before a write back.
    QVERIFY(recordPayload(g, 1, 6) == builtInScenePictures());
    // The man default in record 2 is untouched too.
    QVERIFY(recordPayload(g, 2, 8) == builtInManPictures());
}

void SchemeDesignerWindowTest::writeBackStoresEditsAndShowsDefaultAgain() {
    TestGame g;
    g.openStore();
    // A name that does not decode goes back to the store byte for byte.
    const GbkText oddName("\x81\x30xy");
    QVERIFY(g.session.store().addScheme(KIND_MAN_SCHEME, oddName, pictureSet(8, Qt::green)));  // 4
    SchemeDesignerWindow w(g.session);
    QComboBox& men = *w.schemeList(Kind::Man);
    // Index 1 is the added man scheme, record 4.
    choose(men, 1);
    QVERIFY(boxPictures(w, 7, 8) == pictureSet(8, Qt::green));
    const Bytes red = pictureFile(30, 30, Qt::red);
    g.dialogs.files.push_back(g.file("red.bmp", red));
    // Box 10 is the fourth man box (tags 7 to 14), hence expected[3] below.
    QTest::mouseDClick(w.pictureBox(10), Qt::LeftButton);

    click(w, "更新小人数据按钮");

    std::vector<Bytes> expected = pictureSet(8, Qt::green);
    expected[3] = red;
    QVERIFY(recordPayload(g, 4, 8) == expected);
    QCOMPARE(g.text(4, FIELD_NAME), oddName);
    QCOMPARE(g.text(4, FIELD_KIND), GbkText(KIND_MAN_SCHEME));
    // After a write back the list shows the default again and the boxes hold its pictures.
    QCOMPARE(men.currentText(), QStringLiteral("默认方案"));
    QVERIFY(boxPictures(w, 7, 8) == builtInManPictures());
    // The write back touched record 4 only and not the man default.
    QVERIFY(recordPayload(g, 2, 8) == builtInManPictures());
}

void SchemeDesignerWindowTest::editingSchemeInUseLeavesGamePicturesUntilChosen() {
    TestGame g;
    g.openStore();
    // Every kind uses its default, so the game's tiles come from records 1 to 3.
    g.session.names() = {DEFAULT_NAME, DEFAULT_NAME, DEFAULT_NAME};
    g.session.reloadSchemes();
    const TilePictures before = g.session.tilePictures();
    // Tile entry 2 matches scene field 3, the field that picture box 3 edits.
    const QImage floorBefore = g.pictures.image(before[2]);
    QCOMPARE(floorBefore, decoded(builtInScenePictures()[2]));

    {
        SchemeDesignerWindow w(g.session);
        g.dialogs.files.push_back(g.file("red.bmp", pictureFile(30, 30, Qt::red)));
        QTest::mouseDClick(w.pictureBox(3), Qt::LeftButton);
        click(w, "更新场景数据按钮");
    }
    QVERIFY(g.field(1, 3) == pictureFile(30, 30, Qt::red));
    // Writing the scheme in use back does not change the game's tile pictures.
    QVERIFY(g.session.tilePictures().entries == before.entries);
    QCOMPARE(g.pictures.image(g.session.tilePictures()[2]), floorBefore);

    // The timer is set before the modal chooser opens and presses its button once the chooser's
    // own event loop runs.
    whenShown<SchemeChooserWindow>([](SchemeChooserWindow& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
    });
    // Closing the chooser reloads the schemes, so only now does tile entry 2 show the red picture.
    g.session.schemeChooserClosed(showSchemeChooserWindow(g.session, nullptr));
    QCOMPARE(g.pictures.image(g.session.tilePictures()[2]).pixelColor(0, 0), QColor(Qt::red));
}

void SchemeDesignerWindowTest::soundButtonsPlayTheirSlotWithGameSoundOff() {
    TestGame g;
    g.openStore();
    // Record 3 is the music default; its slots now hold "s1" to "s8".
    QVERIFY(g.session.store().rewriteScheme(3, KIND_MUSIC_SCHEME, DEFAULT_NAME, soundSet("s")));
    // Game sound is off, yet the designer's buttons still play.
    g.session.game().state().soundOn = 0;
    SchemeDesignerWindow w(g.session);

    // Button 108 is pressed twice: a repeated press plays again and keeps the same slot.
    for (int tag : {108, 101, 104, 108}) {
        QTest::mouseClick(w.soundButton(tag), Qt::LeftButton);
        // For example tag 104 selects slot 4 and plays "s4".
        const int slot = tag - 100;
        QCOMPARE(g.session.memory().selectedSoundSlot, slot);
        QVERIFY(!g.sound.plays.empty());
        QVERIFY(g.sound.plays.back().data == soundOf("s", slot));
        QVERIFY(!g.sound.plays.back().looping);
    }
    // One play per press, four in all.
    QCOMPARE(g.sound.plays.size(), std::size_t{4});
    QCOMPARE(w.soundButton(108)->text(), QStringLiteral("背景音乐"));
}

void SchemeDesignerWindowTest::changeSoundReplacesSelectedSlotOnly() {
    TestGame g;
    g.openStore();
    QVERIFY(g.session.store().rewriteScheme(3, KIND_MUSIC_SCHEME, DEFAULT_NAME, soundSet("s")));
    SchemeDesignerWindow w(g.session);
    QTest::mouseClick(w.soundButton(103), Qt::LeftButton);
    // Counted after button 103 has played, so that changing a sound can be shown to play nothing.
    const std::size_t plays = g.sound.plays.size();

    // A cancelled pick and an empty file both leave the designer sounds unchanged.
    g.dialogs.files.push_back(std::nullopt);
    click(w, "更改音乐");
    g.dialogs.files.push_back(g.file("empty.wav", {}));
    click(w, "更改音乐");
    QVERIFY(g.session.memory().designerSounds == soundSet("s"));

    g.dialogs.files.push_back(g.file("new.wav", bytesOf("NEW SOUND")));
    click(w, "更改音乐");

    std::vector<Bytes> expected = soundSet("s");
    // Slot 3 is index 2; no other slot changes.
    expected[2] = bytesOf("NEW SOUND");
    QVERIFY(g.session.memory().designerSounds == expected);
    QCOMPARE(g.sound.plays.size(), plays);
    // The store keeps the old sounds until a write back.
    QVERIFY(recordPayload(g, 3, 8) == soundSet("s"));
    // back() is the request made by the last press.
    QCOMPARE(g.dialogs.fileRequests.back().title, std::string("请选择一个声音文件"));
    QCOMPARE(g.dialogs.fileRequests.back().filter, std::string("声音文件(*.wav;*.mid)|*.WAV;*.MID"));

    // Writes the edited sounds into record 3, the scheme selected in the music list.
    click(w, "更新音乐数据按钮");

    QVERIFY(recordPayload(g, 3, 8) == expected);
    // The refill shows the default again from its first slot, and says so.
    QCOMPARE(g.session.memory().selectedSoundSlot, 1);
    QVERIFY(w.soundButton(101)->isChecked());
}

void SchemeDesignerWindowTest::selectingMusicSchemeKeepsSoundSlot() {
    TestGame g;
    g.openStore();
    // Added after the three defaults, these are records 4 and 5.
    QVERIFY(g.session.store().addScheme(KIND_MUSIC_SCHEME, "t", soundSet("t")));  // 4
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "x", {}));             // 5
    SchemeDesignerWindow w(g.session);
    // Selects slot 4 and gives the first play.
    QTest::mouseClick(w.soundButton(104), Qt::LeftButton);

    // Index 1 is "t", record 4.
    choose(*w.schemeList(Kind::Music), 1);

    QVERIFY(g.session.memory().designerSounds == soundSet("t"));
    // Loading another music scheme keeps the selected slot, unlike a refill after write back.
    QCOMPARE(g.session.memory().selectedSoundSlot, 4);
    QTest::mouseClick(w.soundButton(104), Qt::LeftButton);
    // The second press plays "t4" from the newly loaded set.
    QCOMPARE(g.sound.plays.size(), std::size_t{2});
    QVERIFY(g.sound.plays.back().data == soundOf("t", 4));
}

void SchemeDesignerWindowTest::damagedRecordWithLongNameShowsAndWritesBackUnchanged() {
    TestGame g;
    g.openStore();
    // A 300-character name, with a payload of undecodable, absurd, empty and tiny pictures.
    const GbkText longName(300, 'n');
    const QByteArray huge = bmpClaiming(100000, 100000);
    const std::vector<Bytes> payload{bytesOf("garbage"), Bytes(huge.begin(), huge.end()), Bytes{},
                                     pictureFile(1, 1, Qt::blue), Bytes(10, 0xFF), pictureFile(30, 30, Qt::red)};
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, longName, payload));  // 4
    SchemeDesignerWindow w(g.session);
    QComboBox& scenes = *w.schemeList(Kind::Scene);
    QCOMPARE(scenes.count(), 2);
    // The long name is listed in full.
    QCOMPARE(scenes.itemText(1), QString(300, QLatin1Char('n')));

    choose(scenes, 1);

    // Every box holds its record's bytes unchanged, even where they do not decode.
    QVERIFY(boxPictures(w, 1, 6) == payload);
    // These four entries show no image; the tag number names the failing box.
    for (int tag : {1, 2, 3, 5}) QVERIFY2(w.pictureBox(tag)->shownImage().isNull(), qPrintable(QString::number(tag)));
    // A 1 x 1 picture from the store is shown at its own size, not stretched.
    QCOMPARE(w.pictureBox(4)->shownImage().size(), QSize(1, 1));
    QCOMPARE(w.pictureBox(6)->shownImage().pixelColor(0, 0), QColor(Qt::red));

    click(w, "更新场景数据按钮");

    // Writing back such a record gives no notice and stores name and payload as they were.
    QVERIFY(g.dialogs.messages.empty());
    QCOMPARE(g.text(4, FIELD_NAME), longName);
    QVERIFY(recordPayload(g, 4, 6) == payload);
    QCOMPARE(scenes.currentText(), QStringLiteral("默认方案"));
}

// QTEST_MAIN supplies main(), which creates the application and runs the test slots; the moc
// include is needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SchemeDesignerWindowTest)
#include "SchemeDesignerWindow_test.moc"

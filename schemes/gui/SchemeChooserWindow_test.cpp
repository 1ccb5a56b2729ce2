/*
 * Tests the scheme chooser dialog against a test game whose store starts with one default scheme
 * of each kind. Most tests first edit store records and the session's chosen names. Each then
 * registers a whenShown callback that reads the dialog's lists and dismisses it by button, close
 * box or key. It then calls showSchemeChooserWindow and hands the result to schemeChooserClosed,
 * as the game would. The checks cover list contents and selection, the chosen names, tile
 * pictures, sounds, view redraws and the settings file on disk.
 */
#include "schemes/gui/SchemeChooserWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "assets/BuiltInAssets.h"
#include "mainwindow/Windows.h"
#include "platform/ProfileFile.h"
#include "schemes/gui/SchemeListCombo.h"
#include "schemes/gui/SchemeWindowTestSupport.h"

using namespace tarrik;
using namespace tarrik::testing;

namespace {

// The default scheme name as stored bytes, compared with both store fields and the session's
// chosen names.
const GbkText DEFAULT_NAME(DEFAULT_SCHEME_NAME);

// GB18030 cannot decode these bytes: shown, the name turns into U+FFFD.
const GbkText UNDECODABLE_NAME("\x81\x30xy");

// Finds a dialog button by object name; findChild gives nullptr when no child has that name.
QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromUtf8(name)); }

// Two tile sets count as the same only when their entry lists are equal, handle for handle.
bool sameTiles(const TilePictures& a, const TilePictures& b) { return a.entries == b.entries; }

}  // namespace

// QTEST_MAIN runs each private slot; a slot ending in _data supplies the rows for the slot of the
// same name.
class SchemeChooserWindowTest : public QObject {
    Q_OBJECT
private slots:
    void missingDefaultMusicIsAppendedBeforeListing();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void okWithoutChangesLoadsFirstListedSchemeOfEachKind();
    void emptySelectionLoadsBuiltInSetUnderDefaultName();
    void settingsFileKeepsOldNamesUntilQuitting();
    void damagedSchemeWithLongNameIsChosenWithoutHarm();
};

// Removing the default music record must make the window append a fresh one before it lists
// anything.
void SchemeChooserWindowTest::missingDefaultMusicIsAppendedBeforeListing() {
    TestGame g;
    g.openStore();
    QVERIFY(g.session.store().deleteRecordNumber(3));  // the default music scheme
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));
    // One record deleted and one added keep the count at 3, so the 4 below shows that building the
    // window appended exactly one record.
    QCOMPARE(g.recordCount(), 3);

    SchemeChooserWindow w(g.session);

    QCOMPARE(g.recordCount(), 4);
    QCOMPARE(g.text(4, FIELD_KIND), GbkText(KIND_MUSIC_SCHEME));
    QCOMPARE(g.text(4, FIELD_NAME), DEFAULT_NAME);
    // Field n of a record holds element n - 1 of the set, so field 8, the last sound slot, is
    // compared with index 7.
    QCOMPARE(g.field(4, 8), builtInSounds()[7]);
    QCOMPARE(w.musicBox()->count(), 1);
    QCOMPARE(recordAt(*w.musicBox(), 0).recordNumber, 4);
    // The store's last record is the kind's only one: the list ends with no selection.
    QCOMPARE(w.musicBox()->currentIndex(), -1);
    // The default was listed ahead of "abc", so it is the offered item although the session had
    // chosen "abc".
    QCOMPARE(w.sceneBox()->count(), 2);
    QCOMPARE(w.sceneBox()->currentText(), QStringLiteral("默认方案"));
    QCOMPARE(w.sceneBox()->itemText(1), QStringLiteral("abc"));
    QCOMPARE(w.manBox()->currentIndex(), 0);
    // No button has been pressed, so the dialog reports no acceptance.
    QVERIFY(!w.chooserAccepted());
}

// The row name is only a label; the "how" column picks the way the dialog is dismissed.
void SchemeChooserWindowTest::cancelAndCloseBoxChangeNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape") << "escape";
}

void SchemeChooserWindowTest::cancelAndCloseBoxChangeNothing() {
    QFETCH(QString, how);
    TestGame g;
    g.openStore();
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, Qt::red)));
    g.session.names() = {"abc", DEFAULT_NAME, DEFAULT_NAME};
    g.session.reloadSchemes();
    // Pictures, sounds and view counters are captured after the reload, so any later difference
    // can only come from the dialog.
    const TilePictures tilesBefore = g.session.tilePictures();
    const SoundSlots soundsBefore = g.session.game().state().sounds;
    g.view.draws.clear();
    g.view.clears = 0;

    QString offered;
    // The callback runs once the dialog is on screen; it records the offered scene before
    // dismissing.
    whenShown<SchemeChooserWindow>([&](SchemeChooserWindow& w) {
        offered = w.sceneBox()->currentText();
        if (how == "cancel") QTest::mouseClick(button(w, "按钮2"), Qt::LeftButton);
        else if (how == "close") w.close();
        else QTest::keyClick(&w, Qt::Key_Escape);
    });
    const bool accepted = showSchemeChooserWindow(g.session, nullptr);
    g.session.schemeChooserClosed(accepted);

    // Accepting would have chosen the first listed scene scheme, not "abc".
    QCOMPARE(offered, QStringLiteral("默认方案"));
    QVERIFY(!accepted);
    QCOMPARE(g.session.names().sceneSchemeName, GbkText("abc"));
    QCOMPARE(g.session.names().manSchemeName, DEFAULT_NAME);
    QVERIFY(sameTiles(g.session.tilePictures(), tilesBefore));
    // Tile 0 still shows the red picture of "abc", so nothing was reloaded.
    QCOMPARE(g.pictures.image(g.session.tilePictures()[0]).pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(g.session.game().state().sounds.all == soundsBefore.all);
    QVERIFY(g.view.draws.empty());
    QCOMPARE(g.view.clears, 0);
}

void SchemeChooserWindowTest::okWithoutChangesLoadsFirstListedSchemeOfEachKind() {
    TestGame g;
    g.openStore();
    // Scene: the first listed is a scheme whose name does not decode; the
    // default comes back behind it. Man and music: the defaults come first.
    QVERIFY(g.session.store().deleteRecordNumber(1));
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, UNDECODABLE_NAME, pictureSet(6, Qt::blue)));
    QVERIFY(g.session.store().addScheme(KIND_MAN_SCHEME, "m2", pictureSet(8, Qt::green)));
    g.session.names() = {DEFAULT_NAME, "m2", DEFAULT_NAME};
    g.session.reloadSchemes();
    // The green man picture is on tile 51 before the dialog opens, so the built-in picture found
    // there afterwards shows that accepting replaced it.
    QCOMPARE(g.pictures.image(g.session.tilePictures()[51]).pixelColor(0, 0), QColor(Qt::green));
    g.view.draws.clear();

    int listed = -1, selected = -2;
    whenShown<SchemeChooserWindow>([&](SchemeChooserWindow& w) {
        listed = w.sceneBox()->count();
        selected = w.sceneBox()->currentIndex();
        QTest::mouseClick(button(w, "按钮1"), Qt::LeftButton);
    });
    const bool accepted = showSchemeChooserWindow(g.session, nullptr);
    g.session.schemeChooserClosed(accepted);

    QCOMPARE(listed, 2);
    QCOMPARE(selected, 0);
    QVERIFY(accepted);
    // The stored bytes, not what the list shows: only they find the record again.
    QCOMPARE(g.session.names().sceneSchemeName, UNDECODABLE_NAME);
    QCOMPARE(g.session.names().manSchemeName, DEFAULT_NAME);
    QCOMPARE(g.session.names().musicSchemeName, DEFAULT_NAME);
    QCOMPARE(g.pictures.image(g.session.tilePictures()[0]).pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(g.pictures.image(g.session.tilePictures()[51]), decoded(builtInManPictures()[0]));
    // The view was emptied before the dialog; accepting leaves 14 x 16 = 224 recorded draws.
    QCOMPARE(g.view.draws.size(), std::size_t{14 * 16});
}

// When the only scene scheme is the store's last record, the list shows no selection. Accepting
// then leaves the name empty until schemeChooserClosed fills in the default name and the built-in
// pictures.
void SchemeChooserWindowTest::emptySelectionLoadsBuiltInSetUnderDefaultName() {
    TestGame g;
    g.openStore();
    // The only scene scheme is the store's last record and has been edited.
    QVERIFY(g.session.store().deleteRecordNumber(1));
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, DEFAULT_NAME, pictureSet(6, Qt::red)));
    g.session.names() = {DEFAULT_NAME, DEFAULT_NAME, DEFAULT_NAME};
    g.session.reloadSchemes();
    QCOMPARE(g.pictures.image(g.session.tilePictures()[0]).pixelColor(0, 0), QColor(Qt::red));

    int listed = -1, selected = -2;
    whenShown<SchemeChooserWindow>([&](SchemeChooserWindow& w) {
        listed = w.sceneBox()->count();
        selected = w.sceneBox()->currentIndex();
        QTest::mouseClick(button(w, "按钮1"), Qt::LeftButton);
    });
    const bool accepted = showSchemeChooserWindow(g.session, nullptr);
    QCOMPARE(listed, 1);
    QCOMPARE(selected, -1);
    QVERIFY(accepted);
    // Between the dialog closing and schemeChooserClosed, the accepted empty selection shows up as
    // an empty name.
    QCOMPARE(g.session.names().sceneSchemeName, GbkText());
    g.session.schemeChooserClosed(accepted);

    QCOMPARE(g.session.names().sceneSchemeName, DEFAULT_NAME);
    const QImage shown = g.pictures.image(g.session.tilePictures()[0]);
    QCOMPARE(shown, decoded(builtInScenePictures()[0]));
    // The edited record is red; a different pixel confirms that the built-in set was used and not
    // the record.
    QVERIFY(shown.pixelColor(0, 0) != QColor(Qt::red));
}

void SchemeChooserWindowTest::settingsFileKeepsOldNamesUntilQuitting() {
    TestGame g;
    const GbkText oldScene("\xBE\xC9\xB3\xA1\xBE\xB0");  // 旧场景, in no store
    // The lines end in CRLF, and the file is later compared byte for byte with this exact string.
    const std::string ini = "[config]\r\ngui=" + oldScene + "\r\nren=" + DEFAULT_NAME + "\r\nsound=" + DEFAULT_NAME +
                            "\r\n[sound]\r\nsound=1\r\n";
    testing::putFile(g.dir.file("box.ini"), ini);
    QVERIFY(g.session.startUp());
    QCOMPARE(g.session.names().sceneSchemeName, oldScene);

    whenShown<SchemeChooserWindow>([](SchemeChooserWindow& w) { QTest::mouseClick(button(w, "按钮1"), Qt::LeftButton); });
    const bool accepted = showSchemeChooserWindow(g.session, nullptr);
    g.session.schemeChooserClosed(accepted);

    QVERIFY(accepted);
    QCOMPARE(g.session.names().sceneSchemeName, DEFAULT_NAME);
    // Accepting changes the session's name but leaves the settings file untouched.
    QCOMPARE(testing::fileContent(g.dir.file("box.ini")), ini);

    g.session.saveSettingsAndQuit();
    // Only quitting writes the new scene name under [config] gui.
    QCOMPARE(ProfileFile(g.dir.file("box.ini")).getString("config", "gui", "missing"), DEFAULT_NAME);
}

// Selects a scene scheme with a 300-byte name whose six fields mix damaged and valid pictures.
// Accepting must load usable tiles and keep both the name and the stored bytes.
void SchemeChooserWindowTest::damagedSchemeWithLongNameIsChosenWithoutHarm() {
    TestGame g;
    g.openStore();
    const GbkText longName(300, 'n');
    // Field by field: text, a header claiming 100000 x 100000 pixels, nothing,
    // a one-pixel picture, a cut-off GIF and one good picture.
    const QByteArray huge = bmpClaiming(100000, 100000);
    const QByteArray small = bmpClaiming(2, 2);  // the same header at a sane size is a picture
    // The same header at 2 x 2 decodes, so a rejection of the huge copy comes from its claimed
    // size alone.
    QCOMPARE(QImage::fromData(small).size(), QSize(2, 2));
    const Bytes good = pictureFile(30, 30, Qt::red);
    const std::vector<Bytes> payload{bytesOf("not a picture at all"), Bytes(huge.begin(), huge.end()), Bytes{},
                                     pictureFile(1, 1, Qt::blue), bytesOf("GIF89a\x1e\0\x1e"), good};
    QVERIFY(g.session.store().addScheme(KIND_SCENE_SCHEME, longName, payload));  // 4
    QVERIFY(g.session.store().addScheme(KIND_MAN_SCHEME, "after", {}));           // 5: keeps 4 off the end

    whenShown<SchemeChooserWindow>([](SchemeChooserWindow& w) {
        // Index 1 is the long-named scheme, listed after the default.
        w.sceneBox()->setCurrentIndex(1);
        QTest::mouseClick(button(w, "按钮1"), Qt::LeftButton);
    });
    const bool accepted = showSchemeChooserWindow(g.session, nullptr);
    g.session.schemeChooserClosed(accepted);

    QVERIFY(accepted);
    QCOMPARE(g.session.names().sceneSchemeName, longName);
    const TilePictures& tiles = g.session.tilePictures();
    // Fields that hold no whole picture are drawn with the built-in picture
    // of their place; the empty one stays a missing picture.
    const std::vector<Bytes> builtIn = builtInScenePictures();
    // For these three fields the tile code equals the field index, and each gets the built-in
    // picture at that index.
    for (auto [code, field] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{4, 4}})
        QCOMPARE(g.pictures.image(tiles[code]), decoded(builtIn[static_cast<std::size_t>(field)]));
    // The empty third field leaves handle 0 on its tile.
    QCOMPARE(tiles[2], 0);
    QVERIFY(tiles[3] != 0);
    QCOMPARE(g.pictures.image(tiles[3]).size(), QSize(1, 1));
    // The sixth field's good red picture lands on tile code 7, where codes and field indexes part.
    QCOMPARE(g.pictures.image(tiles[7]).pixelColor(0, 0), QColor(Qt::red));
    // The store keeps the damaged fields as they were.
    for (int n = 1; n <= 6; ++n) QVERIFY(g.field(4, n) == payload[static_cast<std::size_t>(n - 1)]);

    // The settings file's 255-byte buffer gives back the first 254 bytes.
    g.session.saveSettingsAndQuit();
    // 254 of the 300 name bytes survive the round trip through the file.
    QCOMPARE(ProfileFile(g.dir.file("box.ini")).getString("config", "gui", "missing"), longName.substr(0, 254));
}

QTEST_MAIN(SchemeChooserWindowTest)
#include "SchemeChooserWindow_test.moc"

/*
 * Tests SchemeDesigner against a real scheme store in a scratch folder, with fake dialogs, picture
 * decoding and sound, a recording view and a DesignerSounds holding the sounds being edited.
 * Before each test the fixture opens the store and ensures the scene, man and music defaults exist
 * as records 1, 2 and 3. Tests add records, drive the designer through open, chooseScheme,
 * pickPicture, changeSound, writeBack, deleteScheme and newScheme, and then compare the store's
 * fields, the designer's lists and pictures, and what the view and DesignerSounds received.
 * Picture files are short texts that decodePictureFile reads back as a size, so a test picks a
 * size just by building bytes.
 */
#include "schemes/SchemeDesigner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/BuiltInAssets.h"
#include "platform/TextCodec.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::ScratchDir;

// GBK form of the default scheme name; stored names and listed names are compared against it.
const GbkText DEFAULT_NAME(DEFAULT_SCHEME_NAME);

// Copies the characters byte for byte with no text conversion, so Chinese literals stay in this
// file's own encoding.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A stand-in picture file that the fake picture service below reads as
// `width` x `height`; `mark` tells files of one size apart.
Bytes pictureFile(int width, int height, const std::string& mark = "") {
    // pictureFile(30, 45) gives "PIC 30 45 ", with a trailing blank when there is no mark, and
    // decodePictureFile reads that text back as 30 by 45.
    std::string text = "PIC ";
    text += std::to_string(width);
    text += ' ';
    text += std::to_string(height);
    text += ' ';
    text += mark;
    return bytesOf(text);
}

// Anything that does not begin with two numbers after "PIC" is no picture: an empty file or plain
// text returns nullopt, because sscanf then matches fewer than 2 values.
std::optional<std::pair<int, int>> decodePictureFile(const Bytes& b) {
    int width = 0, height = 0;
    const std::string text(b.begin(), b.end());
    if (std::sscanf(text.c_str(), "PIC %d %d", &width, &height) != 2) return std::nullopt;
    return std::pair{width, height};
}

// count copies of the same 30 by 30 file, a size that pickPicture takes as it is.
std::vector<Bytes> pictureSet(int count, const std::string& mark) {
    return std::vector<Bytes>(static_cast<std::size_t>(count), pictureFile(30, 30, mark));
}

// A stand-in sound: the text `prefix` followed by the slot number.
Bytes soundOf(const std::string& prefix, int slot) {
    // soundOf("s", 3) is "s3", so the bytes a play receives tell which slot played.
    std::string text = prefix;
    text += std::to_string(slot);
    return bytesOf(text);
}

// Slot 1 is at index 0, so expected[2] in a test stands for slot 3.
std::vector<Bytes> soundSet(const std::string& prefix) {
    std::vector<Bytes> out;
    for (int slot = 1; slot <= 8; ++slot) out.push_back(soundOf(prefix, slot));
    return out;
}

// Records what the designer shows.
class FakeDesignerView : public SchemeDesignerView {
public:
    // Only the last call per kind is kept; selected holds -1 when the designer selects nothing.
    std::map<SchemeKind, std::vector<ListedRecord>> lists;
    std::map<SchemeKind, int> selected;
    // Tags 1 to 6 are the scene pictures and 7 to 14 the man pictures, as shownPictures(1, 6) and
    // shownPictures(7, 8) use them.
    std::map<int, Bytes> pictures;  // by tag
    std::optional<int> soundSlot;
    struct Stretch {
        Bytes file;
        int side;
    };
    // One entry per stretch request; a test that clears canvas makes every stretch return empty
    // bytes.
    std::vector<Stretch> stretches;
    Bytes canvas = bytesOf("the canvas as a PNG");

    void showSchemeList(SchemeKind kind, const std::vector<ListedRecord>& items, int item) override {
        lists[kind] = items;
        selected[kind] = item;
    }
    void showPicture(int tag, const Bytes& fileBytes) override { pictures[tag] = fileBytes; }
    void showSelectedSoundSlot(int slot) override { soundSlot = slot; }
    Bytes stretchOntoCanvas(const Bytes& fileBytes, int side) override {
        stretches.push_back({fileBytes, side});
        return canvas;
    }
};

class SchemeDesignerTest : public ::testing::Test {
protected:
    // The decoder is set first so that every picture the designer reads is measured with
    // decodePictureFile.
    SchemeDesignerTest() {
        pictures.decode = decodePictureFile;
        // As start-up leaves a new store: the defaults of scene, man and
        // music are records 1, 2 and 3.
        EXPECT_TRUE(store.openSchemeStore());
        for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME})
            store.ensureDefaultScheme(kind);
    }

    // Reads the designer's current pictures for tags firstTag up to firstTag + count - 1.
    std::vector<Bytes> shownPictures(int firstTag, int count) const {
        std::vector<Bytes> out;
        for (int tag = firstTag; tag < firstTag + count; ++tag) out.push_back(designer.picture(tag));
        return out;
    }
    // Moves the store's table to `record` and reads payload fields 1 to count in order.
    std::vector<Bytes> storedPayload(int record, int count) {
        std::vector<Bytes> out;
        store.table().gotoRecord(record);
        for (int n = 1; n <= count; ++n) out.push_back(store.table().readBytes(payloadField(n)));
        return out;
    }
    GbkText storedText(int record, const char* field) {
        store.table().gotoRecord(record);
        return store.table().readText(field);
    }
    // A file in the scratch folder; its path.
    std::string file(const std::string& name, const Bytes& content) {
        // The returned path is what tests queue in dialogs.files, as the file the player picked.
        testing::putFile(dir.file(name), std::string(content.begin(), content.end()));
        return dir.file(name);
    }
    // Index of the first list entry with exactly this name, or -1; tests pass it to chooseScheme.
    int itemNamed(SchemeKind kind, const GbkText& name) const {
        const std::vector<ListedRecord>& list = designer.schemeList(kind);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Members are built in declaration order and destroyed in reverse, so the store is gone before
    // the scratch folder is left.
    ScratchDir dir{ScratchDir::Enter::Yes};  // the store file is relative to the current directory
    SchemeStore store;
    testing::FakeDialogs dialogs;
    testing::FakePictures pictures;
    testing::FakeSound sound;
    DesignerSounds memory;
    FakeDesignerView view;
    // Declared last because it holds references to the store, services, sounds and view above;
    // declared earlier, it would be built before them.
    SchemeDesigner designer{{store, dialogs, pictures, sound}, memory, view};
};

TEST_F(SchemeDesignerTest, openingWithoutDefaultSceneAppendsItAndShowsItSelected) {
    // Deleting record 1 moves the others down: the man default becomes 1, the music default 2 and
    // "abc" 3, so open appends the scene default as record 4 and lists it second.
    ASSERT_TRUE(store.deleteRecordNumber(1));
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, "red")));
    // A slot other than 1, to show that open resets it.
    memory.selectedSlot = 5;

    designer.open();

    EXPECT_EQ(store.table().recordCount(), 4);
    EXPECT_EQ(storedText(4, FIELD_KIND), GbkText(KIND_SCENE_SCHEME));
    EXPECT_EQ(storedText(4, FIELD_NAME), DEFAULT_NAME);
    ASSERT_EQ(designer.schemeList(SchemeKind::Scene).size(), 2u);
    EXPECT_EQ(designer.selectedIndex(SchemeKind::Scene), 1);
    EXPECT_EQ(designer.schemeList(SchemeKind::Scene)[1].recordNumber, 4);
    EXPECT_EQ(view.lists[SchemeKind::Scene], designer.schemeList(SchemeKind::Scene));
    EXPECT_EQ(view.selected[SchemeKind::Scene], 1);
    EXPECT_EQ(shownPictures(1, 6), builtInScenePictures());
    EXPECT_EQ(shownPictures(7, 8), builtInManPictures());
    // Every tag the designer holds must also have reached the view.
    for (int tag = 1; tag <= DESIGNER_PICTURE_COUNT; ++tag) EXPECT_EQ(view.pictures[tag], designer.picture(tag)) << tag;
    EXPECT_EQ(memory.sounds, builtInSounds());
    EXPECT_EQ(memory.selectedSlot, 1);
    EXPECT_EQ(view.soundSlot, 1);
}

TEST_F(SchemeDesignerTest, deletingTheMusicDefaultKeepsTheSoundsAndTheSlot) {
    // After record 3, the music default, is deleted, "t" moves down to record 3.
    ASSERT_TRUE(store.addScheme(KIND_MUSIC_SCHEME, "t", soundSet("t")));  // 4
    designer.open();
    // Slot 6 is chosen before the delete so the test can see that the delete leaves it alone.
    designer.selectAndPlaySound(6);

    designer.deleteScheme(SchemeKind::Music);

    // "t" is left, the kind's only record and the store's last: nothing is
    // selected and no default shown, so nothing resets the sounds or the slot.
    ASSERT_EQ(designer.schemeList(SchemeKind::Music).size(), 1u);
    EXPECT_EQ(designer.selectedIndex(SchemeKind::Music), -1);
    EXPECT_EQ(view.selected[SchemeKind::Music], -1);
    EXPECT_EQ(memory.sounds, builtInSounds());
    EXPECT_EQ(memory.selectedSlot, 6);
}

// One row of the table: each typed name is answered to one newScheme prompt.
struct NewSchemeCase {
    const char* name;
    SchemeKind kind;
    std::vector<std::string> typed;    // one name per press of 新建方案
    std::vector<std::string> refused;  // the names the "注意" box names, in order
    std::vector<std::string> added;    // names the kind gained, in record order
};

class NewSchemeNames : public SchemeDesignerTest, public ::testing::WithParamInterface<NewSchemeCase> {};

TEST_P(NewSchemeNames, areAddedWithTheBuiltInSetUnlessTheKindHasThem) {
    const NewSchemeCase& c = GetParam();
    const std::string_view storeKind[] = {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME};
    const std::vector<Bytes> builtIn[] = {builtInScenePictures(), builtInManPictures(), builtInSounds()};
    // Relies on SchemeKind converting to 0, 1 and 2 in the order of storeKind and builtIn above.
    const std::size_t k = static_cast<std::size_t>(c.kind);
    // The same name under another kind is no obstacle.
    ASSERT_TRUE(store.addScheme(c.kind == SchemeKind::Man ? KIND_SCENE_SCHEME : KIND_MAN_SCHEME, "abc", {}));
    designer.open();

    for (const std::string& name : c.typed) {
        // Each press takes one queued answer, so there are as many presses as typed names.
        dialogs.inputs.push_back(name);
        designer.newScheme(c.kind);
    }

    ASSERT_EQ(dialogs.messages.size(), c.refused.size());
    for (std::size_t i = 0; i < c.refused.size(); ++i) {
        EXPECT_EQ(dialogs.messages[i].text, "\"" + c.refused[i] + "\"方案已存在");
        EXPECT_EQ(dialogs.messages[i].title, "注意");
    }
    const RecordListing listing = store.listRecords(storeKind[k]);
    // Records 1 to 3 are the defaults and new schemes are appended, so the kind's default is
    // always first in the listing.
    ASSERT_EQ(listing.items.size(), 1 + c.added.size());
    EXPECT_EQ(listing.items[0].name, DEFAULT_NAME);
    for (std::size_t i = 0; i < c.added.size(); ++i) {
        const ListedRecord& item = listing.items[i + 1];
        EXPECT_EQ(item.name, utf8ToGbk(c.added[i]));
        EXPECT_EQ(storedPayload(item.recordNumber, static_cast<int>(builtIn[k].size())), builtIn[k]);
    }
    // A new scheme is listed, but the list goes back to the default.
    EXPECT_EQ(designer.schemeList(c.kind), listing.items);
    EXPECT_EQ(designer.selectedIndex(c.kind), 0);
}

// theDefaultAgain: the default name is refused like any existing one. caseAndBlanksCount: names
// are compared exactly, so "ABC" and " abc" are new. cancelledOrEmpty: an empty answer adds
// nothing and shows no message. aNameGbkLacks: a name with a character outside GBK is stored as
// utf8ToGbk makes it, and the second try is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NewSchemeNames,
    ::testing::Values(NewSchemeCase{"theDefaultAgain", SchemeKind::Scene, {"默认方案"}, {"默认方案"}, {}},
                      NewSchemeCase{"abcTwice", SchemeKind::Man, {"abc", "abc"}, {"abc"}, {"abc"}},
                      NewSchemeCase{"caseAndBlanksCount", SchemeKind::Music, {"abc", "ABC", " abc"}, {}, {"abc", "ABC", " abc"}},
                      NewSchemeCase{"cancelledOrEmpty", SchemeKind::Scene, {""}, {}, {}},
                      NewSchemeCase{"aNameGbkLacks", SchemeKind::Scene, {"盒😀子", "盒😀子"}, {"盒😀子"}, {"盒😀子"}}),
    [](const ::testing::TestParamInfo<NewSchemeCase>& info) { return std::string(info.param.name); });

TEST_F(SchemeDesignerTest, deletingTheSelectedDefaultRefillsTheListAndKeepsThePictures) {
    // Scene "abc" is record 4 and man "m" record 5, before the delete.
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, "red")));  // 4
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "m", pictureSet(8, "green")));    // 5
    designer.open();
    ASSERT_EQ(designer.selectedIndex(SchemeKind::Scene), 0);  // the default, record 1

    // Deleting record 1 renumbers the rest down by one, so "abc" moves to 3 and the store keeps 4
    // records.
    designer.deleteScheme(SchemeKind::Scene);

    EXPECT_EQ(store.table().recordCount(), 4);
    const std::vector<ListedRecord>& scenes = designer.schemeList(SchemeKind::Scene);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, GbkText("abc"));
    EXPECT_EQ(scenes[0].recordNumber, 3);
    EXPECT_EQ(designer.selectedIndex(SchemeKind::Scene), 0);
    // The scene pictures still show the deleted default's built-in set.
    EXPECT_EQ(shownPictures(1, 6), builtInScenePictures());

    // The list selects "abc" without showing it: picking it shows it.
    designer.chooseScheme(SchemeKind::Scene, 0);
    EXPECT_EQ(shownPictures(1, 6), pictureSet(6, "red"));
}

TEST_F(SchemeDesignerTest, deleteAndWriteBackWithNothingSelectedDoNothing) {
    // Deleting record 1 below moves "abc" to 3, the store's last record.
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, "red")));  // 4, the last
    designer.open();
    designer.deleteScheme(SchemeKind::Scene);
    // "abc" is now the kind's only record and the store's last: nothing is selected.
    ASSERT_EQ(designer.schemeList(SchemeKind::Scene).size(), 1u);
    ASSERT_EQ(designer.selectedIndex(SchemeKind::Scene), -1);

    // Both calls find nothing selected: no record is written or removed and no message is shown.
    designer.writeBack(SchemeKind::Scene);
    designer.deleteScheme(SchemeKind::Scene);

    EXPECT_EQ(store.table().recordCount(), 3);
    for (int record = 1; record <= 2; ++record) EXPECT_NE(storedText(record, FIELD_KIND), GbkText(KIND_SCENE_SCHEME));
    EXPECT_EQ(storedText(3, FIELD_NAME), GbkText("abc"));
    EXPECT_EQ(storedPayload(3, 6), pictureSet(6, "red"));
    EXPECT_EQ(designer.schemeList(SchemeKind::Scene).size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// One pickPicture case; canvasFails clears the view's canvas so that stretching returns empty
// bytes.
struct PickCase {
    const char* name;
    int tag;
    std::optional<Bytes> file;  // the file picked; nullopt: the dialog was cancelled
    const char* outcome;        // "unchanged", "as is" or "stretched"
    bool canvasFails = false;
};

class PickPicture : public SchemeDesignerTest, public ::testing::WithParamInterface<PickCase> {};

// A picture 30 pixels wide or high is taken as it is; any other is redrawn
// on the canvas; what is no picture changes nothing.
TEST_P(PickPicture, takesThePictureAsItIsOrRedrawnOrNotAtAll) {
    const PickCase& c = GetParam();
    // Set before open, so every stretch in this case returns empty bytes.
    if (c.canvasFails) view.canvas.clear();
    designer.open();
    const Bytes before = designer.picture(c.tag);
    ASSERT_FALSE(before.empty());
    // Either a path to a file holding the case's bytes, or nullopt for a cancelled dialog.
    dialogs.files.push_back(c.file ? std::optional(file("picked.bmp", *c.file)) : std::nullopt);

    designer.pickPicture(c.tag);

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].title, "请选择一个图片文件");
    EXPECT_EQ(dialogs.fileRequests[0].filter, "图片文件(*.bmp;*.jpg;*.gif;*.ico;*.cur)|*.bmp;*.jpg;*.gif;*.ico;*.cur");
    const std::string outcome = c.outcome;
    if (outcome == "unchanged") {
        EXPECT_EQ(designer.picture(c.tag), before);
    } else if (outcome == "as is") {
        EXPECT_EQ(designer.picture(c.tag), *c.file);
        EXPECT_TRUE(view.stretches.empty());
    } else {
        ASSERT_EQ(view.stretches.size(), 1u);
        EXPECT_EQ(view.stretches[0].file, *c.file);
        // Every stretched case asks for side 29, whatever the picked size: 40 by 40, 31 by 29 and
        // 1 by 1 alike.
        EXPECT_EQ(view.stretches[0].side, 29);
        EXPECT_EQ(designer.picture(c.tag), view.canvas);
    }
    EXPECT_EQ(view.pictures[c.tag], designer.picture(c.tag));
    // The decoded picture is let go, and nothing reaches the store before a write back.
    EXPECT_TRUE(pictures.live.empty());
    EXPECT_EQ(storedPayload(1, 6), builtInScenePictures());
    EXPECT_EQ(storedPayload(2, 8), builtInManPictures());
}

// thirtyWide and thirtyHigh: one side of 30 is enough to take the file as it is. bothSidesOff: 31
// by 29 has neither side 30, so it is stretched. notAPicture and emptyFile fail to decode and
// change nothing, as a cancel does; canvasFails shows that an empty canvas also changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PickPicture,
    ::testing::Values(PickCase{"thirtyWide", 3, pictureFile(30, 45), "as is"},
                      PickCase{"thirtyHigh", 9, pictureFile(45, 30), "as is"},
                      PickCase{"square", 14, pictureFile(30, 30), "as is"},
                      PickCase{"larger", 1, pictureFile(40, 40), "stretched"},
                      PickCase{"bothSidesOff", 12, pictureFile(31, 29), "stretched"},
                      PickCase{"onePixel", 5, pictureFile(1, 1), "stretched"},
                      PickCase{"canvasFails", 6, pictureFile(40, 40), "unchanged", true},
                      PickCase{"notAPicture", 2, bytesOf("BM this is text, not a bitmap"), "unchanged"},
                      PickCase{"emptyFile", 7, Bytes{}, "unchanged"},
                      PickCase{"cancelled", 4, std::nullopt, "unchanged"}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST_F(SchemeDesignerTest, writeBackStoresTheEditsByteForByteAndShowsTheDefaultAgain) {
    // A name that does not decode goes back to the store byte for byte.
    const GbkText oddName("\x81\x30xy");
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, oddName, pictureSet(8, "green")));  // 4
    designer.open();
    // Index 1 is the man record 4, listed after the default.
    designer.chooseScheme(SchemeKind::Man, 1);
    ASSERT_EQ(shownPictures(7, 8), pictureSet(8, "green"));
    const Bytes red = pictureFile(30, 30, "red");
    dialogs.files.push_back(file("red.bmp", red));
    designer.pickPicture(10);

    designer.writeBack(SchemeKind::Man);

    std::vector<Bytes> expected = pictureSet(8, "green");
    // Tag 10 is the fourth man tag, 7 being the first, so it goes to field 4, index 3.
    expected[3] = red;
    EXPECT_EQ(storedPayload(4, 8), expected);
    EXPECT_EQ(storedText(4, FIELD_NAME), oddName);
    EXPECT_EQ(storedText(4, FIELD_KIND), GbkText(KIND_MAN_SCHEME));
    // After the write back the list selects the default again and shows the built-in man pictures,
    // while record 2 keeps them in the store.
    EXPECT_EQ(designer.selectedIndex(SchemeKind::Man), 0);
    EXPECT_EQ(shownPictures(7, 8), builtInManPictures());
    EXPECT_EQ(storedPayload(2, 8), builtInManPictures());
}

TEST_F(SchemeDesignerTest, aWriteBackTheStoreRefusesKeepsTheEditsAndSaysSo) {
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, "red")));  // 4
    designer.open();
    designer.chooseScheme(SchemeKind::Scene, itemNamed(SchemeKind::Scene, GbkText("abc")));
    dialogs.files.push_back(file("blue.bmp", pictureFile(30, 30, "blue")));
    designer.pickPicture(2);
    // The record listed goes away behind the designer's back: record 4 is now another kind's.
    ASSERT_TRUE(store.deleteRecordNumber(4));
    // With record 4 deleted the store has 3 records, so this man scheme becomes record 4, the
    // number the designer still lists for "abc".
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "m", pictureSet(8, "green")));

    designer.writeBack(SchemeKind::Scene);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "方案没能写入数据库");
    EXPECT_EQ(dialogs.messages[0].title, "注意");
    // The refused write back leaves the edited picture in the designer and the man record in the
    // store untouched.
    EXPECT_EQ(designer.picture(2), pictureFile(30, 30, "blue"));
    EXPECT_EQ(storedPayload(4, 8), pictureSet(8, "green"));
}

// Picking again the item already selected must not throw away what the
// player changed and has not written back.
TEST_F(SchemeDesignerTest, pickingTheSelectedItemAgainKeepsUnsavedEdits) {
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", pictureSet(6, "red")));  // 4
    ASSERT_TRUE(store.addScheme(KIND_MUSIC_SCHEME, "t", soundSet("t")));            // 5
    designer.open();
    // Both defaults are selected after open; choosing them again below must keep the edits.
    const int defaultScene = designer.selectedIndex(SchemeKind::Scene);
    const int defaultMusic = designer.selectedIndex(SchemeKind::Music);
    const Bytes blue = pictureFile(30, 30, "blue");
    dialogs.files.push_back(file("blue.bmp", blue));
    designer.pickPicture(3);
    designer.selectAndPlaySound(2);
    dialogs.files.push_back(file("new.wav", bytesOf("NEW SOUND")));
    // Slot 2 was selected just before, so the new sound replaces sounds[1].
    designer.changeSound();

    designer.chooseScheme(SchemeKind::Scene, defaultScene);
    designer.chooseScheme(SchemeKind::Music, defaultMusic);

    EXPECT_EQ(designer.picture(3), blue);
    EXPECT_EQ(view.pictures[3], blue);
    EXPECT_EQ(memory.sounds[1], bytesOf("NEW SOUND"));

    // A real change of selection does show the other record, and coming
    // back shows the stored one.
    designer.chooseScheme(SchemeKind::Scene, itemNamed(SchemeKind::Scene, GbkText("abc")));
    EXPECT_EQ(shownPictures(1, 6), pictureSet(6, "red"));
    designer.chooseScheme(SchemeKind::Scene, defaultScene);
    EXPECT_EQ(shownPictures(1, 6), builtInScenePictures());
}

TEST_F(SchemeDesignerTest, aSoundSlotPlaysOnceWhenSelected) {
    // Record 3 is the music default; its slots now hold "s1" to "s8", so each play shows its slot.
    ASSERT_TRUE(store.rewriteScheme(3, KIND_MUSIC_SCHEME, DEFAULT_NAME, soundSet("s")));
    designer.open();

    // Slot 8 is chosen twice: choosing the same slot again still plays it.
    for (int slot : {8, 1, 4, 8}) {
        designer.selectAndPlaySound(slot);
        EXPECT_EQ(memory.selectedSlot, slot);
        ASSERT_FALSE(sound.plays.empty());
        EXPECT_EQ(sound.plays.back().data, soundOf("s", slot));
        EXPECT_FALSE(sound.plays.back().looping);
    }
    // 0 and 9 are outside 1 to 8: neither plays nor changes the slot, so there are still 4 plays
    // and slot 8.
    designer.selectAndPlaySound(0);
    designer.selectAndPlaySound(9);
    EXPECT_EQ(sound.plays.size(), 4u);
    EXPECT_EQ(memory.selectedSlot, 8);
}

TEST_F(SchemeDesignerTest, changeSoundReplacesTheSelectedSlotOnly) {
    ASSERT_TRUE(store.rewriteScheme(3, KIND_MUSIC_SCHEME, DEFAULT_NAME, soundSet("s")));
    designer.open();
    designer.selectAndPlaySound(3);
    const std::size_t plays = sound.plays.size();

    // A cancelled dialog and then an empty file: neither changes a sound.
    dialogs.files.push_back(std::nullopt);
    designer.changeSound();
    dialogs.files.push_back(file("empty.wav", {}));
    designer.changeSound();
    EXPECT_EQ(memory.sounds, soundSet("s"));

    dialogs.files.push_back(file("new.wav", bytesOf("NEW SOUND")));
    designer.changeSound();

    std::vector<Bytes> expected = soundSet("s");
    // Slot 3 was selected, so index 2 is the one replaced.
    expected[2] = bytesOf("NEW SOUND");
    EXPECT_EQ(memory.sounds, expected);
    // Replacing a sound does not play it, and the store is untouched until writeBack.
    EXPECT_EQ(sound.plays.size(), plays);
    EXPECT_EQ(storedPayload(3, 8), soundSet("s"));
    EXPECT_EQ(dialogs.fileRequests.back().title, "请选择一个声音文件");
    EXPECT_EQ(dialogs.fileRequests.back().filter, "声音文件(*.wav;*.mid)|*.WAV;*.MID");

    designer.writeBack(SchemeKind::Music);

    EXPECT_EQ(storedPayload(3, 8), expected);
    // The refill shows the default again from its first slot, and says so.
    EXPECT_EQ(memory.selectedSlot, 1);
    EXPECT_EQ(view.soundSlot, 1);
}

TEST_F(SchemeDesignerTest, choosingAnotherMusicSchemeKeepsTheSoundSlot) {
    ASSERT_TRUE(store.addScheme(KIND_MUSIC_SCHEME, "t", soundSet("t")));  // 4
    // Record 5, of another kind, leaves "t" not the store's last record.
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "x", {}));             // 5
    designer.open();
    designer.selectAndPlaySound(4);

    designer.chooseScheme(SchemeKind::Music, itemNamed(SchemeKind::Music, GbkText("t")));

    EXPECT_EQ(memory.sounds, soundSet("t"));
    EXPECT_EQ(memory.selectedSlot, 4);
    designer.selectAndPlaySound(4);
    // One play for each selectAndPlaySound: the first from the default set, the second "t4" from
    // the new scheme.
    ASSERT_EQ(sound.plays.size(), 2u);
    EXPECT_EQ(sound.plays.back().data, bytesOf("t4"));
}

TEST_F(SchemeDesignerTest, aDamagedRecordWithALongNameWritesBackUnchanged) {
    const GbkText longName(300, 'n');
    // Garbage, a huge size, an empty field, a 1 by 1 picture and bytes of 0xFF: chooseScheme shows
    // each field exactly as stored, and writeBack stores them back unchanged.
    const std::vector<Bytes> payload{bytesOf("garbage"), pictureFile(100000, 100000), Bytes{},
                                     pictureFile(1, 1), Bytes(10, 0xFF), pictureFile(30, 30, "red")};
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, longName, payload));  // 4
    designer.open();
    designer.chooseScheme(SchemeKind::Scene, itemNamed(SchemeKind::Scene, longName));
    EXPECT_EQ(shownPictures(1, 6), payload);

    designer.writeBack(SchemeKind::Scene);

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(storedText(4, FIELD_NAME), longName);
    EXPECT_EQ(storedPayload(4, 6), payload);
    // After the write back, the selected entry is the default again.
    EXPECT_EQ(designer.schemeList(SchemeKind::Scene)[static_cast<std::size_t>(designer.selectedIndex(SchemeKind::Scene))].name,
              DEFAULT_NAME);
}

}  // namespace
}  // namespace tarrik

#include "schemes/SchemeStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assets/BuiltInAssets.h"
#include "levels/LevelMap.h"
#include "platform/testing/LevelTesting.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::fileContent;
using testing::putFile;
using testing::ScratchDir;

const GbkText DEFAULT_NAME(DEFAULT_SCHEME_NAME);
const GbkText SCENE(KIND_SCENE_SCHEME);
const GbkText MAN(KIND_MAN_SCHEME);
const GbkText MUSIC(KIND_MUSIC_SCHEME);
const GbkText LEVEL(KIND_LEVEL);

struct KindAndName {
    GbkText kind, name;
    bool operator==(const KindAndName&) const = default;
};

// Distinct payload bytes, so a test can tell which file ended up where.
Bytes file(const std::string& tag) { return Bytes(tag.begin(), tag.end()); }

std::vector<Bytes> files(const std::string& prefix, int count) {
    std::vector<Bytes> out;
    for (int i = 1; i <= count; ++i) out.push_back(file(prefix + std::to_string(i)));
    return out;
}

class SchemeStoreTest : public ::testing::Test {
protected:
    ScratchDir dir{ScratchDir::Enter::Yes};  // the store file is relative to the current directory
    SchemeStore store;

    void openAndSeed() {
        ASSERT_TRUE(store.openSchemeStore());
        for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME})
            store.ensureDefaultScheme(kind);
    }

    // Read through the table directly, independent of the store's own lookups.
    std::vector<KindAndName> records() {
        std::vector<KindAndName> out;
        RecordTable& t = store.table();
        for (int n = 1; n <= t.recordCount(); ++n) {
            t.gotoRecord(n);
            out.push_back({t.readText(FIELD_KIND), t.readText(FIELD_NAME)});
        }
        return out;
    }

    std::vector<Bytes> payloadOf(int recordNumber) {
        std::vector<Bytes> out;
        store.table().gotoRecord(recordNumber);
        for (int n = 1; n <= PAYLOAD_FIELD_COUNT; ++n) out.push_back(store.table().readBytes(payloadField(n)));
        return out;
    }
};

std::vector<Bytes> padded(std::vector<Bytes> v) {
    v.resize(PAYLOAD_FIELD_COUNT);
    return v;
}

TEST_F(SchemeStoreTest, newStoreHoldsTheThreeDefaultsAsRecordsOneToThree) {
    ASSERT_FALSE(RecordTable::fileExists("Z-VEK.edb"));
    openAndSeed();
    EXPECT_TRUE(RecordTable::fileExists("Z-VEK.edb"));
    EXPECT_EQ(records(), (std::vector<KindAndName>{{SCENE, DEFAULT_NAME}, {MAN, DEFAULT_NAME}, {MUSIC, DEFAULT_NAME}}));
    EXPECT_EQ(payloadOf(1), padded(builtInScenePictures()));
    EXPECT_EQ(payloadOf(2), padded(builtInManPictures()));
    EXPECT_EQ(payloadOf(3), padded(builtInSounds()));

    // Seeding again, in this run or the next, adds nothing.
    openAndSeed();
    store.closeTable();
    openAndSeed();
    EXPECT_EQ(records().size(), 3u);
}

TEST_F(SchemeStoreTest, deletedDefaultComesBackOnceAtTheEndOfTheTable) {
    openAndSeed();
    ASSERT_TRUE(store.addLevelRecord(1, file("map")));
    ASSERT_TRUE(store.deleteRecordNumber(2));  // the default man scheme
    store.closeTable();

    openAndSeed();
    openAndSeed();
    EXPECT_EQ(records(), (std::vector<KindAndName>{{SCENE, DEFAULT_NAME},
                                                   {MUSIC, DEFAULT_NAME},
                                                   {LEVEL, "1"},
                                                   {MAN, DEFAULT_NAME}}));
    EXPECT_EQ(payloadOf(4), padded(builtInManPictures()));
}

TEST_F(SchemeStoreTest, schemeWhoseNameHasATrailingBlankIsNoDefault) {
    ASSERT_TRUE(store.openSchemeStore());
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, DEFAULT_NAME + " ", files("s", 6)));
    store.ensureDefaultScheme(KIND_SCENE_SCHEME);
    EXPECT_EQ(records(), (std::vector<KindAndName>{{SCENE, DEFAULT_NAME + " "}, {SCENE, DEFAULT_NAME}}));
}

TEST_F(SchemeStoreTest, lookupByNameTakesTheLowestRecordNumber) {
    openAndSeed();
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", files("first", 6)));   // 4
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "abc", files("man", 8)));       // 5
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", files("second", 6)));  // 6

    ASSERT_TRUE(store.findScheme(KIND_SCENE_SCHEME, "abc"));
    EXPECT_EQ(store.table().currentRecordNumber(), 4);
    EXPECT_EQ(store.table().readBytes("数据1"), file("first1"));
    ASSERT_TRUE(store.findScheme(KIND_MAN_SCHEME, "abc"));
    EXPECT_EQ(store.table().currentRecordNumber(), 5);
    EXPECT_FALSE(store.findScheme(KIND_SCENE_SCHEME, "ABC"));
    EXPECT_FALSE(store.findScheme(KIND_MUSIC_SCHEME, "abc"));
}

TEST_F(SchemeStoreTest, deletingRecordTwoOfFiveMovesTheLaterRecordsUp) {
    ASSERT_TRUE(store.openSchemeStore());
    for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(store.addScheme(KIND_MUSIC_SCHEME, name, {}));
    ASSERT_TRUE(store.deleteRecordNumber(2));

    const RecordListing listing = store.listRecords(KIND_MUSIC_SCHEME);
    EXPECT_EQ(listing.items, (std::vector<ListedRecord>{{"a", 1}, {"c", 2}, {"d", 3}, {"e", 4}}));
    ASSERT_TRUE(store.findScheme(KIND_MUSIC_SCHEME, "e"));
    EXPECT_EQ(store.table().currentRecordNumber(), 4);
}

// Every condition against one store, record by record.
TEST_F(SchemeStoreTest, conditionsCompareKindAndNameByteForByte) {
    ASSERT_TRUE(store.openSchemeStore());
    const std::vector<KindAndName> layout{
        {SCENE, DEFAULT_NAME},           // 1
        {SCENE, DEFAULT_NAME + " "},     // 2
        {MAN, DEFAULT_NAME},             // 3
        {LEVEL, "7"},                    // 4
        {LEVEL, "007"},                  // 5
        {LEVEL, "101"},                  // 6
        {SCENE, "7"},                    // 7: a scheme named like a level
        {SCENE.substr(0, 4), DEFAULT_NAME},  // 8: a kind that is only a prefix
        {LEVEL + " ", "7"},              // 9: a kind with a trailing blank
    };
    for (const KindAndName& r : layout) ASSERT_TRUE(store.addScheme(r.kind, r.name, {}));

    struct Case {
        const char* what;
        RecordTable::Condition condition;
        std::vector<int> holdsFor;
    };
    const std::vector<Case> cases{
        {"default scene", isDefaultOfKind(KIND_SCENE_SCHEME), {1}},
        {"default man", isDefaultOfKind(KIND_MAN_SCHEME), {3}},
        {"default music", isDefaultOfKind(KIND_MUSIC_SCHEME), {}},
        {"scene named 7", isKindAndName(KIND_SCENE_SCHEME, "7"), {7}},
        {"kind scene", isKind(KIND_SCENE_SCHEME), {1, 2, 7}},
        {"record 5", isRecordNumber(5), {5}},
        {"level 7", isLevel(7), {4}},
        {"level 101", isLevel(101), {6}},
        {"level -7", isLevel(-7), {}},
        {"any level", isAnyLevel(), {4, 5, 6}},
        {"editor item 007", isEditorLevel("007"), {5}},
        {"editor item 7", isEditorLevel("7"), {4}},
    };
    for (const Case& c : cases) {
        std::vector<int> holds;
        for (int n = 1; n <= store.table().recordCount(); ++n) {
            store.table().gotoRecord(n);
            if (c.condition(store.table())) holds.push_back(n);
        }
        EXPECT_EQ(holds, c.holdsFor) << c.what;
    }

    ASSERT_TRUE(store.findLevelRecord(7));
    EXPECT_EQ(store.table().currentRecordNumber(), 4);
}

TEST_F(SchemeStoreTest, rewriteWritesOnlyARecordOfTheGivenKind) {
    openAndSeed();
    ASSERT_TRUE(store.addLevelRecord(1, file("map")));  // 4

    EXPECT_FALSE(store.rewriteScheme(4, KIND_SCENE_SCHEME, "x", files("new", 6)));
    EXPECT_FALSE(store.rewriteScheme(2, KIND_SCENE_SCHEME, "x", files("new", 6)));  // the man default
    EXPECT_FALSE(store.rewriteScheme(5, KIND_SCENE_SCHEME, "x", files("new", 6)));  // no such record
    EXPECT_FALSE(store.rewriteScheme(0, KIND_SCENE_SCHEME, "x", files("new", 6)));
    EXPECT_EQ(records(), (std::vector<KindAndName>{{SCENE, DEFAULT_NAME},
                                                   {MAN, DEFAULT_NAME},
                                                   {MUSIC, DEFAULT_NAME},
                                                   {LEVEL, "1"}}));
    EXPECT_EQ(payloadOf(4), padded({file("map")}));
    EXPECT_EQ(payloadOf(2), padded(builtInManPictures()));

    ASSERT_TRUE(store.rewriteScheme(1, KIND_SCENE_SCHEME, "renamed", files("new", 6)));
    EXPECT_EQ(records()[0], (KindAndName{SCENE, "renamed"}));
    EXPECT_EQ(payloadOf(1), padded(files("new", 6)));
}

TEST_F(SchemeStoreTest, storeFileInAnotherDirectoryIsNotSeen) {
    openAndSeed();
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", files("s", 6)));
    store.closeTable();
    const std::string first = fileContent(dir.file("Z-VEK.edb"));

    ScratchDir other{ScratchDir::Enter::Yes};
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_TRUE(RecordTable::fileExists(other.file("Z-VEK.edb")));
    EXPECT_EQ(store.table().recordCount(), 0);
    EXPECT_FALSE(store.findScheme(KIND_SCENE_SCHEME, "abc"));
    store.closeTable();
    EXPECT_EQ(fileContent(dir.file("Z-VEK.edb")), first);
}

TEST_F(SchemeStoreTest, storeInANamedFolderIsKeptThereWhateverTheCurrentDirectory) {
    ScratchDir data;
    ASSERT_TRUE(store.openSchemeStore(data.path()));
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "abc", files("s", 6)));
    store.closeTable();
    EXPECT_TRUE(RecordTable::fileExists(data.file("Z-VEK.edb")));
    EXPECT_FALSE(RecordTable::fileExists("Z-VEK.edb"));

    ScratchDir elsewhere{ScratchDir::Enter::Yes};
    ASSERT_TRUE(store.openSchemeStore(data.path()));
    EXPECT_TRUE(store.findScheme(KIND_SCENE_SCHEME, "abc"));
    EXPECT_FALSE(RecordTable::fileExists("Z-VEK.edb"));
}

// Writes a table file of ours under the store's name, with these fields.
void writeTableWith(std::vector<FieldDef> fields) {
    RecordTable t;
    ASSERT_TRUE(t.createTable(SCHEME_TABLE_NAME, fields));
    ASSERT_TRUE(t.openTable(SCHEME_TABLE_NAME));
    ASSERT_TRUE(t.appendRecord({file("kind"), file("name"), file("payload")}));
}

// Whatever is not a store of ours is moved aside exactly as it was, and a
// new store takes its place: opened, empty, and seeded like a first start.
TEST_F(SchemeStoreTest, aFileThatIsNotOurStoreIsMovedAsideAndANewStoreStarts) {
    const std::vector<FieldDef> ours = schemeTableFields();
    auto changed = [&ours](auto change) {
        std::vector<FieldDef> f = ours;
        change(f);
        return f;
    };
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases{
        {"random bytes", [] { putFile("Z-VEK.edb", std::string("\x5A\x00\xFF not a store", 16) + std::string(5000, 'q')); }},
        {"one byte of a field name",
         [&] { writeTableWith(changed([](auto& f) { f[9].name = "数据9"; })); }},
        {"a field's kind", [&] { writeTableWith(changed([](auto& f) { f[1].type = FieldType::Bytes, f[1].width = 0; })); }},
        {"a field's width", [&] { writeTableWith(changed([](auto& f) { f[0].width = 9; })); }},
        {"nine fields", [&] { writeTableWith(changed([](auto& f) { f.pop_back(); })); }},
        {"another key column", [&] {
             writeTableWith(ours);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open("Z-VEK.edb", &db), SQLITE_OK);
             std::string sql = "DROP TABLE tarrik_records; CREATE TABLE tarrik_records(id INTEGER, deleted INTEGER"
                               " NOT NULL DEFAULT 0";
             for (int i = 1; i <= 10; ++i) sql += ", f" + std::to_string(i) + " BLOB";
             sql += ", PRIMARY KEY(f1, f2))";
             EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir here{ScratchDir::Enter::Yes};
        c.make();
        const std::string before = fileContent("Z-VEK.edb");

        SchemeStore fresh;
        ASSERT_TRUE(fresh.openSchemeStore());
        ASSERT_FALSE(fresh.setAsidePath().empty());
        EXPECT_EQ(fileContent(fresh.setAsidePath()), before);
        EXPECT_EQ(fresh.table().recordCount(), 0);
        EXPECT_EQ(fresh.table().fields(), ours);
        for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME}) {
            fresh.ensureDefaultScheme(kind);
            EXPECT_TRUE(fresh.findScheme(kind, DEFAULT_NAME));
        }
        fresh.closeTable();
        // The next start finds its own store and moves nothing.
        ASSERT_TRUE(fresh.openSchemeStore());
        EXPECT_TRUE(fresh.setAsidePath().empty());
        EXPECT_EQ(fresh.table().recordCount(), 3);
    }
}

// A first start cut short by an older version left a 0-byte file: no store
// at all, replaced without a word.
TEST_F(SchemeStoreTest, anEmptyStoreFileCountsAsNoStore) {
    putFile("Z-VEK.edb", "");
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_EQ(store.table().recordCount(), 0);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
}

// A store that cannot be read now (another program holds it) is neither
// ours nor foreign: it stays where it is, and every lookup finds nothing.
TEST_F(SchemeStoreTest, aStoreThatCannotBeReadIsLeftWhereItIs) {
    openAndSeed();
    store.closeTable();
    const std::string before = fileContent("Z-VEK.edb");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("Z-VEK.edb", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE tarrik_records SET deleted = 0;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_FALSE(store.openSchemeStore());
    EXPECT_TRUE(store.setAsidePath().empty());
    store.ensureDefaultScheme(KIND_SCENE_SCHEME);
    EXPECT_FALSE(store.findScheme(KIND_SCENE_SCHEME, DEFAULT_NAME));
    EXPECT_FALSE(store.addScheme(KIND_SCENE_SCHEME, "abc", files("s", 6)));
    EXPECT_FALSE(store.addLevelRecord(1, file("map")));
    EXPECT_FALSE(store.findLevelRecord(1));
    EXPECT_TRUE(store.readCurrentLevelMap().empty());
    EXPECT_TRUE(store.listRecords(KIND_SCENE_SCHEME).items.empty());

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(fileContent("Z-VEK.edb"), before);
}

TEST_F(SchemeStoreTest, payloadOfMoreThanEightFieldsIsRefusedWhole) {
    openAndSeed();
    EXPECT_FALSE(store.addScheme(KIND_MUSIC_SCHEME, "big", files("x", 9)));
    EXPECT_FALSE(store.rewriteScheme(3, KIND_MUSIC_SCHEME, "big", files("x", 9)));
    EXPECT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[2], (KindAndName{MUSIC, DEFAULT_NAME}));
    EXPECT_EQ(payloadOf(3), padded(builtInSounds()));
}

// The windows select item 0 after every scan step that does not end the
// scan; only a kind whose sole record is the store's last ends unselected.
TEST_F(SchemeStoreTest, listingTellsWhetherItemZeroEndsSelected) {
    struct Case {
        const char* what;
        std::vector<KindAndName> layout;
        std::vector<ListedRecord> items;
        bool selectFirst;
    };
    const std::vector<Case> cases{
        {"only record is the last", {{SCENE, "s"}, {MAN, "m"}, {MUSIC, "a"}}, {{"a", 3}}, false},
        {"only record of a one-record store", {{MUSIC, "a"}}, {{"a", 1}}, false},
        {"only record is the first", {{MUSIC, "a"}, {MAN, "m"}}, {{"a", 1}}, true},
        {"only record in the middle", {{MAN, "m"}, {MUSIC, "a"}, {MAN, "n"}}, {{"a", 2}}, true},
        {"last and an earlier one", {{MUSIC, "a"}, {MAN, "m"}, {MUSIC, "b"}}, {{"a", 1}, {"b", 3}}, true},
        {"every record", {{MUSIC, "a"}, {MUSIC, "b"}}, {{"a", 1}, {"b", 2}}, true},
        {"no record of the kind", {{MAN, "m"}, {SCENE, "s"}}, {}, false},
        {"empty store", {}, {}, false},
    };
    for (const Case& c : cases) {
        ScratchDir fresh{ScratchDir::Enter::Yes};
        SchemeStore s;
        ASSERT_TRUE(s.openSchemeStore()) << c.what;
        for (const KindAndName& r : c.layout) ASSERT_TRUE(s.addScheme(r.kind, r.name, {})) << c.what;
        const RecordListing listing = s.listRecords(KIND_MUSIC_SCHEME);
        EXPECT_EQ(listing.items, c.items) << c.what;
        EXPECT_EQ(listing.selectFirst, c.selectFirst) << c.what;
    }
}

TEST_F(SchemeStoreTest, levelRecordsAreFoundAddedAndReadBack) {
    openAndSeed();
    const Bytes map(896, 2);
    EXPECT_FALSE(store.findLevelRecord(7));
    ASSERT_TRUE(store.addLevelRecord(7, map));
    EXPECT_EQ(records().back(), (KindAndName{LEVEL, "7"}));

    store.table().gotoRecord(1);  // lookups never rely on where the cursor was left
    ASSERT_TRUE(store.findLevelRecord(7));
    EXPECT_EQ(store.table().currentRecordNumber(), 4);
    EXPECT_EQ(store.readCurrentLevelMap(), map);
}

TEST_F(SchemeStoreTest, editorFindsRewritesAndDeletesLevelsByTheirListedText) {
    openAndSeed();
    ASSERT_TRUE(store.addLevelRecord(101, file("a")));  // 4
    ASSERT_TRUE(store.addLevelRecord(102, file("b")));  // 5
    ASSERT_TRUE(store.addLevelRecord(1, file("c")));    // 6
    ASSERT_TRUE(store.addLevelRecord(102, file("d")));  // 7

    EXPECT_EQ(store.listLevelRecords().items,
              (std::vector<ListedRecord>{{"101", 4}, {"102", 5}, {"1", 6}, {"102", 7}}));

    ASSERT_TRUE(store.findEditorLevel("102"));
    EXPECT_EQ(store.table().currentRecordNumber(), 5);
    EXPECT_FALSE(store.findEditorLevel("0102"));

    EXPECT_FALSE(store.rewriteLevelMap(1, file("x")));  // a scene scheme
    EXPECT_EQ(payloadOf(1), padded(builtInScenePictures()));
    ASSERT_TRUE(store.rewriteLevelMap(6, file("x")));
    EXPECT_EQ(payloadOf(6), padded({file("x")}));

    ASSERT_TRUE(store.deleteEditorLevel("102"));
    EXPECT_EQ(store.listLevelRecords().items, (std::vector<ListedRecord>{{"101", 4}, {"1", 5}}));
    EXPECT_EQ(records().size(), 5u);
}

// Two copies of the game on one store: each numbers its new levels after
// the other's, finds them, and sees the other's deletions.
TEST_F(SchemeStoreTest, twoStoresOnOneFileNumberAndFindEachOthersLevels) {
    openAndSeed();
    SchemeStore other;
    ASSERT_TRUE(other.openSchemeStore());
    EXPECT_EQ(store.addNewLevels(101, {file("a"), file("b")}), (std::vector<int>{101, 102}));
    EXPECT_EQ(other.addNewLevels(101, {file("c")}), std::vector<int>{103});
    ASSERT_TRUE(store.findLevelRecord(103));
    EXPECT_EQ(store.readCurrentLevelMap(), file("c"));

    ASSERT_TRUE(other.deleteEditorLevel("101"));
    EXPECT_FALSE(store.findLevelRecord(101));
    EXPECT_EQ(store.addNewLevels(101, {file("d")}), std::vector<int>{101});
    ASSERT_TRUE(other.findLevelRecord(101));
    EXPECT_EQ(other.readCurrentLevelMap(), file("d"));
    std::vector<GbkText> names;
    for (const ListedRecord& r : other.listLevelRecords().items) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<GbkText>{"102", "103", "101"}));
    EXPECT_EQ(store.table().recordCount(), 6);
}

// A store as the game made it before levels had origins: records alone.
TEST_F(SchemeStoreTest, aStoreOfTheFormatBeforeOriginsIsUpgradedAndKeepsEveryLevel) {
    {
        RecordTable older;
        ASSERT_TRUE(older.createTable(SCHEME_TABLE_NAME, schemeTableFields()));
        ASSERT_TRUE(older.openTable(SCHEME_TABLE_NAME));
        ASSERT_TRUE(older.appendRecord({Bytes(LEVEL.begin(), LEVEL.end()), file("101"), file("map")}));
    }
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_EQ(store.table().fileFormat(), RecordTable::formatOf(storeOwnedTables()));
    ASSERT_TRUE(store.findLevelRecord(101));
    EXPECT_EQ(store.readCurrentLevelMap(), file("map"));
    EXPECT_EQ(store.addNewLevels(101, {file("m")}, {{"Pack", "One", "Ann"}}), std::vector<int>{102});
    EXPECT_EQ(store.levelOrigin(102), (LevelOrigin{"Pack", "One", "Ann"}));
}

// An imported level keeps its collection, title and author; a number given
// out again after a deletion never shows the deleted level's origin.
TEST_F(SchemeStoreTest, importedLevelsKeepTheirOriginsAndAReusedNumberDoesNot) {
    openAndSeed();
    const std::vector<LevelOrigin> origins{{"Pack", "One", "Ann"}, {"Pack", "Two", ""}};
    ASSERT_EQ(store.addNewLevels(101, {file("a"), file("b")}, origins), (std::vector<int>{101, 102}));
    store.closeTable();
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_EQ(store.levelOrigins(), (std::map<int, LevelOrigin>{{101, origins[0]}, {102, origins[1]}}));
    EXPECT_EQ(store.levelOrigin(102), origins[1]);
    EXPECT_EQ(store.levelOrigin(103), std::nullopt);

    ASSERT_TRUE(store.deleteEditorLevel("101"));
    EXPECT_EQ(store.levelOrigin(101), std::nullopt);
    // Another copy of the game could still have it: a new level without an
    // origin clears whatever the number had.
    ASSERT_TRUE(store.table().runSql("INSERT INTO tarrik_level_origins VALUES(103, 'Old', 'Gone', '')", {}));
    EXPECT_EQ(store.addNewLevels(101, {file("c"), file("d")}), (std::vector<int>{101, 103}));
    EXPECT_EQ(store.levelOrigins(), (std::map<int, LevelOrigin>{{102, origins[1]}}));
}

TEST_F(SchemeStoreTest, deletingACollectionDeletesItsLevelsAndNothingElse) {
    openAndSeed();
    ASSERT_EQ(store.addNewLevels(101, {file("a")}, {{"A", "1", ""}}).size(), 1u);
    ASSERT_EQ(store.addNewLevels(101, {file("editor")}).size(), 1u);
    ASSERT_EQ(store.addNewLevels(101, {file("b"), file("a2")}, {{"B", "1", ""}, {"A", "2", ""}}).size(), 2u);
    ASSERT_TRUE(store.addLevelRecord(1, file("built-in")));

    EXPECT_EQ(store.deleteCollection("A"), (std::vector<int>{101, 104}));
    std::vector<GbkText> names;
    for (const ListedRecord& r : store.listLevelRecords().items) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<GbkText>{"102", "103", "1"}));
    EXPECT_EQ(store.levelOrigins(), (std::map<int, LevelOrigin>{{103, {"B", "1", ""}}}));
    EXPECT_EQ(store.deleteCollection("A"), std::vector<int>{});
    EXPECT_EQ(records().size(), 6u);
}


// A map of the right size whose bytes tell positions apart.
Bytes boardMap(std::uint8_t tag) { return Bytes(LEVEL_MAP_BYTES, tag); }

SavedPosition position(int level, const std::string& moves, std::uint8_t tag) {
    const int pushes = static_cast<int>(std::count_if(moves.begin(), moves.end(), [](char c) { return std::isupper(c); }));
    return {0, level, 1'700'000'000 + tag, moves, std::string(moves.size(), 'p'), static_cast<int>(moves.size()), pushes,
            boardMap(tag)};
}

// What savedPositions gives back for `saved`, with the ids the store gave.
std::vector<SavedPosition> withIds(std::vector<SavedPosition> saved, std::vector<long long> ids) {
    for (std::size_t i = 0; i < saved.size(); ++i) saved[i].id = ids[i];
    return saved;
}

// The store as the version before saved positions made it (records and
// origins) gets the positions' table and keeps what it had.
TEST_F(SchemeStoreTest, aStoreOfTheFormatBeforeSavedPositionsIsUpgradedAndKeepsItsOrigins) {
    {
        RecordTable older;
        const std::vector<OwnedTable> before{storeOwnedTables()[0]};
        ASSERT_TRUE(older.createTable(SCHEME_TABLE_NAME, schemeTableFields(), before));
        ASSERT_EQ(older.open(SCHEME_TABLE_NAME, schemeTableFields(), before), OpenResult::Opened);
        ASSERT_EQ(older.fileFormat(), 2);
        ASSERT_TRUE(older.appendRecord({Bytes(LEVEL.begin(), LEVEL.end()), file("101"), file("map")}));
        ASSERT_TRUE(older.runSql("INSERT INTO tarrik_level_origins VALUES(101, 'Pack', 'One', 'Ann')", {}));
    }
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_EQ(store.table().fileFormat(), RecordTable::formatOf(storeOwnedTables()));
    EXPECT_EQ(store.levelOrigin(101), (LevelOrigin{"Pack", "One", "Ann"}));
    ASSERT_TRUE(store.findLevelRecord(101));
    EXPECT_EQ(store.readCurrentLevelMap(), file("map"));
    const SavedPosition p = position(101, "rrU", 1);
    ASSERT_TRUE(store.savePosition(p));
    EXPECT_EQ(store.savedPositions(101).positions, withIds({p}, {1}));
}

// Positions come back after a restart, the latest first, and go with
// their level wherever a level goes: deleted in the editor, deleted with
// its collection, or its number given to a new level.
TEST_F(SchemeStoreTest, savedPositionsStayUntilTheirLevelGoes) {
    openAndSeed();
    ASSERT_EQ(store.addNewLevels(101, {file("a"), file("b")}, {{"Pack", "A", ""}, {"Pack", "B", ""}}),
              (std::vector<int>{101, 102}));
    ASSERT_EQ(store.addNewLevels(101, {file("c")}), std::vector<int>{103});
    const std::vector<SavedPosition> saved{position(101, "rrU", 1), position(101, "rrUl", 2), position(102, "D", 3),
                                           position(103, "l", 4)};
    for (const SavedPosition& p : saved) ASSERT_TRUE(store.savePosition(p));
    store.closeTable();
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_EQ(store.savedPositions(101).positions, withIds({saved[1], saved[0]}, {2, 1}));
    EXPECT_EQ(store.savedPositions(101).unreadable, 0);
    EXPECT_TRUE(store.savedPositions(104).positions.empty());

    ASSERT_TRUE(store.deleteEditorLevel("103"));
    EXPECT_TRUE(store.savedPositions(103).positions.empty());
    EXPECT_EQ(store.deleteCollection("Pack"), (std::vector<int>{101, 102}));
    EXPECT_TRUE(store.savedPositions(101).positions.empty());
    EXPECT_TRUE(store.savedPositions(102).positions.empty());

    // Left behind by another copy of the game: a new level under that
    // number starts with none.
    ASSERT_TRUE(store.savePosition(position(101, "u", 5)));
    ASSERT_EQ(store.addNewLevels(101, {file("d")}), std::vector<int>{101});
    EXPECT_TRUE(store.savedPositions(101).positions.empty());
}

// Rows another program or a damaged page left: each is left out and
// counted, the good one is listed, and nothing is deleted.
TEST_F(SchemeStoreTest, aDamagedOrForeignSavedPositionIsCountedAndLeftOut) {
    openAndSeed();
    const SavedPosition good = position(101, "rU", 7);
    ASSERT_TRUE(store.savePosition(good));
    const std::string board = "zeroblob(" + std::to_string(LEVEL_MAP_BYTES) + ")";
    const char* columns = "INSERT INTO tarrik_saved_positions(level, saved_at, moves, made_by, steps, pushes, board) VALUES";
    const std::string rows[] = {
        "(101, 'yesterday', 'rU', 'pp', 2, 1, " + board + ")",     // a time that is no number
        "(101, 1, 'rU', 'pp', 'two', 1, " + board + ")",           // a count that is no number
        "(101, 1, 'rU', 'pp', 3, 1, " + board + ")",               // steps that are not the moves'
        "(101, 1, 'rU', 'pp', 2, 0, " + board + ")",               // pushes that are not the moves'
        "(101, 1, 'rXU', 'ppp', 3, 1, " + board + ")",             // a letter that is no move
        "(101, 1, 'rU', 'p', 2, 1, " + board + ")",                // who made them, one short
        "(101, 1, 'rU', 'pq', 2, 1, " + board + ")",               // a maker the game does not know
        "(101, 1, 'rU', 'pp', 2, 1, zeroblob(10))",                // a board of another size
        "(101, 1, x'00ff', 'pp', 2, 1, " + board + ")",            // moves that are bytes
    };
    for (const std::string& row : rows) ASSERT_TRUE(store.table().runSql(columns + row, {})) << row;
    const SavedPositions found = store.savedPositions(101);
    EXPECT_EQ(found.positions, withIds({good}, {1}));
    EXPECT_EQ(found.unreadable, static_cast<int>(std::size(rows)));
    long long kept = 0;
    ASSERT_TRUE(store.table().runSql("SELECT count(*) FROM tarrik_saved_positions", {},
                                     [&](const SqlRow& row) { kept = std::get<long long>(row[0]); }));
    EXPECT_EQ(kept, 1 + static_cast<long long>(std::size(rows)));
}

TextLevel room(int rows, int cols) { return testing::level(testing::walledRoom(rows, cols).c_str()); }

const char* const LARGE_LEVELS_INSERT = "INSERT INTO tarrik_large_levels(level, row_count, col_count, squares) VALUES";

// Levels larger than the board share the numbers of the player's maps,
// come back as they went in after a restart, and go with their collection;
// a number they leave is given out again as a map's would be.
TEST_F(SchemeStoreTest, largeLevelsAreNumberedWithTheMapsAndKeptUntilTheirCollectionGoes) {
    openAndSeed();
    const TextLevel tall = room(19, 11), wide = room(20, 18);
    ASSERT_EQ(store.addNewLevels(101, {file("editor")}), std::vector<int>{101});
    const std::vector<LevelOrigin> origins{{"Pack", "Tall", ""}, {"Pack", "Small", ""}, {"Pack", "Wide", "Ann"}};
    ASSERT_EQ(store.addNewLevelsOfAnySize(101, {tall, file("small"), wide}, origins), (std::vector<int>{102, 103, 104}));
    store.closeTable();
    ASSERT_TRUE(store.openSchemeStore());

    for (const auto& [number, level] : {std::pair{102, &tall}, std::pair{104, &wide}}) {
        SCOPED_TRACE(number);
        const std::optional<LargeLevel> found = store.findLargeLevel(number);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->rows(), level->height);
        EXPECT_EQ(found->cols(), level->width);
        EXPECT_EQ(found->squares, levelRows(*level));
        EXPECT_EQ(found->start, positionOfText(*level));
        EXPECT_FALSE(store.findLevelRecord(number));
    }
    EXPECT_EQ(store.findLargeLevel(103), std::nullopt);
    ASSERT_TRUE(store.findLevelRecord(103));
    EXPECT_EQ(store.readCurrentLevelMap(), file("small"));
    const LargeLevelSizes sizes = store.largeLevelSizes();
    EXPECT_EQ(sizes.levels, (std::map<int, LevelSize>{{102, {19, 11}}, {104, {20, 18}}}));
    EXPECT_EQ(sizes.unreadable, 0);
    EXPECT_EQ(store.levelOrigin(104), origins[2]);

    EXPECT_EQ(store.deleteCollection("Pack"), (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(store.findLargeLevel(102), std::nullopt);
    EXPECT_TRUE(store.largeLevelSizes().levels.empty());
    ASSERT_EQ(store.addNewLevelsOfAnySize(101, {wide, file("next")}), (std::vector<int>{102, 103}));
    EXPECT_EQ(store.largeLevelSizes().levels, (std::map<int, LevelSize>{{102, {20, 18}}}));
    EXPECT_EQ(store.levelOrigin(102), std::nullopt);
}

// A level the store could not read back is refused as the store refuses a
// record: it and the ones after it are not added, the ones before stay.
TEST_F(SchemeStoreTest, aLargeLevelBeyond64By64OrNoLevelAtAllIsNotAdded) {
    openAndSeed();
    EXPECT_EQ(store.addNewLevelsOfAnySize(101, {room(19, 11), room(65, 20), file("after")}), std::vector<int>{101});
    const TextLevel noBoxes = readLevelText("#####\n#@  #\n#####\n").levels.at(0);
    EXPECT_EQ(store.addNewLevelsOfAnySize(101, {noBoxes, file("after")}), std::vector<int>{});
    EXPECT_EQ(store.largeLevelSizes().levels, (std::map<int, LevelSize>{{101, {19, 11}}}));
    EXPECT_FALSE(store.findLevelRecord(102));
}

// Rows another program, a hand edit or a damaged page left: each is left
// out, counted and kept, and its number is not given out again; a number
// a level record bears (given out by a version that knew no large
// levels) stays the record's.
TEST_F(SchemeStoreTest, aDamagedOrForeignLargeLevelRowIsCountedLeftOutAndKept) {
    openAndSeed();
    const std::string good = writeLevelText(room(19, 11));
    std::string noMan = good;
    noMan[noMan.find('@')] = ' ';
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::pair<std::string, std::string> rows[] = {
        {"(101, 5, 11, ?1)", good},         // a size that is not the squares'
        {"(102, 'many', 11, ?1)", good},    // a size that is no number
        {"(103, 19, 11, x'00ff')", ""},     // squares that are bytes
        {"(104, 65, 11, ?1)", good},        // beyond the largest level
        {"(105, 19, 11, ?1)", noMan},       // no man
        {"(106, 19, 11, ?1)", crlf},        // not as the game writes it
        {"(0, 19, 11, ?1)", good},          // a number no level bears
    };
    for (const auto& [row, squares] : rows) {
        const std::vector<SqlValue> values = squares.empty() ? std::vector<SqlValue>{} : std::vector<SqlValue>{squares};
        ASSERT_TRUE(store.table().runSql(LARGE_LEVELS_INSERT + row, values)) << row;
    }
    ASSERT_TRUE(store.table().runSql(std::string(LARGE_LEVELS_INSERT) + "(107, 19, 11, ?1), (108, 19, 11, ?1)", {good}));
    ASSERT_TRUE(store.addLevelRecord(108, file("map")));

    const LargeLevelSizes sizes = store.largeLevelSizes();
    EXPECT_EQ(sizes.levels, (std::map<int, LevelSize>{{107, {19, 11}}}));
    EXPECT_EQ(sizes.unreadable, static_cast<int>(std::size(rows)));
    for (int level = 101; level <= 106; ++level) EXPECT_EQ(store.findLargeLevel(level), std::nullopt) << level;
    EXPECT_EQ(store.findLargeLevel(108), std::nullopt);
    ASSERT_TRUE(store.findLargeLevel(107).has_value());
    EXPECT_EQ(store.addNewLevels(101, {file("new")}), std::vector<int>{109});
    long long kept = 0;
    ASSERT_TRUE(store.table().runSql("SELECT count(*) FROM tarrik_large_levels", {},
                                     [&](const SqlRow& row) { kept = std::get<long long>(row[0]); }));
    EXPECT_EQ(kept, static_cast<long long>(std::size(rows)) + 2);
}

}  // namespace
}  // namespace tarrik

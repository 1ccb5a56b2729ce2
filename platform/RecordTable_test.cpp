/*
 * Tests RecordTable through its public calls, each test inside a scratch directory it enters, so
 * table names resolve there. The fixture creates and opens the five-field table Z-VEK before each
 * test. The RecordTableFiles and RecordTableVersions tests build their own files and often alter
 * them afterwards through a raw SQLite connection (writeForeignDatabase), to act as another
 * program, a damaged or locked file, or a newer version. Whether a refused or newer file was left
 * untouched is judged byte for byte (fileContent) or row for row (dumpOf), comparing the file
 * before and after the open.
 */
#include "platform/RecordTable.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::ScratchDir;
using testing::fileContent;
using testing::putFile;

// The fixture's table. Its file is Z-VEK.edb, and several tests open that file directly with
// sqlite3 under that literal name, so the two must change together.
const char* const kTable = "Z-VEK";
const char* const kKind = "方案类型";
const char* const kName = "方案名称";
const char* const kData1 = "数据1";
const char* const kData2 = "数据2";
const char* const kData3 = "数据3";

// GBK bytes of "默认方案".
const std::string kDefaultGbk = "\xC4\xAC\xC8\xCF\xB7\xBD\xB0\xB8";

// Field i, counted from 1, is stored in column f<i> of tarrik_records. That is why the raw SQL
// below names the kind f1, the name f2 and the three byte arrays f3 to f5. The widths 8 and 128
// only state intent, since longer texts are kept whole.
std::vector<FieldDef> storeFields() {
    return {{kKind, FieldType::Text, 8},
            {kName, FieldType::Text, 128},
            {kData1, FieldType::Bytes, 0},
            {kData2, FieldType::Bytes, 0},
            {kData3, FieldType::Bytes, 0}};
}

// Copies the string's bytes unchanged, so GBK literals reach the table exactly as written, with no
// encoding step.
Bytes b(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Compares the field's bytes with ==, so a match is exact: no trimming, no case folding, no prefix
// match.
RecordTable::Condition nameIs(const std::string& name) {
    return [name](RecordTable& t) { return t.readText(kName) == name; };
}

RecordTable::Condition kindIs(const std::string& kind) {
    return [kind](RecordTable& t) { return t.readText(kKind) == kind; };
}

// The table member is declared after dir, so it is destroyed first and its file is closed before
// the scratch directory goes away.
class RecordTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(table.createTable(kTable, storeFields()));
        ASSERT_TRUE(table.openTable(kTable));
    }

    // Appends records with the given names (kind "K") and returns to no record.
    void appendNames(const std::vector<std::string>& names) {
        // ASSERT_TRUE in a void helper returns only from the helper. The calling test carries on
        // after a failure, though gtest still marks it failed.
        for (const std::string& n : names) ASSERT_TRUE(table.appendRecord({b("K"), b(n)}));
    }

    std::vector<std::string> namesInOrder() {
        std::vector<std::string> names;
        // Walks from record 1 until gotoRecord fails one past the last record, so afterwards no
        // record is current.
        for (int n = 1; table.gotoRecord(n); ++n) names.push_back(table.readText(kName));
        return names;
    }

    ScratchDir dir{ScratchDir::Enter::Yes};
    RecordTable table;
};

TEST_F(RecordTableTest, numbersRecordsFromOneInAppendOrder) {
    EXPECT_EQ(table.recordCount(), 0);
    // On an empty table even record 1 is out of range.
    EXPECT_FALSE(table.gotoRecord(1));
    for (const char* name : {"first", "second", "third"}) {
        ASSERT_TRUE(table.appendRecord({b("K"), b(name)}));
        EXPECT_EQ(table.currentRecordNumber(), table.recordCount()) << "new record becomes current";
    }
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"first", "second", "third"}));

    // 0, -1 and one past the last record are all out of range. Each case starts from record 2 to
    // show that a failed goto clears the current record rather than keeping the old one.
    for (int outside : {0, -1, 4}) {
        ASSERT_TRUE(table.gotoRecord(2));
        EXPECT_FALSE(table.gotoRecord(outside)) << outside;
        EXPECT_EQ(table.currentRecordNumber(), 0) << outside;
        EXPECT_EQ(table.readText(kName), "") << "no record is current";
    }
}

TEST_F(RecordTableTest, recordsReadTheSameAfterTheKeptPagesAreFreed) {
    for (const char* name : {"first", "second"}) ASSERT_TRUE(table.appendRecord({b("K"), b(name)}));
    ASSERT_TRUE(table.gotoRecord(2));
    table.releaseMemory();
    EXPECT_EQ(table.currentRecordNumber(), 2);
    EXPECT_EQ(table.readText(kName), "second");
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(table.appendRecord({b("K"), b("third")}));
    EXPECT_EQ(table.recordCount(), 3);
}

TEST_F(RecordTableTest, findNextStartsAtTheCurrentRecordItselfIncluded) {
    for (const char* kind : {"A", "B", "A", "B"}) ASSERT_TRUE(table.appendRecord({b(kind)}));
    struct Case {
        int start;
        const char* kind;
        int found;  // 0: none
    };
    // Trace for {2, "A", 3}: record 2 is B, so the search moves on to record 3, an A. For {3, "A",
    // 3} the start itself matches. For {4, "A", 0}, record 4 is B and nothing follows it.
    const Case cases[] = {{1, "A", 1}, {2, "A", 3}, {3, "A", 3}, {4, "A", 0},
                          {1, "B", 2}, {4, "B", 4}, {1, "C", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + c.kind);
        ASSERT_TRUE(table.gotoRecord(c.start));
        EXPECT_EQ(table.findNext(kindIs(c.kind)), c.found != 0);
        EXPECT_EQ(table.currentRecordNumber(), c.found);
    }
    // After a failed find no record is current, so a further find fails too.
    EXPECT_FALSE(table.findNext(kindIs("A")));
}

TEST_F(RecordTableTest, skipRecordStopsPastTheLastRecord) {
    appendNames({"a", "b", "c"});
    ASSERT_TRUE(table.gotoRecord(2));
    // From record 2, skipping lands on 3. A skip from 3 runs past the end and clears the current
    // record, and a skip with none current fails as well.
    EXPECT_TRUE(table.skipRecord());
    EXPECT_EQ(table.currentRecordNumber(), 3);
    EXPECT_FALSE(table.skipRecord());
    EXPECT_EQ(table.currentRecordNumber(), 0);
    EXPECT_FALSE(table.skipRecord());
    EXPECT_EQ(table.currentRecordNumber(), 0);
}

TEST_F(RecordTableTest, findAndSkipListEveryRecordOfAKindOnce) {
    for (const char* kind : {"A", "B", "A", "A", "B"}) ASSERT_TRUE(table.appendRecord({b(kind)}));
    std::vector<int> listed;
    ASSERT_TRUE(table.gotoRecord(1));
    // Each find starts at the current record, so the skip after it is what stops the same record
    // from being found twice. The loop is bounded by recordCount. Trace over A B A A B: find gives
    // 1, skip to 2; find gives 3, skip to 4; find gives 4 itself, skip to 5; the next find fails.
    for (int i = 0; i < table.recordCount(); ++i) {
        if (!table.findNext(kindIs("A"))) continue;
        listed.push_back(table.currentRecordNumber());
        if (!table.skipRecord()) break;
    }
    EXPECT_EQ(listed, (std::vector<int>{1, 3, 4}));
}

TEST_F(RecordTableTest, purgeRemovesMarkedRecordsAndRenumbersTheRest) {
    appendNames({"n1", "n2", "n3", "n4", "n5"});
    ASSERT_TRUE(table.gotoRecord(4));
    // deleteWhere scans from record 1 on its own, so the condition sees every record number, and
    // only record 2 (n2) is marked.
    ASSERT_TRUE(table.deleteWhere([](RecordTable& t) { return t.currentRecordNumber() == 2; }));
    // Marked but not yet purged: numbers and the cursor are unchanged.
    EXPECT_EQ(table.recordCount(), 5);
    EXPECT_EQ(table.currentRecordNumber(), 4);
    ASSERT_TRUE(table.gotoRecord(4));

    // Removing record 2 moves n3, n4 and n5 up by one: n4, current at 4, becomes record 3.
    ASSERT_TRUE(table.purgeDeleted());
    EXPECT_EQ(table.currentRecordNumber(), 3) << "the current record moved up with the rest";
    EXPECT_EQ(table.readText(kName), "n4");
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"n1", "n3", "n4", "n5"}));

    table.closeTable();
    // The purge and the renumbering are stored in the file, as a fresh open shows.
    ASSERT_TRUE(table.openTable(kTable));
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"n1", "n3", "n4", "n5"}));

    // Purging the current record leaves no record current; nothing marked
    // means nothing removed.
    ASSERT_TRUE(table.gotoRecord(1));
    // Record 1 is current, and it is the one that gets marked and purged.
    ASSERT_TRUE(table.deleteWhere(nameIs("n1")));
    ASSERT_TRUE(table.purgeDeleted());
    EXPECT_EQ(table.currentRecordNumber(), 0);
    // A purge with nothing marked still succeeds and removes nothing.
    ASSERT_TRUE(table.purgeDeleted());
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"n3", "n4", "n5"}));
}

TEST_F(RecordTableTest, textsMatchByteForByte) {
    appendNames({kDefaultGbk, kDefaultGbk + " ", "ABC", "abc", "007"});
    struct Case {
        std::string wanted;
        int found;
    };
    // The GBK name matches record 1 but not record 2, whose trailing space makes it differ. Its
    // first four bytes, "7" against "007", and "" all match nothing, since each record has a
    // non-empty name.
    const Case cases[] = {
        {kDefaultGbk, 1},          {kDefaultGbk + " ", 2}, {"abc", 4}, {"ABC", 3},
        {kDefaultGbk.substr(0, 4), 0}, {"7", 0},           {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        ASSERT_TRUE(table.gotoRecord(1));
        EXPECT_EQ(table.findNext(nameIs(c.wanted)), c.found != 0);
        EXPECT_EQ(table.currentRecordNumber(), c.found);
    }
}

TEST_F(RecordTableTest, deleteWhereMarksAllOrNothing) {
    appendNames({"n1", "n2", "n3"});
    ASSERT_TRUE(table.gotoRecord(2));
    // A condition that fails halfway must not leave the first marks behind.
    EXPECT_THROW(table.deleteWhere([](RecordTable& t) {
        if (t.currentRecordNumber() == 3) throw std::runtime_error("condition failed");
        return true;
    }),
                 std::runtime_error);
    // The current record is restored even though the scan ended by an exception.
    EXPECT_EQ(table.currentRecordNumber(), 2);
    // This purge finds no marks, so all three records remain.
    ASSERT_TRUE(table.purgeDeleted());
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"n1", "n2", "n3"}));
}

TEST_F(RecordTableTest, writeFieldsWritesAllOrNothing) {
    appendNames({"n1", "n2"});
    ASSERT_TRUE(table.gotoRecord(2));
    // One known field and one unknown field: the call fails, and the known field keeps its old
    // value.
    EXPECT_FALSE(table.writeFields({{kName, b("changed")}, {"no such field", b("x")}}));
    EXPECT_EQ(table.readText(kName), "n2");
    EXPECT_TRUE(table.writeFields({{kName, b("changed")}, {kKind, b("L")}}));
    EXPECT_EQ(table.readText(kName), "changed");
    EXPECT_EQ(table.readText(kKind), "L");
    // Record 0 is out of range, so this clears the current record, and writeFields then has no
    // record to write.
    table.gotoRecord(0);
    EXPECT_FALSE(table.writeFields({{kName, b("nowhere")}}));
}

TEST_F(RecordTableTest, byteArraysRoundTripExactlyAndEmptyStaysEmpty) {
    // Zero bytes inside and at both ends check that values are handled by length, never as C
    // strings.
    const Bytes binary{0x00, 0xFF, 0x00, 0x47, 0x49, 0x46, 0x00};
    ASSERT_TRUE(table.appendRecord({b("K"), b("n"), Bytes{}, binary, Bytes{}}));
    // Writes an empty value over a field already empty from the append, to cover writeField's
    // empty case as well as appendRecord's.
    ASSERT_TRUE(table.writeField(kData3, Bytes{}));
    EXPECT_EQ(table.readBytes(kData1), Bytes{});
    EXPECT_EQ(table.readBytes(kData2), binary);
    EXPECT_EQ(table.readBytes(kData3), Bytes{});
    ASSERT_TRUE(table.writeField(kData2, Bytes{}));
    EXPECT_EQ(table.readBytes(kData2), Bytes{});
    table.closeTable();

    // In the file an empty array is a zero-length BLOB, never NULL, so other
    // readers of the file see an empty value too.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2("Z-VEK.edb", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Counts the rows in which any byte-array column is NULL. It must be 0 after empty values
    // written both by appendRecord and by writeField.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT count(*) FROM tarrik_records WHERE f3 IS NULL OR f4 IS NULL"
                                 " OR f5 IS NULL",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(RecordTableTest, appendWithFewerValuesLeavesLaterFieldsEmpty) {
    ASSERT_TRUE(table.appendRecord({b("K")}));
    EXPECT_EQ(table.readText(kKind), "K");
    EXPECT_EQ(table.readText(kName), "");
    EXPECT_EQ(table.readBytes(kData1), Bytes{});
    EXPECT_EQ(table.readBytes(kData3), Bytes{});
    // With no values at all, a record is still added, with every field empty.
    ASSERT_TRUE(table.appendRecord({}));
    EXPECT_EQ(table.recordCount(), 2);

    // More values than fields is refused without adding anything.
    EXPECT_FALSE(table.appendRecord(std::vector<Bytes>(6, b("x"))));
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.currentRecordNumber(), 2);
}

TEST_F(RecordTableTest, textLongerThanItsWidthIsKeptWhole) {
    const std::string longName(300, 'x');
    // 16 bytes in a field of width 8, and 300 bytes in the name field of width 128.
    const std::string longKind = kDefaultGbk + kDefaultGbk;  // 16 bytes in an 8-byte field
    ASSERT_TRUE(table.appendRecord({b(longKind), b(longName)}));
    EXPECT_EQ(table.readText(kKind), longKind);
    EXPECT_EQ(table.readText(kName), longName);
    // The write path keeps an over-wide text whole too, not only the append path.
    ASSERT_TRUE(table.writeField(kName, longName + "y"));
    EXPECT_EQ(table.readText(kName), longName + "y");
}

TEST_F(RecordTableTest, dataSurvivesCloseAndReopen) {
    const Bytes picture{0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x00, 0xFF};
    ASSERT_TRUE(table.appendRecord({b("K"), b(kDefaultGbk), picture}));
    ASSERT_TRUE(table.appendRecord({b("L"), b("2")}));
    ASSERT_TRUE(table.writeField(kData3, Bytes{1, 2, 3}));
    table.closeTable();
    EXPECT_FALSE(table.isOpen());

    RecordTable reopened;  // knows nothing but the name
    ASSERT_TRUE(reopened.openTable(kTable));
    EXPECT_EQ(reopened.recordCount(), 2);
    // A fresh open starts with no current record.
    EXPECT_EQ(reopened.currentRecordNumber(), 0);
    ASSERT_TRUE(reopened.gotoRecord(1));
    EXPECT_EQ(reopened.readText(kName), kDefaultGbk);
    EXPECT_EQ(reopened.readBytes(kData1), picture);
    ASSERT_TRUE(reopened.gotoRecord(2));
    EXPECT_EQ(reopened.readText(kKind), "L");
    EXPECT_EQ(reopened.readBytes(kData3), (Bytes{1, 2, 3}));
}

TEST_F(RecordTableTest, noCurrentRecordOrUnknownFieldReadsEmptyAndRefusesWrites) {
    appendNames({"a"});
    // Reads give empty and writes fail for an unknown field, while the record itself stays
    // readable and writable through its real fields.
    EXPECT_EQ(table.readText("no such field"), "");
    EXPECT_FALSE(table.writeField("no such field", std::string("v")));
    ASSERT_FALSE(table.gotoRecord(2));
    EXPECT_FALSE(table.writeField(kName, std::string("v")));
    ASSERT_TRUE(table.gotoRecord(1));
    EXPECT_EQ(table.readText(kName), "a");

    table.closeTable();
    // After closeTable every operation fails, and recordCount reads 0 rather than the count of the
    // closed file.
    EXPECT_FALSE(table.gotoRecord(1));
    EXPECT_FALSE(table.appendRecord({b("K")}));
    EXPECT_FALSE(table.deleteWhere([](RecordTable&) { return true; }));
    EXPECT_FALSE(table.purgeDeleted());
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(RecordTableTest, createTableNeverReplacesAnExistingFile) {
    appendNames({"kept"});
    // The file is non-empty, so creation is refused and the record written before stays readable
    // through a second connection.
    EXPECT_FALSE(table.createTable(kTable, storeFields()));
    RecordTable other;
    ASSERT_TRUE(other.openTable(kTable));
    ASSERT_TRUE(other.gotoRecord(1));
    EXPECT_EQ(other.readText(kName), "kept");
}

TEST_F(RecordTableTest, badDefinitionsAreRefusedAndCreateNoFile) {
    // In order: no fields, a repeated name, an empty name, a text width of 0, and a negative
    // byte-array width.
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"a", FieldType::Text, 8}, {"a", FieldType::Bytes, 0}},
        {{"", FieldType::Text, 8}},
        {{"a", FieldType::Text, 0}},
        {{"a", FieldType::Bytes, -1}},
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(table.createTable("bad", bad[i])) << i;
        EXPECT_FALSE(RecordTable::fileExists("bad.edb")) << i;
    }
    EXPECT_FALSE(table.createTable("", storeFields()));
    // A name with an embedded NUL is refused. The check below makes sure no file named by the text
    // before the NUL appears.
    EXPECT_FALSE(table.createTable(std::string("a\0b", 3), storeFields()));
    EXPECT_FALSE(RecordTable::fileExists("a"));
}

// Writes a small SQLite database that is not one of ours.
void writeForeignDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it is missing and otherwise writes into the existing one.
    // The same helper therefore both builds foreign files and alters stores of ours.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// One query for what a scan would find: the same records, in table order,
// whether the value was written by us (bytes) or by another program (text).
TEST_F(RecordTableTest, valuesWhereFindsWhatAScanFinds) {
    appendNames({"a", "b"});
    ASSERT_TRUE(table.appendRecord({b("L"), b("c")}));
    ASSERT_TRUE(table.appendRecord({b("K"), b("")}));
    table.closeTable();
    // The raw insert stores TEXT values, leaves the byte arrays unset and takes the deleted
    // column's default. valuesWhere must still match the kind 'K' and return the name's bytes.
    writeForeignDatabase("Z-VEK.edb", "INSERT INTO tarrik_records(f1, f2) VALUES('K', 'text')");
    ASSERT_TRUE(table.openTable(kTable));
    // Record c has kind L and is skipped. The record with an empty name still gives an empty value
    // in its place, and the foreign row comes last in table order.
    EXPECT_EQ(table.valuesWhere(kName, kKind, b("K")), (std::vector<Bytes>{b("a"), b("b"), b(""), b("text")}));
    EXPECT_EQ(table.valuesWhere(kName, kKind, b("k")), std::vector<Bytes>{});
    EXPECT_EQ(table.valuesWhere("nope", kKind, b("K")), std::vector<Bytes>{});
}

TEST(RecordTableFiles, filesThatAreNotOursAreRefusedAndLeftUntouched) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    struct Case {
        const char* what;
        const char* sql;      // a foreign database made with this, or
        std::string bytes;    // a file of these bytes
    };
    // The last case has our table names and a format number of 1, yet open must still say NotOurs:
    // those alone do not make a file ours.
    const Case cases[] = {
        {"garbage", nullptr, std::string("not a database at all\0\xFF\xFE", 24)},
        {"sqlite header then garbage", nullptr,
         std::string("SQLite format 3\0", 16) + std::string(200, '\x5A')},
        {"foreign database", "CREATE TABLE t(x); INSERT INTO t VALUES(1);", ""},
        {"same tables, not marked as ours",
         "CREATE TABLE tarrik_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
         " type INTEGER NOT NULL, width INTEGER NOT NULL);"
         "INSERT INTO tarrik_fields VALUES(1, 'a', 0, 8);"
         "CREATE TABLE tarrik_records(id INTEGER PRIMARY KEY, deleted INTEGER NOT NULL DEFAULT 0,"
         " f1 BLOB); PRAGMA user_version = 1;",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("T.edb");
        if (c.sql) {
            writeForeignDatabase(path, c.sql);
        } else {
            putFile(path, c.bytes);
        }
        const std::string before = fileContent(path);

        RecordTable table;
        EXPECT_EQ(table.open("T"), OpenResult::NotOurs);
        EXPECT_FALSE(table.isOpen());
        // Creation is also refused, since the file is non-empty, and the file must keep every
        // byte.
        EXPECT_FALSE(table.createTable("T", storeFields()));
        EXPECT_EQ(fileContent(path), before);
        // Each case uses the same path, so the file is removed before the next one.
        std::remove(path.c_str());
    }
}

// A first start cut short by an older version left an empty file; it holds
// no table, so a new table takes its place.
TEST(RecordTableFiles, anEmptyFileHoldsNoTableAndCreationReplacesIt) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    putFile("T.edb", "");
    RecordTable table;
    // An empty file is reported as NotOurs rather than Missing, and open leaves it at zero bytes.
    EXPECT_EQ(table.open("T"), OpenResult::NotOurs);
    EXPECT_EQ(fileContent("T.edb"), "");
    ASSERT_TRUE(table.createTable("T", storeFields()));
    EXPECT_EQ(table.open("T"), OpenResult::Opened);
    EXPECT_EQ(table.fields(), storeFields());
}

// Creation builds the table under a temporary name: nothing but the
// finished table ever appears under the table's own name, and no
// temporary file stays behind.
TEST(RecordTableFiles, creationLeavesOnlyTheFinishedTable) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    RecordTable table;
    ASSERT_TRUE(table.createTable("T", storeFields()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // Only the table file is listed: no temporary file and no journal remains in the directory.
    EXPECT_EQ(names, std::vector<std::string>{"T.edb"});
    EXPECT_EQ(table.open("T"), OpenResult::Opened);
}

// Journal files beside a missing table belong to no table; SQLite would
// play them back into a new one. They are moved aside, not deleted.
TEST(RecordTableFiles, aLeftoverJournalIsMovedAsideBeforeANewTableTakesItsName) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    const std::string journal = std::string("\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8) + std::string(600, 'j');
    putFile("T.edb-journal", journal);
    RecordTable table;
    ASSERT_TRUE(table.createTable("T", storeFields()));
    // The journal no longer sits under its own name. The file it was moved to is found by prefix,
    // since the date and time part of the name varies.
    EXPECT_FALSE(RecordTable::fileExists("T.edb-journal"));
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("T.edb-journal.damaged-", 0) == 0) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileContent(aside[0]), journal);
    ASSERT_TRUE(table.openTable("T"));
    // Writing works, so nothing from the old journal gets into the new table.
    ASSERT_TRUE(table.appendRecord({b("K"), b("kept")}));
}

TEST(RecordTableFiles, aFileSetAsideKeepsItsBytesAndItsJournalBesideIt) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    putFile("T.edb", "some bytes");
    putFile("T.edb-journal", "its journal");
    const std::string moved = RecordTable::setFileAside("T");
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.rfind("T.edb.damaged-", 0), 0u) << moved;
    EXPECT_FALSE(RecordTable::fileExists("T.edb"));
    EXPECT_FALSE(RecordTable::fileExists("T.edb-journal"));
    EXPECT_EQ(fileContent(moved), "some bytes");
    // The journal moves along with the file and takes the file's new name plus "-journal".
    EXPECT_EQ(fileContent(moved + "-journal"), "its journal");
    // A second file set aside in the same second gets a name of its own.
    putFile("T.edb", "other bytes");
    const std::string second = RecordTable::setFileAside("T");
    ASSERT_FALSE(second.empty());
    // Both moves may fall in the same second, so the second move needs a name of its own, and the
    // first moved file keeps its bytes.
    EXPECT_NE(second, moved);
    EXPECT_EQ(fileContent(second), "other bytes");
    EXPECT_EQ(fileContent(moved), "some bytes");
}

// A table held by another connection cannot be read now: that says nothing
// about what the file is, so it gets no verdict.
TEST(RecordTableFiles, aLockedTableIsUnreadableNotForeign) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    {
        RecordTable store;
        ASSERT_TRUE(store.createTable("S", storeFields()));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("S.edb", &other), SQLITE_OK);
    // The exclusive transaction stays open with a write pending, so the file cannot be read until
    // the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO tarrik_records(deleted) VALUES(0);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    RecordTable table;
    // A lock says nothing about what the file holds, so it is Unreadable, not NotOurs.
    EXPECT_EQ(table.open("S"), OpenResult::Unreadable);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The same object opens the file once the lock is gone.
    EXPECT_EQ(table.open("S"), OpenResult::Opened);
}

TEST(RecordTableFiles, damagedStoreIsRefusedAndLeftUntouched) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    // The first six damages each change the field list, drop a column or table, or clear the
    // format number, so the file no longer matches what we write.
    const char* const damages[] = {
        "UPDATE tarrik_fields SET type = 7 WHERE position = 2",
        "UPDATE tarrik_fields SET position = 9 WHERE position = 2",
        "DELETE FROM tarrik_fields",
        "ALTER TABLE tarrik_records DROP COLUMN f5",
        "DROP TABLE tarrik_fields",
        "PRAGMA user_version = 0",
        // Another key, an extra column, a column's kind: each would make
        // our reads and writes miss.
        "DROP TABLE tarrik_records; CREATE TABLE tarrik_records(id INTEGER, deleted INTEGER NOT NULL DEFAULT 0,"
        " f1 BLOB, f2 BLOB, f3 BLOB, f4 BLOB, f5 BLOB, PRIMARY KEY(f2))",
        "ALTER TABLE tarrik_records ADD COLUMN f6 BLOB",
        "DROP TABLE tarrik_records; CREATE TABLE tarrik_records(id INTEGER PRIMARY KEY, deleted INTEGER NOT NULL"
        " DEFAULT 0, f1 TEXT, f2 BLOB, f3 BLOB, f4 BLOB, f5 BLOB)",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        {
            RecordTable store;
            ASSERT_TRUE(store.createTable("S", storeFields()));
        }
        writeForeignDatabase("S.edb", damage);
        const std::string before = fileContent("S.edb");
        RecordTable table;
        EXPECT_EQ(table.open("S"), OpenResult::NotOurs);
        EXPECT_EQ(fileContent("S.edb"), before);
        std::remove("S.edb");
    }
}

// Pages damaged inside a file that is otherwise ours are found on open, not
// by reads that quietly come back empty later.
TEST(RecordTableFiles, aStoreWithDamagedPagesIsRefusedAndLeftUntouched) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    {
        RecordTable store;
        ASSERT_TRUE(store.createTable("S", storeFields()));
        ASSERT_TRUE(store.openTable("S"));
        // 40 records of more than 300 bytes each make the file larger than three 4096-byte blocks,
        // which the check below makes sure of.
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(store.appendRecord({b("K"), b(std::string(300, 'x'))}));
    }
    std::string bytes = fileContent("S.edb");
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 8 to 39 of the third 4096-byte block, away from the file's first block, so
    // only the quick check can find the damage.
    for (std::size_t i = 2 * 4096 + 8; i < 2 * 4096 + 40; ++i) bytes[i] = '\xA5';
    putFile("S.edb", bytes);
    RecordTable table;
    EXPECT_EQ(table.open("S"), OpenResult::NotOurs);
    EXPECT_EQ(fileContent("S.edb"), bytes);
}

TEST(RecordTableFiles, missingFileIsRefusedAndNotCreated) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    RecordTable table;
    EXPECT_EQ(table.open("absent"), OpenResult::Missing);
    // open never creates the file it was asked for.
    EXPECT_FALSE(RecordTable::fileExists("absent.edb"));
}

TEST(RecordTableFiles, failedOpenKeepsTheTableThatWasOpen) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    RecordTable table;
    ASSERT_TRUE(table.createTable("good", storeFields()));
    ASSERT_TRUE(table.openTable("good"));
    ASSERT_TRUE(table.appendRecord({b("K"), b("x")}));
    putFile("junk.edb", "junk");
    // The failed open must not close the table that was open or lose its current record.
    EXPECT_FALSE(table.openTable("junk"));
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.currentRecordNumber(), 1);
    EXPECT_EQ(table.readText(kName), "x");
}

TEST(RecordTableFiles, tableNameIsResolvedAgainstTheCurrentDirectory) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    RecordTable table;
    // A name beginning "file:" must become a plain file in the current directory, not be read as a
    // SQLite URI filename.
    ASSERT_TRUE(table.createTable("file:x", storeFields()));
    EXPECT_TRUE(RecordTable::fileExists(dir.file("file:x.edb")));
    EXPECT_TRUE(table.openTable("file:x"));
}

TEST_F(RecordTableTest, aWriteTheFileRefusesIsAFalseResultAndChangesNothing) {
    appendNames({"a", "b"});
    ASSERT_TRUE(table.gotoRecord(1));

    // Another connection holds the file locked, as another running copy of
    // the game could: every write must fail cleanly, then work again.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("Z-VEK.edb", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Every write fails while the other connection holds the lock, and the count and current
    // record stay as they were.
    EXPECT_FALSE(table.appendRecord({b("K"), b("c")}));
    EXPECT_FALSE(table.writeField(kName, std::string("changed")));
    EXPECT_FALSE(table.deleteWhere([](RecordTable&) { return true; }));
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.currentRecordNumber(), 1);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_EQ(table.readText(kName), "a");
    ASSERT_TRUE(table.appendRecord({b("K"), b("c")}));
    EXPECT_EQ(table.currentRecordNumber(), 3);
    // The deleteWhere refused above left no marks, so this purge removes nothing.
    EXPECT_TRUE(table.purgeDeleted());
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"a", "b", "c"}));
}

// A batch stops at the first record refused and keeps the ones before it,
// also across a reopening; a batch the file refuses adds nothing.
TEST_F(RecordTableTest, aBatchKeepsTheRecordsBeforeTheFirstOneRefused) {
    appendNames({"a"});
    const std::vector<Bytes> tooMany(storeFields().size() + 1, b("x"));
    // The third record has one value too many, so the batch stops there: b and c are kept and d is
    // never tried.
    EXPECT_EQ(table.appendRecords({{b("K"), b("b")}, {b("K"), b("c")}, tooMany, {b("K"), b("d")}}), 2u);
    // The last record added, c, is current as record 3.
    EXPECT_EQ(table.currentRecordNumber(), 3);
    table.closeTable();
    ASSERT_TRUE(table.openTable(kTable));
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"a", "b", "c"}));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("Z-VEK.edb", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(table.gotoRecord(2));
    // The batch's transaction cannot begin against the lock, so nothing is added and record 2
    // stays current.
    EXPECT_EQ(table.appendRecords({{b("K"), b("e")}}), 0u);
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.currentRecordNumber(), 2);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(namesInOrder(), (std::vector<std::string>{"a", "b", "c"}));
}

// ---- The store across versions ----------------------------------------------

// Every row of a table as text, in id order: what "kept byte for byte" means.
std::string dumpOf(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    std::string out;
    sqlite3_stmt* s = nullptr;
    // ORDER BY 1 sorts on the first column, the key in every table dumped here. When prepare
    // fails, for example because the table is missing, the dump is empty, the same as for an empty
    // table.
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY 1").c_str(), -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // sqlite3_column_blob gives the bytes of a TEXT value too, and null for a NULL.
                // Each column is written as its type code, a colon and its bytes, so a change of
                // type shows up as well.
                const auto* data = static_cast<const char*>(sqlite3_column_blob(s, c));
                out += std::to_string(sqlite3_column_type(s, c)) + ":" +
                       std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c))) + "|";
            }
            out += "\n";
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

int userVersionOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    const int version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return version;
}

// Listed in this order, kTitles comes in with format 2 and kPositions with format 3.
const OwnedTable kTitles{"tarrik_titles", "CREATE TABLE tarrik_titles(level INTEGER PRIMARY KEY, title TEXT)"};
const OwnedTable kPositions{"tarrik_positions", "CREATE TABLE tarrik_positions(level INTEGER PRIMARY KEY, moves TEXT)"};

// A store of `format` (1: the records alone) with three records, one of
// them marked deleted, and a row in each owned table it has.
void makeStore(const std::string& name, const std::vector<OwnedTable>& owned) {
    RecordTable t;
    ASSERT_TRUE(t.createTable(name, storeFields(), owned));
    ASSERT_TRUE(t.openTable(name));
    // Each record has a 900-byte byte array, so the file spans several pages.
    for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(t.appendRecord({b("K"), b(n), Bytes(900, 0x5A)}));
    // b is marked but not purged, so it still counts among the three records.
    ASSERT_TRUE(t.deleteWhere(nameIs("b")));
    for (const OwnedTable& o : owned)
        ASSERT_TRUE(t.runSql("INSERT INTO " + o.name + " VALUES(?1, ?2)", {7LL, std::string("kept")}));
}

TEST(RecordTableVersions, aStoreWithATableNotOursOpensWithEveryRecordAndLeavesThatTableAlone) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    makeStore("S", {});
    // Adds a table and an index that are not ours. Our index on tarrik_records must not make the
    // file count as changed.
    writeForeignDatabase("S.edb",
                         "CREATE TABLE notes(x); INSERT INTO notes VALUES('theirs');"
                         "CREATE INDEX by_name ON tarrik_records(f2);");
    RecordTable table;
    ASSERT_EQ(table.open("S"), OpenResult::Opened);
    EXPECT_EQ(table.recordCount(), 3);
    std::vector<std::string> names;
    // The marked record b still reads, between a and c.
    for (int n = 1; table.gotoRecord(n); ++n) names.push_back(table.readText(kName));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(table.gotoRecord(3));
    EXPECT_EQ(table.readBytes(kData1), Bytes(900, 0x5A));
    ASSERT_TRUE(table.appendRecord({b("K"), b("d")}));
    ASSERT_TRUE(table.purgeDeleted());
    table.closeTable();
    // The foreign row is still there: 3 is SQLite's text type code.
    EXPECT_EQ(dumpOf("S.edb", "notes"), "3:theirs|\n");
}

// An older store gets the tables it lacks and the new format number in one
// step; its own tables stay as they were, row for row.
TEST(RecordTableVersions, anOlderStoreGetsTheTablesItLacksAndKeepsItsOwn) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    struct Case {
        const char* what;
        std::vector<OwnedTable> before;
        const char* change;  // made to the file before the open, or null
    };
    // The third case is a file already at format 3 that lacks tarrik_positions, so open must make
    // that table again.
    const Case cases[] = {
        {"format 1 to 3", {}, nullptr},
        {"format 2 to 3", {kTitles}, nullptr},
        {"format 3 that lost a table", {kTitles, kPositions}, "DROP TABLE tarrik_positions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeStore("S", c.before);
        if (c.change) writeForeignDatabase("S.edb", c.change);
        const std::string fields = dumpOf("S.edb", "tarrik_fields");
        const std::string records = dumpOf("S.edb", "tarrik_records");
        // With no owned tables before the open, tarrik_titles does not exist, and after the
        // upgrade it exists with no rows; both dump as empty.
        const std::string titles = c.before.empty() ? "" : dumpOf("S.edb", "tarrik_titles");

        RecordTable table;
        // formatOf({kTitles, kPositions}) = 1 + 2 = 3, so every case ends at format 3.
        ASSERT_EQ(table.open("S", {}, {kTitles, kPositions}), OpenResult::Opened);
        EXPECT_EQ(table.fileFormat(), 3);
        EXPECT_EQ(table.recordCount(), 3);
        EXPECT_TRUE(table.runSql("INSERT INTO tarrik_positions VALUES(?1, ?2)", {1LL, std::string("rRuL")}));
        table.closeTable();

        EXPECT_EQ(userVersionOf("S.edb"), 3);
        EXPECT_EQ(dumpOf("S.edb", "tarrik_fields"), fields);
        EXPECT_EQ(dumpOf("S.edb", "tarrik_records"), records);
        EXPECT_EQ(dumpOf("S.edb", "tarrik_titles"), titles);
        // The older version still opens it, as a newer store it knows part of.
        EXPECT_EQ(table.open("S", {}, c.before), OpenResult::Opened);
        table.closeTable();
        std::remove("S.edb");
    }
}

// A store of a newer format, whose tables this version knows are as it
// writes them, is used as it is: opening changes nothing, and only the
// tables of this version are written.
TEST(RecordTableVersions, aNewerStoreIsOpenedForWhatThisVersionKnows) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    makeStore("S", {kTitles, kPositions});
    // 9 is above formatOf({kTitles}) = 2, so the file counts as newer.
    writeForeignDatabase("S.edb", "PRAGMA user_version = 9");
    const std::string before = fileContent("S.edb");
    const std::string positions = dumpOf("S.edb", "tarrik_positions");
    RecordTable table;
    ASSERT_EQ(table.open("S", {}, {kTitles}), OpenResult::Opened);
    EXPECT_EQ(table.fileFormat(), 9);
    EXPECT_EQ(table.recordCount(), 3);
    table.closeTable();
    // Opening a newer store must not write to the file at all.
    EXPECT_EQ(fileContent("S.edb"), before);

    ASSERT_EQ(table.open("S", {}, {kTitles}), OpenResult::Opened);
    ASSERT_TRUE(table.appendRecord({b("K"), b("d")}));
    EXPECT_TRUE(table.runSql("INSERT INTO tarrik_titles VALUES(?1, ?2)", {8LL, std::string("new")}));
    table.closeTable();
    // Writes to the records and to the known table leave the format number at 9 and the unknown
    // table tarrik_positions exactly as it was.
    EXPECT_EQ(userVersionOf("S.edb"), 9);
    EXPECT_EQ(dumpOf("S.edb", "tarrik_positions"), positions);
}

// A newer version that changed a table this one knows, or dropped it: this
// version cannot tell what writing there would break, so the file is left
// exactly as it is and never taken for a damaged one.
TEST(RecordTableVersions, aNewerStoreThatChangedWhatThisVersionKnowsIsLeftUntouched) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    // At format 3 the file is newer than this version (formatOf({kTitles}) = 2). The field-type
    // change that damagedStoreIsRefused reports as NotOurs must here be reported as Newer.
    const char* const changes[] = {
        "ALTER TABLE tarrik_records ADD COLUMN f6 BLOB",
        "DROP TABLE tarrik_titles; CREATE TABLE tarrik_titles(level INTEGER PRIMARY KEY, title TEXT, author TEXT)",
        "DROP TABLE tarrik_titles",
        "UPDATE tarrik_fields SET type = 7 WHERE position = 2",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        makeStore("S", {kTitles});
        writeForeignDatabase("S.edb", (std::string(change) + "; PRAGMA user_version = 3").c_str());
        const std::string before = fileContent("S.edb");
        RecordTable table;
        // Newer leaves the table closed, just as NotOurs does, but it must never lead to the file
        // being set aside as damaged.
        EXPECT_EQ(table.open("S", {}, {kTitles}), OpenResult::Newer);
        EXPECT_FALSE(table.isOpen());
        EXPECT_EQ(fileContent("S.edb"), before);
        std::remove("S.edb");
    }
}

// A store that may only be read is used at its own format: the tables it
// lacks could not be written anyway.
TEST(RecordTableVersions, anOlderStoreThatMayOnlyBeReadOpensWithoutTheNewTables) {
    ScratchDir dir{ScratchDir::Enter::Yes};
    makeStore("S", {});
    // A write version above 2 in the header: SQLite reads the file and refuses every write.
    std::string bytes = fileContent("S.edb");
    bytes[18] = 3;
    putFile("S.edb", bytes);
    const std::string before = bytes;
    RecordTable table;
    ASSERT_EQ(table.open("S", {}, {kTitles}), OpenResult::Opened);
    // The file keeps format 1: the missing owned table is not made, since the file refuses writes.
    EXPECT_EQ(table.fileFormat(), 1);
    EXPECT_EQ(table.recordCount(), 3);
    // tarrik_titles does not exist in this file, so the statement cannot run.
    EXPECT_FALSE(table.runSql("SELECT * FROM tarrik_titles", {}));
    table.closeTable();
    EXPECT_EQ(fileContent("S.edb"), before);
}

}  // namespace
}  // namespace tarrik

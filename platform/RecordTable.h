#pragma once

// A table of records kept in a file, in the manner of a desktop record
// database: records numbered from 1 in table order, one current record,
// deletion marks removed by a purge that renumbers the records after them.
// Table N lives in the file N + ".edb", resolved against the current
// directory. Each operation is one SQLite transaction, so a crash never
// leaves half a change; values are bound, never spliced into SQL.
//
// The field definitions are kept in the file beside the records, so
// openTable needs only the name. The file carries a format number (SQLite's
// user_version): 1 is the records alone, and each table a caller owns
// beside them (OwnedTable) raises it by one. A file of an older format gets
// the tables it lacks on open, in one transaction that leaves the existing
// tables as they were. A file of a newer format is opened for what this
// version knows, as long as the tables it knows are exactly as it writes
// them; otherwise it is left untouched (OpenResult::Newer). Whatever else a
// file holds beside our tables (another program's tables, indexes) is left
// alone. A file is refused as not ours when it is no SQLite database, lacks
// our marks, has our tables missing or changed, or fails SQLite's quick
// check. A new table is built under a temporary name and renamed into place
// when complete, so a crash never leaves half a table behind.
//
// The record order is read from the file as far as it is needed, and read
// again after another connection (a second copy of the game) has changed
// the file: record numbers always count the records as they are in the file.
//
// Deletion marks are stored in the file: a marked record keeps its number
// and stays readable until purgeDeleted removes it.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Bytes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tarrik {

enum class FieldType { Text, Bytes };

struct FieldDef {
    std::string name;   // an identifier of ours, UTF-8 ("方案类型")
    FieldType type;
    int width;          // bytes, for text fields; 0 for byte arrays
    bool operator==(const FieldDef&) const = default;
};

// Why a table did or did not open.
enum class OpenResult {
    Opened,
    Missing,     // no such file
    NotOurs,     // read whole, and not a table of ours (or damaged)
    Unreadable,  // could not be read (permissions, a lock, an I/O error): no verdict
    Newer,       // made by a newer version in a way this one cannot safely write: left untouched
};

// A table of the caller's own, kept in the same file beside the records and
// made on open when the file lacks it. The list a caller passes only grows
// at its end and never changes an entry: a table's place in it (counted
// from 2) is the format number that brought it in.
struct OwnedTable {
    std::string name;
    std::string createSql;  // "CREATE TABLE name(...)", as the file keeps it
};

// A value bound to, or read from, a statement on an owned table: integers,
// and text kept as the bytes given; bytes are bound as a blob. A value read
// is an integer or, whatever else the column holds, its bytes as text.
using SqlValue = std::variant<long long, std::string, Bytes>;
using SqlRow = std::vector<SqlValue>;

class RecordTable {
public:
    // A condition is evaluated on the current record while a scan runs; it
    // reads the record through readText/readBytes/currentRecordNumber.
    using Condition = std::function<bool(RecordTable&)>;

    RecordTable() = default;
    ~RecordTable();
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    static std::string fileNameOf(const std::string& tableName) { return tableName + ".edb"; }
    static bool fileExists(const std::string& path);

    // Creates the file with an empty table: built under a temporary name
    // beside it and renamed into place when complete. An empty (0-byte) file
    // holds no table and is replaced. False, and nothing changed, when a
    // non-empty file is there or nothing can be written.
    bool createTable(const std::string& name, const std::vector<FieldDef>& fields,
                     const std::vector<OwnedTable>& owned = {});
    // False (and the file untouched) when the file is missing or is not a
    // table of ours; open() tells which. A file whose fields differ from
    // `fields` (unless empty) is not ours either. Reading every page for
    // SQLite's quick check costs time in proportion to the file;
    // `checkPages` false leaves it out.
    bool openTable(const std::string& name) { return open(name) == OpenResult::Opened; }
    OpenResult open(const std::string& name, const std::vector<FieldDef>& fields = {},
                    const std::vector<OwnedTable>& owned = {}, bool checkPages = true);
    // Renames the file, with the journal files SQLite may keep beside it,
    // to a free name made of the file's name, ".damaged-", the local date
    // and time and, when needed, a number. Nothing is deleted or rewritten.
    // The new path, or empty when the file could not be renamed.
    static std::string setFileAside(const std::string& name);
    void closeTable();
    bool isOpen() const { return db_ != nullptr; }
    // Frees the pages kept in memory from earlier reads; later reads take
    // them from the file again.
    void releaseMemory();
    // The field definitions of the open table (empty when closed).
    const std::vector<FieldDef>& fields() const { return fields_; }

    // The format number of the open file; above formatOf(owned) when a newer
    // version made it.
    int fileFormat() const { return fileFormat_; }
    static int formatOf(const std::vector<OwnedTable>& owned) { return 1 + static_cast<int>(owned.size()); }

    // Runs `work` in one write transaction: everything it writes is kept, or
    // nothing when it returns false or the commit fails. The store is locked
    // for other connections meanwhile, so what `work` reads stays true until
    // it has written. Operations below nest inside it.
    bool inTransaction(const std::function<bool()>& work);
    // One statement on the caller's owned tables, values bound to ?1, ?2...;
    // each row it gives goes to `row`. False when it cannot be run whole.
    // Each statement is prepared once and kept, so `row` must not run the
    // same statement again.
    bool runSql(const std::string& sql, const std::vector<SqlValue>& values,
                const std::function<void(const SqlRow&)>& row = {});

    // Changes whenever the records may have changed, by this object's
    // writes or another connection's: what was read from the records stays
    // true while it stays the same.
    unsigned long long recordsStamp() const;

    int recordCount() const;
    // Makes record n current; out of range (or closed), no record is current
    // and the result is false.
    bool gotoRecord(int n);
    // 0 when no record is current.
    int currentRecordNumber() const;
    // From the current record, itself included, forward: makes the first
    // record for which the condition holds current. False (no record current)
    // when there is none.
    bool findNext(const Condition& condition);
    // Moves to the following record; false (no record current) when there is none.
    bool skipRecord();
    // Holds one read transaction over a run of reads, such as a scan of
    // every record, which otherwise locks and unlocks the file for each read.
    class ReadScope {
    public:
        explicit ReadScope(RecordTable& table);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        sqlite3* db_;
        bool begun_;
    };

    // The `field` of every record whose `keyField` holds exactly `key`, in
    // table order, in one query: a scan with findNext reads each record
    // on its own. Empty when a name is unknown or the file cannot be read.
    std::vector<Bytes> valuesWhere(const std::string& field, const std::string& keyField, const Bytes& key) const;

    // Fields of the current record; empty when never written, when no record
    // is current, the name is unknown or the file cannot be read. Texts are
    // kept whole even when longer than their field's width: nothing typed is
    // ever lost. Both kinds of field hold plain bytes, so either read and
    // either write works on either kind; the type only states the intent.
    GbkText readText(const std::string& field) const;
    Bytes readBytes(const std::string& field) const;
    // False (nothing written) when no record is current, the name is unknown
    // or the file refuses the write.
    bool writeField(const std::string& field, const Bytes& value);
    bool writeField(const std::string& field, const GbkText& value);
    // Several fields of the current record in one transaction: all are
    // written or, on any failure (an unknown field, a full disk), none.
    bool writeFields(const std::vector<std::pair<std::string, Bytes>>& values);

    // Adds a record at the end; values fill the fields in order, missing
    // trailing values leave their fields empty. The new record becomes current.
    // False (nothing added, current record unchanged) when there are more
    // values than fields or the write fails.
    bool appendRecord(const std::vector<Bytes>& values);
    // Appends the records in order in one transaction, stopping at the first
    // one the file refuses: those before it are kept. Returns how many were
    // added; 0, and nothing added, when the transaction cannot be committed.
    // The last record added becomes current.
    std::size_t appendRecords(const std::vector<std::vector<Bytes>>& records);
    // Marks every record for which the condition holds, scanning from record
    // 1; all marks are made or none. The current record is the same
    // afterwards as before.
    bool deleteWhere(const Condition& condition);
    // Removes the marked records; the records after them move up. The record
    // that was current stays current under its new number; when it was
    // removed, no record is current.
    bool purgeDeleted();

private:
    sqlite3* db_ = nullptr;
    std::vector<FieldDef> fields_;
    int fileFormat_ = 0;
    long long currentId_ = 0;  // the current record's id; 0 when none
    // The ids of records 1, 2, ... as far as they have been read, in table
    // order; all of them when allIdsRead_. Cleared when another connection
    // has changed the file since dataVersion_.
    mutable std::vector<long long> rowIds_;
    mutable bool allIdsRead_ = false;
    mutable long long dataVersion_ = 0;
    mutable unsigned long long recordsStamp_ = 1;
    // runSql's statements by their text, prepared once.
    std::map<std::string, sqlite3_stmt*> sqlStmts_;

    // Prepared once per open table and reused: a scan reads a few hundred
    // records two fields at a time.
    std::vector<sqlite3_stmt*> readStmts_;   // per field: SELECT of its column
    std::vector<sqlite3_stmt*> writeStmts_;  // per field: UPDATE of its column
    sqlite3_stmt* insertStmt_ = nullptr;
    sqlite3_stmt* markStmt_ = nullptr;
    sqlite3_stmt* markedStmt_ = nullptr;  // ids of the marked records
    sqlite3_stmt* purgeStmt_ = nullptr;
    sqlite3_stmt* firstIdsStmt_ = nullptr;
    sqlite3_stmt* nextIdsStmt_ = nullptr;
    sqlite3_stmt* dataVersionStmt_ = nullptr;

    // Forgets the record order when another connection has changed the file.
    void syncWithFile() const;
    // True when record n exists; reads the order that far.
    bool readIdsUpTo(std::size_t n) const;
    void forgetOrder() const;
    int fieldIndex(const std::string& field) const;  // -1 when unknown
    template <class Out>
    Out readValue(const std::string& field) const;
    bool writeValue(const std::string& field, const void* data, std::size_t size);
    void closeHandle();
};

}  // namespace tarrik

#pragma once

// A table of records kept in a file, in the manner of a desktop record
// database: records numbered from 1 in table order, one current record,
// deletion marks removed by a purge that renumbers the records after them.
// Table N lives in the file N + ".edb", resolved against the current
// directory. Each operation is one SQLite transaction, so a crash never
// leaves half a change; values are bound, never spliced into SQL.
//
// The field definitions are kept in the file beside the records, so
// openTable needs only the name. A file is taken as a table of ours only
// when it holds exactly the tables, columns and keys this class writes and
// passes SQLite's quick check; anything else (a foreign SQLite database,
// one with a table, column or key changed, any other bytes) is refused and
// left untouched. A new table is built under a temporary name and renamed
// into place when complete, so a crash never leaves half a table behind. The record order is cached in memory: gotoRecord,
// recordCount and currentRecordNumber cost no file access. The cache
// assumes that this object is the only writer of the file while it is open.
//
// Deletion marks are stored in the file: a marked record keeps its number
// and stays readable until purgeDeleted removes it.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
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
};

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
    bool createTable(const std::string& name, const std::vector<FieldDef>& fields);
    // False (and the file untouched) when the file is missing or is not a
    // table of ours; open() tells which.
    bool openTable(const std::string& name) { return open(name) == OpenResult::Opened; }
    OpenResult open(const std::string& name);
    // Renames the file, with the journal files SQLite may keep beside it,
    // to a free name made of the file's name, ".damaged-", the local date
    // and time and, when needed, a number. Nothing is deleted or rewritten.
    // The new path, or empty when the file could not be renamed.
    static std::string setFileAside(const std::string& name);
    void closeTable();
    bool isOpen() const { return db_ != nullptr; }
    // The field definitions of the open table (empty when closed).
    const std::vector<FieldDef>& fields() const { return fields_; }

    int recordCount() const;
    // Makes record n current; out of range (or closed), no record is current
    // and the result is false.
    bool gotoRecord(int n);
    // 0 when no record is current.
    int currentRecordNumber() const { return current_; }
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
    std::vector<long long> rowIds_;  // table order: record n is rowIds_[n - 1]
    int current_ = 0;

    // Prepared once per open table and reused: a scan reads a few hundred
    // records two fields at a time.
    std::vector<sqlite3_stmt*> readStmts_;   // per field: SELECT of its column
    std::vector<sqlite3_stmt*> writeStmts_;  // per field: UPDATE of its column
    sqlite3_stmt* insertStmt_ = nullptr;
    sqlite3_stmt* markStmt_ = nullptr;
    sqlite3_stmt* markedStmt_ = nullptr;  // ids of the marked records
    sqlite3_stmt* purgeStmt_ = nullptr;

    int fieldIndex(const std::string& field) const;  // -1 when unknown
    template <class Out>
    Out readValue(const std::string& field) const;
    bool writeValue(const std::string& field, const void* data, std::size_t size);
    void closeHandle();
};

}  // namespace tarrik

#include "platform/RecordTable.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Files.h"

namespace tarrik {

namespace {

// File layout. The application id in the header and our two tables
// together tell a file of ours from any other SQLite database. Column names
// are made from field positions, so a field's name never reaches SQL text.
constexpr int kApplicationId = 0x54724B31;  // "TrK1"
constexpr std::size_t kMaxFields = 1000;     // well below SQLite's column limit
constexpr int kBusyTimeoutMs = 1000;

constexpr int kTypeText = 0;
constexpr int kTypeBytes = 1;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

Stmt prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Leaves a shared statement ready for its next use, whatever path the
// caller returns by. Clearing the bindings also drops the pointers that
// SQLITE_STATIC bindings keep into the caller's buffers.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

private:
    sqlite3_stmt* s_;
};

// A write transaction that rolls back unless committed, also when a
// condition throws halfway through a scan. Inside another one it is a
// savepoint, so that its all-or-nothing holds there too.
class Transaction {
public:
    explicit Transaction(sqlite3* db)
        : db_(db), outer_(sqlite3_get_autocommit(db) != 0), begun_(exec(db, outer_ ? "BEGIN IMMEDIATE" : "SAVEPOINT nested")) {}
    ~Transaction() {
        if (!begun_ || committed_) return;
        if (outer_) {
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        } else if (exec(db_, "ROLLBACK TO nested")) {
            exec(db_, "RELEASE nested");
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return begun_; }
    bool commit() {
        committed_ = begun_ && exec(db_, outer_ ? "COMMIT" : "RELEASE nested");
        return committed_;
    }

private:
    sqlite3* db_;
    bool outer_;
    bool begun_;
    bool committed_ = false;
};

// An empty array must stay an empty BLOB: binding the null data() of an
// empty vector would store NULL.
int bindBytes(sqlite3_stmt* s, int index, const void* data, std::size_t size) {
    if (size == 0) return sqlite3_bind_zeroblob(s, index, 0);
    return sqlite3_bind_blob64(s, index, data, size, SQLITE_STATIC);
}

std::string columnName(std::size_t fieldIndex) {
    std::string name = "f";
    name += std::to_string(fieldIndex + 1);
    return name;
}

// A relative name is passed to SQLite as "./name", so that a name starting
// with "file:" can never be taken for a URI, whatever SQLite was built with.
std::string sqlitePathOf(const std::string& path) {
    return (!path.empty() && path.front() == '/') ? path : "./" + path;
}

// The files SQLite may keep beside a database while it writes.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool validTableName(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos;
}

bool validFields(const std::vector<FieldDef>& fields) {
    if (fields.empty() || fields.size() > kMaxFields) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (f.name.empty() || f.name.find('\0') != std::string::npos) return false;
        if (f.type == FieldType::Text ? f.width <= 0 : f.width != 0) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (fields[j].name == f.name) return false;
        }
    }
    return true;
}

// The two tables as this class writes them. The check on open compares the
// file's own schema text with these, so a changed table, column, type or
// key is noticed.
const char* const kFieldsTableSql =
    "CREATE TABLE tarrik_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
    " type INTEGER NOT NULL, width INTEGER NOT NULL)";

std::string recordsTableSql(std::size_t fieldCount) {
    std::string sql = "CREATE TABLE tarrik_records(id INTEGER PRIMARY KEY, "
                      "deleted INTEGER NOT NULL DEFAULT 0";
    for (std::size_t i = 0; i < fieldCount; ++i) sql += ", " + columnName(i) + " BLOB";
    return sql + ")";
}

// After a failed read: a file that could not be read gets no verdict (a
// lock held by another copy of the game, permissions, an I/O error); any
// other failure means the bytes were read and are not a table of ours.
OpenResult failureOf(sqlite3* db) {
    switch (sqlite3_errcode(db) & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return OpenResult::Unreadable;
        default:
            return OpenResult::NotOurs;
    }
}

// Runs a query expected to give one row and hands it to `row`; Opened when
// it did and `row` accepted it.
template <class RowCheck>
OpenResult checkOneRow(sqlite3* db, const char* sql, RowCheck row) {
    Stmt s = prepare(db, sql);
    if (!s) return failureOf(db);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return row(s.get()) ? OpenResult::Opened : OpenResult::NotOurs;
    return rc == SQLITE_DONE ? OpenResult::NotOurs : failureOf(db);
}

std::string_view columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string_view();
}

// Whether the file keeps table `name` exactly as `sql` makes it: Missing
// when it has no such table. Only the tables named are looked at: whatever
// else the file holds is not ours.
OpenResult checkTable(sqlite3* db, std::string_view name, std::string_view sql) {
    Stmt s = prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!s || sqlite3_bind_text64(s.get(), 1, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        return failureOf(db);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return columnText(s.get(), 0) == sql ? OpenResult::Opened : OpenResult::NotOurs;
    return rc == SQLITE_DONE ? OpenResult::Missing : failureOf(db);
}

// One of our own two tables: missing is as bad as changed.
OpenResult checkOwnTable(sqlite3* db, std::string_view name, std::string_view sql) {
    const OpenResult r = checkTable(db, name, sql);
    return r == OpenResult::Missing ? OpenResult::NotOurs : r;
}

bool validOwnedTables(const std::vector<OwnedTable>& owned) {
    for (const OwnedTable& t : owned) {
        if (t.name.empty() || t.name == "tarrik_fields" || t.name == "tarrik_records" ||
            t.createSql.find('\0') != std::string::npos)
            return false;
    }
    return true;
}

// Makes the owned tables the file lacks and marks it with the format of
// `owned` when its own is older. Inside the caller's transaction.
bool addOwnedTables(sqlite3* db, const std::vector<OwnedTable>& owned, int fileFormat) {
    for (const OwnedTable& t : owned) {
        const OpenResult r = checkTable(db, t.name, t.createSql);
        if (r != OpenResult::Opened && (r != OpenResult::Missing || !exec(db, t.createSql.c_str()))) return false;
    }
    return fileFormat >= RecordTable::formatOf(owned) ||
           exec(db, ("PRAGMA user_version = " + std::to_string(RecordTable::formatOf(owned))).c_str());
}

// The field definitions as the file states them.
OpenResult readFieldDefs(sqlite3* db, std::vector<FieldDef>& fields) {
    Stmt s = prepare(db, "SELECT position, name, type, width FROM tarrik_fields ORDER BY position");
    if (!s) return failureOf(db);
    fields.clear();
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (sqlite3_column_int64(s.get(), 0) != static_cast<long long>(fields.size()) + 1) return OpenResult::NotOurs;
        if (sqlite3_column_type(s.get(), 1) != SQLITE_TEXT) return OpenResult::NotOurs;
        const auto* name = static_cast<const char*>(sqlite3_column_blob(s.get(), 1));
        std::size_t nameSize = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1));
        long long type = sqlite3_column_int64(s.get(), 2);
        long long width = sqlite3_column_int64(s.get(), 3);
        if ((type != kTypeText && type != kTypeBytes) || width < 0 || width > INT_MAX) return OpenResult::NotOurs;
        fields.push_back(FieldDef{name ? std::string(name, nameSize) : std::string(),
                                  type == kTypeText ? FieldType::Text : FieldType::Bytes,
                                  static_cast<int>(width)});
        if (fields.size() > kMaxFields) return OpenResult::NotOurs;
    }
    if (rc != SQLITE_DONE) return failureOf(db);
    return validFields(fields) ? OpenResult::Opened : OpenResult::NotOurs;
}

// A file's own schema could carry triggers or views that run SQL of its
// choosing on our reads and writes; we never use either, so turn them off.
void hardenConnection(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

bool writeSchema(sqlite3* db, const std::vector<FieldDef>& fields, const std::vector<OwnedTable>& owned) {
    Transaction t(db);
    if (!t.begun()) return false;
    if (!exec(db, kFieldsTableSql) || !exec(db, recordsTableSql(fields.size()).c_str()) ||
        !exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str()) ||
        !addOwnedTables(db, owned, 0)) {
        return false;
    }
    Stmt insert = prepare(db, "INSERT INTO tarrik_fields(position, name, type, width) "
                              "VALUES(?1, ?2, ?3, ?4)");
    if (!insert) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sqlite3_stmt* s = insert.get();
        StmtUse use(s);
        if (sqlite3_bind_int64(s, 1, static_cast<long long>(i) + 1) != SQLITE_OK ||
            sqlite3_bind_text64(s, 2, fields[i].name.data(), fields[i].name.size(), SQLITE_STATIC,
                                SQLITE_UTF8) != SQLITE_OK ||
            sqlite3_bind_int(s, 3, fields[i].type == FieldType::Text ? kTypeText : kTypeBytes) !=
                SQLITE_OK ||
            sqlite3_bind_int(s, 4, fields[i].width) != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE) {
            return false;
        }
    }
    return t.commit();
}

// The marks in the header, our tables, and pages that SQLite itself can
// read whole, in that order: the cheap checks turn away other files before
// the quick check reads them all. `format` is the file's format number;
// `lacksTables` tells that an owned table is missing and may be made.
OpenResult checkFile(sqlite3* db, const std::vector<FieldDef>& expectedFields, const std::vector<OwnedTable>& owned,
                     bool checkPages, std::vector<FieldDef>& fields, int& format, bool& lacksTables) {
    OpenResult r = checkOneRow(db, "PRAGMA application_id",
                               [](sqlite3_stmt* s) { return sqlite3_column_int(s, 0) == kApplicationId; });
    if (r == OpenResult::Opened) {
        r = checkOneRow(db, "PRAGMA user_version", [&format](sqlite3_stmt* s) {
            format = sqlite3_column_int(s, 0);
            return format >= 1;
        });
    }
    if (r != OpenResult::Opened) return r;
    const bool newer = format > RecordTable::formatOf(owned);
    lacksTables = false;
    r = checkOwnTable(db, "tarrik_fields", kFieldsTableSql);
    if (r == OpenResult::Opened) r = readFieldDefs(db, fields);
    if (r == OpenResult::Opened && !expectedFields.empty() && fields != expectedFields) r = OpenResult::NotOurs;
    if (r == OpenResult::Opened) r = checkOwnTable(db, "tarrik_records", recordsTableSql(fields.size()));
    for (std::size_t i = 0; i < owned.size() && r == OpenResult::Opened; ++i) {
        r = checkTable(db, owned[i].name, owned[i].createSql);
        if (r == OpenResult::Missing) {
            lacksTables = true;
            r = newer ? OpenResult::NotOurs : OpenResult::Opened;
        }
    }
    if (r == OpenResult::Opened && checkPages)
        r = checkOneRow(db, "PRAGMA quick_check(1)", [](sqlite3_stmt* s) { return columnText(s, 0) == "ok"; });
    // A newer version may have changed what this one knows; writing over
    // it could undo that version's work, so its file is left as it is.
    return r == OpenResult::NotOurs && newer ? OpenResult::Newer : r;
}

// Brings the file up to the format of `owned` in one transaction.
// SQLITE_OK, or the code of what failed.
int upgrade(sqlite3* db, const std::vector<OwnedTable>& owned) {
    Transaction t(db);
    if (!t.begun()) return sqlite3_extended_errcode(db);
    // Another copy of the game may have upgraded it since it was looked at.
    int format = 0;
    if (checkOneRow(db, "PRAGMA user_version", [&format](sqlite3_stmt* s) {
            format = sqlite3_column_int(s, 0);
            return true;
        }) != OpenResult::Opened ||
        !addOwnedTables(db, owned, format) || !t.commit())
        return sqlite3_extended_errcode(db);
    return SQLITE_OK;
}

}  // namespace

RecordTable::~RecordTable() { closeTable(); }

void RecordTable::releaseMemory() {
    if (db_) sqlite3_db_release_memory(db_);
}

bool RecordTable::fileExists(const std::string& path) {
    struct stat st;
    if (path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    return ::stat(path.c_str(), &st) == 0;
}

bool RecordTable::createTable(const std::string& name, const std::vector<FieldDef>& fields,
                              const std::vector<OwnedTable>& owned) {
    if (!validTableName(name) || !validFields(fields) || !validOwnedTables(owned)) return false;
    const std::string path = fileNameOf(name);
    struct stat st;
    const bool emptyFileThere = ::stat(path.c_str(), &st) == 0;
    if (emptyFileThere && st.st_size != 0) return false;
    if (!emptyFileThere && errno != ENOENT) return false;

    std::string temp;
    const int fd = createTemporaryBeside(path, temp);
    if (fd < 0) return false;
    ::close(fd);
    bool ok = false;
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(sqlitePathOf(temp).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Db db(raw);
        // No journal: until the rename below the file is nobody's, and any
        // failure throws it away whole. (Set before the hardening, whose
        // defensive mode refuses to turn the journal off.)
        if (rc == SQLITE_OK) {
            ok = exec(db.get(), "PRAGMA journal_mode = OFF");
            hardenConnection(db.get());
            ok = ok && writeSchema(db.get(), fields, owned);
        }
        ok = sqlite3_close(db.release()) == SQLITE_OK && ok;
    }
    if (ok) {
        const int tempFd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = tempFd >= 0 && ::fsync(tempFd) == 0;
        if (tempFd >= 0) ::close(tempFd);
    }
    if (ok) {
        // Journal files of a file that is missing or empty belong to no
        // table; left there, SQLite would play them back into the new one.
        for (const char* suffix : kCompanionSuffixes)
            if (fileExists(path + suffix) && moveAside(path + suffix).empty()) ok = false;
    }
    if (ok) {
        // An empty file is replaced; a file that has meanwhile got content,
        // or appeared, never is.
        ok = emptyFileThere ? ::stat(path.c_str(), &st) == 0 && st.st_size == 0 &&
                                  ::rename(temp.c_str(), path.c_str()) == 0
                            : renameNoReplace(temp, path);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

std::string RecordTable::setFileAside(const std::string& name) {
    if (!validTableName(name)) return {};
    const std::string path = fileNameOf(name);
    const std::string moved = moveAside(path);
    if (moved.empty()) return {};
    // Journals keep their names beside the moved file, so SQLite can still
    // pair them with it, and can never pair them with a new file here.
    for (const char* suffix : kCompanionSuffixes)
        if (fileExists(path + suffix)) ::rename((path + suffix).c_str(), (moved + suffix).c_str());
    syncDirectoryOf(path);
    return moved;
}

OpenResult RecordTable::open(const std::string& name, const std::vector<FieldDef>& expectedFields,
                             const std::vector<OwnedTable>& owned, bool checkPages) {
    if (!validTableName(name) || !validOwnedTables(owned)) return OpenResult::Missing;
    const std::string path = fileNameOf(name);
    if (!fileExists(path)) return errno == ENOENT ? OpenResult::Missing : OpenResult::Unreadable;

    // No CREATE flag: a file that vanished fails here instead of being made.
    // Until every check has passed only reads are done, so a file that is
    // not ours is left exactly as it was.
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(sqlitePathOf(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) return db ? failureOf(db.get()) : OpenResult::Unreadable;
    hardenConnection(db.get());

    std::vector<FieldDef> fields;
    int format = 0;
    bool lacksTables = false;
    OpenResult r = checkFile(db.get(), expectedFields, owned, checkPages, fields, format, lacksTables);
    if (r == OpenResult::Opened && (format < formatOf(owned) || lacksTables)) {
        rc = upgrade(db.get(), owned);
        // A store that may only be read is used as it is, without the
        // tables it lacks: nothing could be written to them anyway.
        if (rc == SQLITE_OK) {
            r = checkFile(db.get(), expectedFields, owned, false, fields, format, lacksTables);
        } else if ((rc & 0xFF) != SQLITE_READONLY) {
            r = failureOf(db.get());
        }
    }
    if (r != OpenResult::Opened) return r;

    // Preparing checks that every column the definitions promise exists.
    std::vector<Stmt> reads;
    std::vector<Stmt> writes;
    std::string insertColumns;
    std::string insertValues;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string col = columnName(i);
        reads.push_back(prepare(db.get(), "SELECT " + col + " FROM tarrik_records WHERE id = ?1"));
        writes.push_back(
            prepare(db.get(), "UPDATE tarrik_records SET " + col + " = ?1 WHERE id = ?2"));
        if (!reads.back() || !writes.back()) return failureOf(db.get());
        insertColumns += (i ? ", " : "") + col;
        insertValues += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    Stmt insert = prepare(db.get(), "INSERT INTO tarrik_records(" + insertColumns + ") VALUES(" +
                                        insertValues + ")");
    Stmt mark = prepare(db.get(), "UPDATE tarrik_records SET deleted = 1 WHERE id = ?1");
    Stmt marked = prepare(db.get(), "SELECT id FROM tarrik_records WHERE deleted <> 0 ORDER BY id");
    Stmt purge = prepare(db.get(), "DELETE FROM tarrik_records WHERE deleted <> 0");
    // Record numbers count rows from id 1; id 0 stands for "no record", so a
    // row another program stored at 0 or below is left where it is, unread.
    Stmt firstIds = prepare(db.get(), "SELECT id FROM tarrik_records WHERE id > 0 ORDER BY id LIMIT ?1");
    Stmt nextIds = prepare(db.get(), "SELECT id FROM tarrik_records WHERE id > ?1 ORDER BY id LIMIT ?2");
    Stmt dataVersion = prepare(db.get(), "PRAGMA data_version");
    if (!insert || !mark || !marked || !purge || !firstIds || !nextIds || !dataVersion) return failureOf(db.get());
    if (sqlite3_step(dataVersion.get()) != SQLITE_ROW) return failureOf(db.get());
    const long long version = sqlite3_column_int64(dataVersion.get(), 0);
    sqlite3_reset(dataVersion.get());

    // Everything checked: only now give up a table that was open before.
    closeTable();
    for (Stmt& s : reads) readStmts_.push_back(s.release());
    for (Stmt& s : writes) writeStmts_.push_back(s.release());
    insertStmt_ = insert.release();
    markStmt_ = mark.release();
    markedStmt_ = marked.release();
    purgeStmt_ = purge.release();
    firstIdsStmt_ = firstIds.release();
    nextIdsStmt_ = nextIds.release();
    dataVersionStmt_ = dataVersion.release();
    db_ = db.release();
    fields_ = std::move(fields);
    fileFormat_ = format;
    dataVersion_ = version;
    return OpenResult::Opened;
}

void RecordTable::closeHandle() {
    for (sqlite3_stmt* s : readStmts_) sqlite3_finalize(s);
    for (sqlite3_stmt* s : writeStmts_) sqlite3_finalize(s);
    readStmts_.clear();
    writeStmts_.clear();
    for (sqlite3_stmt** s : {&insertStmt_, &markStmt_, &markedStmt_, &purgeStmt_, &firstIdsStmt_, &nextIdsStmt_,
                             &dataVersionStmt_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    for (const auto& [sql, stmt] : sqlStmts_) sqlite3_finalize(stmt);
    sqlStmts_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void RecordTable::closeTable() {
    closeHandle();
    fields_.clear();
    fileFormat_ = 0;
    currentId_ = 0;
    forgetOrder();
}

void RecordTable::forgetOrder() const {
    rowIds_.clear();
    allIdsRead_ = false;
    ++recordsStamp_;
}

unsigned long long RecordTable::recordsStamp() const {
    syncWithFile();
    return recordsStamp_;
}

// SQLite counts, per connection, the commits that other connections made:
// a count that moved means the order read so far may be out of date.
void RecordTable::syncWithFile() const {
    if (!db_) return;
    StmtUse use(dataVersionStmt_);
    if (sqlite3_step(dataVersionStmt_) != SQLITE_ROW) return;
    const long long version = sqlite3_column_int64(dataVersionStmt_, 0);
    if (version != dataVersion_) forgetOrder();
    dataVersion_ = version;
}

// Reads in steps that double, so that going to the first few records of a
// large store reads a few ids, and a whole scan reads them in a few queries.
bool RecordTable::readIdsUpTo(std::size_t n) const {
    constexpr std::size_t kFirstStep = 16;
    const std::size_t limit = std::min<std::size_t>(n, INT_MAX);
    while (rowIds_.size() < limit && !allIdsRead_ && db_) {
        const std::size_t step = std::max(kFirstStep, rowIds_.size());
        sqlite3_stmt* s = rowIds_.empty() ? firstIdsStmt_ : nextIdsStmt_;
        StmtUse use(s);
        if (!rowIds_.empty() && sqlite3_bind_int64(s, 1, rowIds_.back()) != SQLITE_OK) return false;
        if (sqlite3_bind_int64(s, rowIds_.empty() ? 1 : 2, static_cast<long long>(step)) != SQLITE_OK) return false;
        std::size_t got = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            rowIds_.push_back(sqlite3_column_int64(s, 0));
            ++got;
        }
        if (rc != SQLITE_DONE) return false;
        if (got < step) allIdsRead_ = true;
    }
    return rowIds_.size() >= n;
}

int RecordTable::recordCount() const {
    syncWithFile();
    readIdsUpTo(SIZE_MAX);
    return static_cast<int>(rowIds_.size());
}

int RecordTable::currentRecordNumber() const {
    if (currentId_ == 0) return 0;
    while (rowIds_.empty() || rowIds_.back() < currentId_) {
        if (!readIdsUpTo(rowIds_.size() + 1)) return 0;
    }
    const auto it = std::lower_bound(rowIds_.begin(), rowIds_.end(), currentId_);
    return *it == currentId_ ? static_cast<int>(it - rowIds_.begin()) + 1 : 0;
}

bool RecordTable::gotoRecord(int n) {
    syncWithFile();
    if (!db_ || n < 1 || !readIdsUpTo(static_cast<std::size_t>(n))) {
        currentId_ = 0;
        return false;
    }
    currentId_ = rowIds_[static_cast<std::size_t>(n) - 1];
    return true;
}

bool RecordTable::findNext(const Condition& condition) {
    if (!db_ || !condition) {
        currentId_ = 0;
        return false;
    }
    const ReadScope reading(*this);
    syncWithFile();
    const int from = currentRecordNumber();
    // The scan keeps its own position: a condition may move the cursor, or
    // even change the table, without throwing the scan off.
    for (int n = from; n >= 1 && readIdsUpTo(static_cast<std::size_t>(n)); ++n) {
        currentId_ = rowIds_[static_cast<std::size_t>(n) - 1];
        if (condition(*this)) {
            currentId_ = readIdsUpTo(static_cast<std::size_t>(n)) ? rowIds_[static_cast<std::size_t>(n) - 1] : 0;
            return currentId_ != 0;
        }
    }
    currentId_ = 0;
    return false;
}

// Without it every field read of a scan is a transaction of its own, which
// locks and unlocks the file each time: a scan of a few hundred records then
// takes some 20 ms instead of well under one. Inside an outer transaction it
// does nothing.
RecordTable::ReadScope::ReadScope(RecordTable& table)
    : db_(table.db_), begun_(db_ && sqlite3_get_autocommit(db_) && exec(db_, "BEGIN")) {}

RecordTable::ReadScope::~ReadScope() {
    if (begun_ && !sqlite3_get_autocommit(db_) && !exec(db_, "COMMIT")) exec(db_, "ROLLBACK");
}

bool RecordTable::skipRecord() {
    const int n = currentRecordNumber();
    if (n == 0 || n == INT_MAX) {
        currentId_ = 0;
        return false;
    }
    return gotoRecord(n + 1);
}

int RecordTable::fieldIndex(const std::string& field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == field) return static_cast<int>(i);
    }
    return -1;
}

template <class Out>
Out RecordTable::readValue(const std::string& field) const {
    Out out;
    const int k = fieldIndex(field);
    if (!db_ || k < 0 || currentId_ == 0) return out;
    sqlite3_stmt* s = readStmts_[static_cast<std::size_t>(k)];
    StmtUse use(s);
    if (sqlite3_bind_int64(s, 1, currentId_) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) return out;
    // NULL (a value written by another program) reads as empty, like a
    // field never written.
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
    const int size = sqlite3_column_bytes(s, 0);
    if (data != nullptr && size > 0) out.assign(data, data + size);
    return out;
}

std::vector<Bytes> RecordTable::valuesWhere(const std::string& field, const std::string& keyField,
                                           const Bytes& key) const {
    std::vector<Bytes> values;
    const int k = fieldIndex(field);
    const int keyIndex = fieldIndex(keyField);
    if (!db_ || k < 0 || keyIndex < 0) return values;
    // Compared as bytes, as readText compares: a value another program
    // stored as text matches too.
    Stmt s = prepare(db_, "SELECT " + columnName(static_cast<std::size_t>(k)) + " FROM tarrik_records WHERE id > 0 AND CAST(" +
                              columnName(static_cast<std::size_t>(keyIndex)) + " AS BLOB) = ?1 ORDER BY id");
    if (!s || bindBytes(s.get(), 1, key.data(), key.size()) != SQLITE_OK) return values;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 0));
        values.emplace_back(data, data + sqlite3_column_bytes(s.get(), 0));
    }
    return values;
}

GbkText RecordTable::readText(const std::string& field) const { return readValue<GbkText>(field); }

Bytes RecordTable::readBytes(const std::string& field) const { return readValue<Bytes>(field); }

bool RecordTable::writeValue(const std::string& field, const void* data, std::size_t size) {
    const int k = fieldIndex(field);
    if (!db_ || k < 0 || currentId_ == 0) return false;
    sqlite3_stmt* s = writeStmts_[static_cast<std::size_t>(k)];
    StmtUse use(s);
    ++recordsStamp_;
    return bindBytes(s, 1, data, size) == SQLITE_OK && sqlite3_bind_int64(s, 2, currentId_) == SQLITE_OK &&
           sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool RecordTable::writeField(const std::string& field, const Bytes& value) {
    return writeValue(field, value.data(), value.size());
}

bool RecordTable::writeField(const std::string& field, const GbkText& value) {
    return writeValue(field, value.data(), value.size());
}

bool RecordTable::writeFields(const std::vector<std::pair<std::string, Bytes>>& values) {
    if (!db_ || currentId_ == 0) return false;
    Transaction t(db_);
    if (!t.begun()) return false;
    for (const auto& [field, value] : values)
        if (!writeValue(field, value.data(), value.size())) return false;
    return t.commit();
}

bool RecordTable::inTransaction(const std::function<bool()>& work) {
    if (!db_ || !work) return false;
    const long long current = currentId_;
    Transaction t(db_);
    if (!t.begun()) return false;
    syncWithFile();
    if (work() && t.commit()) return true;
    // What the work added is gone again; the order is read afresh.
    forgetOrder();
    currentId_ = current;
    return false;
}

bool RecordTable::runSql(const std::string& sql, const std::vector<SqlValue>& values,
                         const std::function<void(const SqlRow&)>& row) {
    if (!db_) return false;
    sqlite3_stmt*& s = sqlStmts_[sql];
    if (!s && sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        sqlStmts_.erase(sql);
        return false;
    }
    StmtUse use(s);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc;
        if (const auto* n = std::get_if<long long>(&values[i]))
            rc = sqlite3_bind_int64(s, index, *n);
        else if (const auto* text = std::get_if<std::string>(&values[i]))
            rc = sqlite3_bind_text64(s, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            rc = bindBytes(s, index, std::get<Bytes>(values[i]).data(), std::get<Bytes>(values[i]).size());
        if (rc != SQLITE_OK) return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!row) continue;
        SqlRow out;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (sqlite3_column_type(s, c) == SQLITE_INTEGER) {
                out.emplace_back(static_cast<long long>(sqlite3_column_int64(s, c)));
            } else {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(s, c));
                out.emplace_back(data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(s, c)))
                                      : std::string());
            }
        }
        row(out);
    }
    return rc == SQLITE_DONE;
}

bool RecordTable::appendRecord(const std::vector<Bytes>& values) {
    if (!db_ || values.size() > fields_.size()) return false;
    sqlite3_stmt* s = insertStmt_;
    StmtUse use(s);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const int rc = i < values.size() ? bindBytes(s, static_cast<int>(i) + 1, values[i].data(),
                                                     values[i].size())
                                         : bindBytes(s, static_cast<int>(i) + 1, nullptr, 0);
        if (rc != SQLITE_OK) return false;
    }
    ++recordsStamp_;
    if (sqlite3_step(s) != SQLITE_DONE) return false;
    const long long id = sqlite3_last_insert_rowid(db_);
    // A new id is above every other, unless the largest id there is was
    // taken; then SQLite picks a free one anywhere.
    if (allIdsRead_ && (rowIds_.empty() || rowIds_.back() < id)) {
        rowIds_.push_back(id);
    } else {
        forgetOrder();
    }
    currentId_ = id;
    return true;
}

std::size_t RecordTable::appendRecords(const std::vector<std::vector<Bytes>>& records) {
    if (!db_ || records.empty()) return 0;
    const long long current = currentId_;
    Transaction t(db_);
    if (!t.begun()) return 0;
    syncWithFile();
    std::size_t added = 0;
    // Each insert is one statement, so a refused one leaves nothing of itself behind.
    while (added < records.size() && appendRecord(records[added])) ++added;
    if (added == 0 || !t.commit()) {
        forgetOrder();
        currentId_ = current;
        return 0;
    }
    return added;
}

bool RecordTable::deleteWhere(const Condition& condition) {
    if (!db_ || !condition) return false;
    struct RestoreCurrent {
        RecordTable& table;
        long long saved;
        ~RestoreCurrent() { table.currentId_ = saved; }
    } restore{*this, currentId_};

    Transaction t(db_);
    if (!t.begun()) return false;
    syncWithFile();
    ++recordsStamp_;
    for (int n = 1; readIdsUpTo(static_cast<std::size_t>(n)); ++n) {
        const long long id = rowIds_[static_cast<std::size_t>(n) - 1];
        currentId_ = id;
        if (!condition(*this)) continue;
        StmtUse use(markStmt_);
        if (sqlite3_bind_int64(markStmt_, 1, id) != SQLITE_OK || sqlite3_step(markStmt_) != SQLITE_DONE) return false;
    }
    return t.commit();
}

bool RecordTable::purgeDeleted() {
    if (!db_) return false;
    std::vector<long long> removed;
    {
        Transaction t(db_);
        if (!t.begun()) return false;
        syncWithFile();
        int rc;
        {
            StmtUse use(markedStmt_);
            while ((rc = sqlite3_step(markedStmt_)) == SQLITE_ROW) {
                removed.push_back(sqlite3_column_int64(markedStmt_, 0));
            }
        }
        if (rc != SQLITE_DONE) return false;
        StmtUse use(purgeStmt_);
        if (sqlite3_step(purgeStmt_) != SQLITE_DONE || !t.commit()) return false;
    }
    ++recordsStamp_;
    auto isRemoved = [&removed](long long id) { return std::binary_search(removed.begin(), removed.end(), id); };
    rowIds_.erase(std::remove_if(rowIds_.begin(), rowIds_.end(), isRemoved), rowIds_.end());
    if (isRemoved(currentId_)) currentId_ = 0;
    return true;
}

}  // namespace tarrik

/*
 * Keeps schemes and levels in one record table, plus three SQL tables beside it: the origins of
 * imported levels, saved positions, and levels larger than the board. Each record lookup starts
 * again from record 1 with a condition built here, because the cursor is shared. Taken level
 * numbers come from the exact decimal names of level records and from rows of the large-levels
 * table, and the set of record numbers is cached until the table's records stamp changes. Level
 * imports, collection deletes and editor deletes run in one transaction that also clears a
 * number's origin and saved positions, and rows read back from the SQL tables are dropped unless
 * they match what this code writes.
 */
#include "schemes/SchemeStore.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <unordered_set>
#include <utility>

#include "assets/BuiltInAssets.h"
#include "levels/LevelMap.h"
#include "platform/Files.h"

namespace tarrik {

namespace {

// Width of the kind text field in schemeTableFields.
constexpr int KIND_WIDTH = 8;
// Width of the name text field in schemeTableFields.
constexpr int NAME_WIDTH = 128;

// Copies the characters byte for byte, so GBK text and level names are stored unchanged.
Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Compares the stored kind bytes with `kind` exactly, with no trimming or case folding.
bool kindIs(const RecordTable& t, std::string_view kind) { return t.readText(FIELD_KIND) == kind; }

// The level a stored name is exactly the number of ("7", not "007"); 0 for any other name.
int levelNamed(std::string_view name) {
    // A name from_chars cannot parse leaves this at 0, and a failed parse also fails the
    // end-pointer test below.
    int level = 0;
    const char* end = name.data() + name.size();
    // The whole text must parse and print back the same. For example, "007" parses to 7 but prints
    // as "7", so it gives 0, and "7x" stops before the end, so it also gives 0.
    return std::from_chars(name.data(), end, level).ptr == end && name == std::to_string(level) ? level : 0;
}

}  // namespace

// Each scheme kind maps to the function that builds its built-in set. Levels and unknown kinds get
// nullptr, which ensureDefaultScheme treats as having nothing to copy.
BuiltInSet builtInSetOf(std::string_view kind) {
    if (kind == KIND_SCENE_SCHEME) return builtInScenePictures;
    if (kind == KIND_MAN_SCHEME) return builtInManPictures;
    if (kind == KIND_MUSIC_SCHEME) return builtInSounds;
    return nullptr;
}

// Builds the payload field names used by both schemeTableFields and the readers and writers below,
// so each field is named the same way everywhere.
std::string payloadField(int n) { return "数据" + std::to_string(n); }

std::vector<FieldDef> schemeTableFields() {
    // Kind and name come first, so payload field n is the (n+2)th field of a record.
    std::vector<FieldDef> fields{{FIELD_KIND, FieldType::Text, KIND_WIDTH},
                                 {FIELD_NAME, FieldType::Text, NAME_WIDTH}};
    // Payload fields are raw bytes with width 0, one for each of the PAYLOAD_FIELD_COUNT slots.
    for (int n = 1; n <= PAYLOAD_FIELD_COUNT; ++n) fields.push_back({payloadField(n), FieldType::Bytes, 0});
    return fields;
}

const std::vector<OwnedTable>& storeOwnedTables() {
    // Built once and then shared. openExisting and createTable both receive this list, so a store
    // is created and checked against the same definitions.
    static const std::vector<OwnedTable> tables{
        {"tarrik_level_origins", "CREATE TABLE tarrik_level_origins(level INTEGER PRIMARY KEY, collection TEXT NOT NULL,"
                        " title TEXT NOT NULL, author TEXT NOT NULL)"},
        {"tarrik_saved_positions", "CREATE TABLE tarrik_saved_positions(id INTEGER PRIMARY KEY, level INTEGER NOT NULL,"
                        " saved_at INTEGER NOT NULL, moves TEXT NOT NULL, made_by TEXT NOT NULL,"
                        " steps INTEGER NOT NULL, pushes INTEGER NOT NULL, board BLOB NOT NULL)"},
        {"tarrik_large_levels", "CREATE TABLE tarrik_large_levels(level INTEGER PRIMARY KEY, row_count INTEGER NOT NULL,"
                        " col_count INTEGER NOT NULL, squares TEXT NOT NULL)"},
    };
    // Returns a reference to the function-local static, which stays valid for the life of the
    // program.
    return tables;
}

// Lambda stored in a Condition, run with the cursor on each candidate record.
RecordTable::Condition isKindAndName(std::string_view kind, std::string_view name) {
    // Captures owned GbkText copies rather than the views, because callers pass temporaries that
    // end before the condition runs.
    return [kind = GbkText(kind), name = GbkText(name)](RecordTable& t) {
        // The && means the name is read only for records whose kind already matched.
        return kindIs(t, kind) && t.readText(FIELD_NAME) == name;
    };
}

// The default scheme of a kind is just the record of that kind under the default name.
RecordTable::Condition isDefaultOfKind(std::string_view kind) { return isKindAndName(kind, DEFAULT_SCHEME_NAME); }

RecordTable::Condition isKind(std::string_view kind) {
    return [kind = GbkText(kind)](RecordTable& t) { return kindIs(t, kind); };
}

// Matches by position, not content, so the number is valid only until the next purge renumbers
// records.
RecordTable::Condition isRecordNumber(int recordNumber) {
    return [recordNumber](RecordTable& t) { return t.currentRecordNumber() == recordNumber; };
}

// Uses the decimal text without leading zeros, so it matches only the names levelNamed accepts.
RecordTable::Condition isLevel(int level) { return isKindAndName(KIND_LEVEL, std::to_string(level)); }

RecordTable::Condition isAnyLevel() { return isKind(KIND_LEVEL); }

// Matches the stored name exactly as the editor list shows it, so names that are not numbers can
// also be found.
RecordTable::Condition isEditorLevel(std::string_view itemText) { return isKindAndName(KIND_LEVEL, itemText); }

OpenResult SchemeStore::openExisting(bool checkPages) {
    // Builds the field list anew each call, but its content never changes.
    return table_.open(tableName_, schemeTableFields(), storeOwnedTables(), checkPages);
}

bool SchemeStore::openSchemeStore(const std::string& folder, bool checkPages) {
    // Looked for in that one folder: a store in any other directory is not
    // seen and a new one is made here. A table name with a folder in front
    // names the file in that folder.
    tableName_ = folder.empty() ? SCHEME_TABLE_NAME : folder + "/" + SCHEME_TABLE_NAME;
    // Cleared up front so that an early return never reports a set-aside or a newer version from
    // an earlier call.
    setAsidePath_.clear();
    leftForNewerVersion_ = false;
    const std::string path = RecordTable::fileNameOf(tableName_);
    // Each result either ends the call or falls through to creating a fresh store at `path`.
    switch (openExisting(checkPages)) {
        case OpenResult::Opened: return true;
        // A file that cannot be read is left in place, and no new store is made over it.
        case OpenResult::Unreadable: return false;
        case OpenResult::Newer:
            leftForNewerVersion_ = true;
            return false;
        // Nothing is there, so a store is created directly.
        case OpenResult::Missing: break;
        case OpenResult::NotOurs:
            // An empty file is no store at all (a creation that was cut
            // short, by an older version of the game, ends so): it is
            // simply replaced.
            if (!isEmptyFile(path)) {
                // An empty returned path means the move failed. In that case nothing is created
                // over the file.
                setAsidePath_ = RecordTable::setFileAside(tableName_);
                if (setAsidePath_.empty()) return false;
            }
            break;
    }
    // Creation alone is not enough: the new file must then open as one of ours, with page checks
    // on by default.
    return table_.createTable(tableName_, schemeTableFields(), storeOwnedTables()) &&
           openExisting() == OpenResult::Opened;
}

std::string SchemeStore::filePath() const {
    // The relative file name is made absolute so that messages show where the file actually is.
    return absolutePath(RecordTable::fileNameOf(tableName_));
}

// The built-in set is copied only when the default is missing, not on
// every start.
void SchemeStore::ensureDefaultScheme(std::string_view kind) {
    const BuiltInSet builtInSet = builtInSetOf(kind);
    // Levels and unknown kinds have no built-in set, so nothing is added for them.
    if (!builtInSet) return;
    // The search starts from record 1 because another window may have left the cursor past the
    // default.
    table_.gotoRecord(1);
    if (table_.findNext(isDefaultOfKind(kind))) return;
    // Builds the built-in set only here, after the search has shown that no default exists.
    addScheme(kind, DEFAULT_SCHEME_NAME, builtInSet());
}

bool SchemeStore::findScheme(std::string_view kind, std::string_view name) {
    // Starting at record 1 makes the search return the lowest-numbered match.
    table_.gotoRecord(1);
    return table_.findNext(isKindAndName(kind, name));
}

RecordListing SchemeStore::listWhere(const RecordTable::Condition& condition) {
    RecordListing listing;
    // Holds a read scope for the whole scan, so every findNext and read runs inside it.
    const RecordTable::ReadScope reading(table_);
    table_.gotoRecord(1);
    // The loop makes at most one step per record. Each successful step consumes a match, so this
    // bounds the number of iterations.
    const int count = table_.recordCount();
    for (int step = 0; step < count; ++step) {
        // After a failed find no record is current, so the remaining steps
        // find nothing either: the scan runs out without yielding more.
        if (table_.findNext(condition)) {
            // Records the name and number while the cursor is still on the match, before
            // skipRecord moves it.
            listing.items.push_back({table_.readText(FIELD_NAME), table_.currentRecordNumber()});
            // Skipping past the last record fails, which ends the scan before selectFirst is set
            // on this step.
            if (!table_.skipRecord()) break;
        }
        // Set after any step that leaves at least one item and does not break. For example, with
        // two matches where the second is not the last record, this is set on the first step.
        if (!listing.items.empty()) listing.selectFirst = true;
    }
    return listing;
}

RecordListing SchemeStore::listRecords(std::string_view kind) { return listWhere(isKind(kind)); }

RecordListing SchemeStore::listLevelRecords() { return listWhere(isAnyLevel()); }

bool SchemeStore::addScheme(std::string_view kind, std::string_view name, const std::vector<Bytes>& payload) {
    // Oversized payloads are rejected before anything is written.
    if (payload.size() > static_cast<std::size_t>(PAYLOAD_FIELD_COUNT)) return false;
    // Field order follows schemeTableFields: kind, name, then the payload fields in order.
    std::vector<Bytes> values{toBytes(kind), toBytes(name)};
    values.insert(values.end(), payload.begin(), payload.end());
    return table_.appendRecord(values);
}

bool SchemeStore::rewriteScheme(int recordNumber, std::string_view kind, std::string_view name,
                                const std::vector<Bytes>& payload) {
    if (payload.size() > static_cast<std::size_t>(PAYLOAD_FIELD_COUNT)) return false;
    // Checks that the target is of the same kind, so a level or another scheme kind is never
    // overwritten.
    if (!table_.gotoRecord(recordNumber) || !kindIs(table_, kind)) return false;
    // One transaction: a crash never leaves a scheme half old, half new.
    std::vector<std::pair<std::string, Bytes>> fields = {{FIELD_KIND, toBytes(kind)}, {FIELD_NAME, toBytes(name)}};
    // Only payload fields up to payload.size() are written. For example, a payload of 3 rewrites
    // fields 1 to 3 and leaves fields 4 to 8 as they were.
    for (std::size_t i = 0; i < payload.size(); ++i)
        fields.emplace_back(payloadField(static_cast<int>(i) + 1), payload[i]);
    return table_.writeFields(fields);
}

bool SchemeStore::deleteRecordNumber(int recordNumber) {
    // Purges right away, so the marked record is gone and the numbers after it shift down.
    return table_.deleteWhere(isRecordNumber(recordNumber)) && table_.purgeDeleted();
}

bool SchemeStore::findLevelRecord(int level) {
    // Starts from record 1 so the level is found no matter where the cursor is.
    table_.gotoRecord(1);
    return table_.findNext(isLevel(level));
}

bool SchemeStore::addLevelRecord(int level, const Bytes& levelMap) {
    // Writes the name as the number's decimal text, the same form isLevel and levelNamed expect.
    return table_.appendRecord({toBytes(KIND_LEVEL), toBytes(std::to_string(level)), levelMap});
}

const std::set<int>& SchemeStore::recordLevelNumbers() {
    // An import numbers a batch at a time; reading every name again for
    // each batch would read the whole store each time.
    if (takenStamp_ != table_.recordsStamp()) {
        takenLevels_.clear();
        // Reads only the names of level records. Names that levelNamed maps to 0 are not counted
        // as taken.
        for (const Bytes& name : table_.valuesWhere(FIELD_NAME, FIELD_KIND, toBytes(KIND_LEVEL)))
            if (const int level = levelNamed(std::string(name.begin(), name.end())); level != 0) takenLevels_.insert(level);
        // Stores the stamp after the rebuild, so the next call reuses the set until the records
        // change.
        takenStamp_ = table_.recordsStamp();
    }
    return takenLevels_;
}

std::vector<int> SchemeStore::freeLevelNumbers(int first, std::size_t count) {
    const std::set<int>& records = recordLevelNumbers();
    std::set<int> large;  // a few, next to the records' many
    // Large levels are kept in their own table, so their numbers are collected here rather than
    // from the record names.
    table_.runSql("SELECT level FROM tarrik_large_levels WHERE level >= ?1", {static_cast<long long>(first)},
                  [&large](const SqlRow& row) {
                      // Non-integer values and values above INT_MAX are skipped. Any other row
                      // counts as taken whether or not it is readable.
                      if (const auto* level = std::get_if<long long>(&row[0]); level && *level <= INT_MAX)
                          large.insert(static_cast<int>(*level));
                  });
    // Each set is walked once, from `first` up.
    const auto takenIn = [](const std::set<int>& taken, std::set<int>::const_iterator& next, int n) {
        while (next != taken.end() && *next < n) ++next;
        // `next` moves forward only, so both walks together take linear time over the range
        // scanned.
        return next != taken.end() && *next == n;
    };
    // Both walks start at the first taken number that is at least `first`.
    auto nextRecord = records.lower_bound(first), nextLarge = large.lower_bound(first);
    std::vector<int> numbers;
    // Stops at INT_MAX, so fewer than `count` numbers may come back. For example, with first 5,
    // records {5,7} and large {6}, a count of 2 gives {8,9}.
    for (int n = first; numbers.size() < count && n < INT_MAX; ++n)
        if (!takenIn(records, nextRecord, n) && !takenIn(large, nextLarge, n)) numbers.push_back(n);
    return numbers;
}

namespace {

// The squares as the table keeps them: the level as writeLevelText writes it.
std::string squaresOf(const TextLevel& level) { return writeLevelText(level); }

// A row of the large levels' table (level, rows, columns, squares) as
// addLevel writes it, or nothing: another program, a hand edit or a
// damaged page can leave any value in any column.
std::optional<TextLevel> largeLevelOfRow(const SqlRow& row) {
    // The first four columns in the select order: level, row_count, col_count, squares. Any other
    // type makes the pointer null.
    const auto* level = std::get_if<long long>(&row[0]);
    const auto* rows = std::get_if<long long>(&row[1]);
    const auto* cols = std::get_if<long long>(&row[2]);
    const auto* squares = std::get_if<std::string>(&row[3]);
    // Rejects a row whose level number does not fit an int or whose size falls outside the allowed
    // bounds, before the squares are parsed.
    if (!level || !rows || !cols || !squares || *level < 1 || *level > INT_MAX || *rows < 1 ||
        *rows > MAX_LEVEL_ROWS || *cols < 1 || *cols > MAX_LEVEL_COLS)
        return std::nullopt;
    LevelFile file = readLevelText(*squares);
    // The squares must parse with no error, to exactly one level.
    if (!file.error.empty() || file.levels.size() != 1) return std::nullopt;
    TextLevel& read = file.levels.front();
    // The parsed size must match the stored size, writing the level again must give back the same
    // text, and the level must pass the large-level checks.
    if (read.height != *rows || read.width != *cols || squaresOf(read) != *squares || !largeLevelProblem(read).empty())
        return std::nullopt;
    // Title and first line come from parsing the text, not from the row, so they are cleared
    // before the level is returned.
    read.title.clear();
    read.firstLine = 0;
    return std::move(read);
}

}  // namespace

bool SchemeStore::addLevel(int number, const NewLevel& level) {
    // A map is stored as a level record in the same form addLevelRecord uses.
    if (const Bytes* map = std::get_if<Bytes>(&level))
        return table_.appendRecord({toBytes(KIND_LEVEL), toBytes(std::to_string(number)), *map});
    const TextLevel& large = std::get<TextLevel>(level);
    // Builds the row once, so the check and the insert see identical values.
    const SqlRow row{static_cast<long long>(number), static_cast<long long>(large.height),
                     static_cast<long long>(large.width), squaresOf(large)};
    // Only what will be read back is written.
    return largeLevelOfRow(row) &&
           table_.runSql("INSERT INTO tarrik_large_levels(level, row_count, col_count, squares) VALUES(?1, ?2, ?3, ?4)",
                         row);
}

std::vector<int> SchemeStore::addNewLevels(int first, const std::vector<Bytes>& maps,
                                           const std::vector<LevelOrigin>& origins) {
    // Each map becomes the Bytes alternative, so both entry points share one numbering and writing
    // path.
    return addNewLevelsOfAnySize(first, std::vector<NewLevel>(maps.begin(), maps.end()), origins);
}

std::vector<int> SchemeStore::addNewLevelsOfAnySize(int first, const std::vector<NewLevel>& levels,
                                                    const std::vector<LevelOrigin>& origins) {
    // Origins, when given, must pair one to one with the levels. A mismatch adds nothing.
    if (!origins.empty() && origins.size() != levels.size()) return {};
    std::vector<int> numbers;
    const bool kept = table_.inTransaction([&] {
        // Numbers are chosen inside the transaction, so no other writer can take them before the
        // levels are written.
        numbers = freeLevelNumbers(first, levels.size());
        // freeLevelNumbers has just refreshed takenStamp_ to this value, unless the cache was
        // already current.
        const unsigned long long stamp = table_.recordsStamp();
        std::size_t added = 0;
        while (added < numbers.size() && addLevel(numbers[added], levels[added])) ++added;
        numbers.resize(added);
        // What this wrote is all that changed since the names were read.
        if (takenStamp_ == stamp) {
            for (std::size_t i = 0; i < numbers.size(); ++i)
                if (std::holds_alternative<Bytes>(levels[i])) takenLevels_.insert(numbers[i]);
            takenStamp_ = table_.recordsStamp();
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const bool written =
                forgetLevelData(numbers[i]) &&
                (origins.empty() || origins[i] == LevelOrigin{} ||
                 table_.runSql("INSERT OR REPLACE INTO tarrik_level_origins(level, collection, title, author)"
                               " VALUES(?1, ?2, ?3, ?4)",
                               {static_cast<long long>(numbers[i]), origins[i].collection, origins[i].title,
                                origins[i].author}));
            // Any failure here fails the whole transaction.
            if (!written) return false;
        }
        // A batch that added nothing also ends the transaction as failed.
        return !numbers.empty();
    });
    // If the transaction was not kept, its writes are not kept either, so no numbers are reported.
    if (!kept) numbers.clear();
    return numbers;
}

std::optional<LargeLevel> SchemeStore::findLargeLevel(int level) {
    // A number that a level record also bears belongs to that record, so the large-levels table is
    // not read.
    if (recordLevelNumbers().contains(level)) return std::nullopt;
    std::optional<TextLevel> found;
    table_.runSql("SELECT level, row_count, col_count, squares FROM tarrik_large_levels WHERE level = ?1",
                  {static_cast<long long>(level)}, [&found](const SqlRow& row) { found = largeLevelOfRow(row); });
    if (!found) return std::nullopt;
    return LargeLevel{levelRows(*found), positionOfText(*found)};
}

LargeLevelSizes SchemeStore::largeLevelSizes() {
    LargeLevelSizes sizes;
    const std::set<int>& records = recordLevelNumbers();
    // Ordered by level number. The map below is keyed by number in any case.
    table_.runSql("SELECT level, row_count, col_count, squares FROM tarrik_large_levels ORDER BY level", {},
                  [&](const SqlRow& row) {
                      const std::optional<TextLevel> level = largeLevelOfRow(row);
                      if (!level) {
                          ++sizes.unreadable;
                          return;
                      }
                      // Safe to read directly, because largeLevelOfRow has already checked that
                      // this column is an integer.
                      const int number = static_cast<int>(std::get<long long>(row[0]));
                      // Rows shadowed by a level record are skipped without being counted as
                      // unreadable.
                      if (!records.contains(number)) sizes.levels[number] = {level->height, level->width};
                  });
    return sizes;
}

bool SchemeStore::forgetOrigin(int level) {
    return table_.runSql("DELETE FROM tarrik_level_origins WHERE level = ?1", {static_cast<long long>(level)});
}

bool SchemeStore::forgetLevelData(int level) {
    // Runs only if the origin delete succeeds, so a failure leaves the saved positions in place
    // and returns false.
    return forgetOrigin(level) &&
           table_.runSql("DELETE FROM tarrik_saved_positions WHERE level = ?1", {static_cast<long long>(level)});
}

bool SchemeStore::savePosition(const SavedPosition& p) {
    // The id is left out, so the table's integer primary key gives one.
    return table_.runSql("INSERT INTO tarrik_saved_positions(level, saved_at, moves, made_by, steps, pushes, board)"
                         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                         {static_cast<long long>(p.level), p.savedAt, p.moves, p.madeBy,
                          static_cast<long long>(p.steps), static_cast<long long>(p.pushes), p.board});
}

namespace {

// A row as savePosition writes it, or nothing: another program, a hand
// edit or a damaged page can leave any value in any column.
std::optional<SavedPosition> positionOfRow(const SqlRow& row) {
    const auto* id = std::get_if<long long>(&row[0]);
    const auto* level = std::get_if<long long>(&row[1]);
    const auto* savedAt = std::get_if<long long>(&row[2]);
    const auto* moves = std::get_if<std::string>(&row[3]);
    const auto* madeBy = std::get_if<std::string>(&row[4]);
    const auto* steps = std::get_if<long long>(&row[5]);
    const auto* pushes = std::get_if<long long>(&row[6]);
    const auto* board = std::get_if<std::string>(&row[7]);
    // Any column of an unexpected type makes the row unreadable.
    if (!id || !level || !savedAt || !moves || !madeBy || !steps || !pushes || !board) return std::nullopt;
    const auto letters = static_cast<long long>(moves->size());
    // Upper-case letters are pushes. For example, "luR" gives 3 steps and 1 push, and madeBy must
    // then hold exactly 3 letters from "pha".
    const auto pushLetters = static_cast<long long>(std::count_if(moves->begin(), moves->end(), [](char c) {
        return c == 'L' || c == 'U' || c == 'R' || c == 'D';
    }));
    // The stored counts must agree with the moves text, and the board must be exactly one level
    // map long.
    if (*level < 1 || *level > INT_MAX || *savedAt < 0 || moves->find_first_not_of("lurdLURD") != std::string::npos ||
        madeBy->size() != moves->size() || madeBy->find_first_not_of("pha") != std::string::npos ||
        *steps != letters || *pushes != pushLetters || board->size() != LEVEL_MAP_BYTES)
        return std::nullopt;
    return SavedPosition{*id, static_cast<int>(*level), *savedAt, *moves, *madeBy, static_cast<int>(*steps),
                         static_cast<int>(*pushes), Bytes(board->begin(), board->end())};
}

}  // namespace

SavedPositions SchemeStore::savedPositions(int level) {
    SavedPositions found;
    table_.runSql("SELECT id, level, saved_at, moves, made_by, steps, pushes, board FROM tarrik_saved_positions"
                  " WHERE level = ?1 ORDER BY id DESC",
                  {static_cast<long long>(level)}, [&](const SqlRow& row) {
                      // Invalid rows are counted but left in the table.
                      if (std::optional<SavedPosition> p = positionOfRow(row)) found.positions.push_back(std::move(*p));
                      else ++found.unreadable;
                  });
    return found;
}

std::map<int, LevelOrigin> SchemeStore::originsWhere(const std::string& condition, const std::vector<SqlValue>& values) {
    std::map<int, LevelOrigin> origins;
    // The table's definition is checked on open: the level is an integer
    // and the texts are never NULL, so they read as text.
    table_.runSql("SELECT level, collection, title, author FROM tarrik_level_origins " + condition, values,
                  [&](const SqlRow& row) {
                      const long long level = std::get<long long>(row[0]);
                      // Levels outside the int range are skipped. The map keeps one origin per
                      // level.
                      if (level >= 1 && level <= INT_MAX)
                          origins[static_cast<int>(level)] = {std::get<std::string>(row[1]),
                                                              std::get<std::string>(row[2]),
                                                              std::get<std::string>(row[3])};
                  });
    return origins;
}

std::map<int, LevelOrigin> SchemeStore::levelOrigins() { return originsWhere("", {}); }

std::optional<LevelOrigin> SchemeStore::levelOrigin(int level) {
    // The level is the table's primary key, so at most one entry comes back.
    const std::map<int, LevelOrigin> found = originsWhere("WHERE level = ?1", {static_cast<long long>(level)});
    if (found.empty()) return std::nullopt;
    return found.begin()->second;
}

std::vector<int> SchemeStore::deleteCollection(std::string_view collection) {
    std::vector<int> levels;
    const bool done = table_.inTransaction([&] {
        std::unordered_set<std::string> names;
        // The origins table defines which levels belong to the collection, so imported levels
        // without an origin are not deleted here.
        for (const auto& [level, origin] : originsWhere("WHERE collection = ?1", {std::string(collection)})) {
            levels.push_back(level);
            // Record names are the decimal texts of the numbers, matching the way addLevel names
            // records.
            names.insert(std::to_string(level));
        }
        // An empty collection fails the transaction and reports nothing deleted.
        return !levels.empty() &&
               table_.deleteWhere([&names](RecordTable& t) {
                   // Checks the kind first, so a scheme whose name happens to be a number is never
                   // deleted.
                   return kindIs(t, KIND_LEVEL) && names.contains(t.readText(FIELD_NAME));
               }) &&
               table_.purgeDeleted() && std::all_of(levels.begin(), levels.end(), [this](int level) {
                   // Each level also loses any row in the large-levels table, so large imported
                   // levels go too.
                   return forgetLevelData(level) && table_.runSql("DELETE FROM tarrik_large_levels WHERE level = ?1",
                                                                  {static_cast<long long>(level)});
               });
    });
    // If the transaction fails, nothing was deleted, so no levels are reported.
    if (!done) levels.clear();
    return levels;
}

// Reads from whichever record is current, normally one that findLevelRecord has just found.
Bytes SchemeStore::readCurrentLevelMap() { return table_.readBytes(payloadField(1)); }

bool SchemeStore::findEditorLevel(std::string_view itemText) {
    table_.gotoRecord(1);
    return table_.findNext(isEditorLevel(itemText));
}

bool SchemeStore::deleteEditorLevel(std::string_view itemText) {
    return table_.inTransaction([&] {
        // Starts from record 1, like the other operations, because the cursor is shared.
        table_.gotoRecord(1);
        // Only a level named by its number exactly has an origin or saved positions.
        const int level = levelNamed(itemText);
        // Deletes every record with that name before purging, then clears the level data only for
        // a name that is a level number.
        return table_.deleteWhere(isEditorLevel(itemText)) && table_.purgeDeleted() &&
               (level == 0 || forgetLevelData(level));
    });
}

bool SchemeStore::rewriteLevelMap(int recordNumber, const Bytes& levelMap) {
    // Refuses record numbers that do not exist and records that are not levels, so a scheme
    // payload is never overwritten.
    if (!table_.gotoRecord(recordNumber) || !kindIs(table_, KIND_LEVEL)) return false;
    return table_.writeField(payloadField(1), levelMap);
}

}  // namespace tarrik

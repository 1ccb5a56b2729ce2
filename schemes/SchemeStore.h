#pragma once

// The one record table that holds every picture and sound scheme and every
// stored level. It is opened once at start-up and shared by the main window,
// the level editor, the scheme designer and the scheme chooser; all of them
// move the one current-record cursor, so every operation here first goes to
// a known record and none relies on where another one left the cursor.
//
// Kinds and names are GBK bytes compared byte for byte: case-sensitive and
// untrimmed, so "默认方案 " with a trailing blank is just another name.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/LevelStore.h"
#include "levels/LevelText.h"
#include "platform/Bytes.h"
#include "platform/RecordTable.h"

namespace tarrik {

// The four record kinds as the "方案类型" field holds them (GBK).
inline constexpr std::string_view KIND_SCENE_SCHEME = "\xB3\xA1\xBE\xB0\xB7\xBD\xB0\xB8";  // 场景方案
inline constexpr std::string_view KIND_MAN_SCHEME = "\xD0\xA1\xC8\xCB\xB7\xBD\xB0\xB8";    // 小人方案
inline constexpr std::string_view KIND_MUSIC_SCHEME = "\xD2\xF4\xC0\xD6\xB7\xBD\xB0\xB8";  // 音乐方案
inline constexpr std::string_view KIND_LEVEL = "\xD3\xCE\xCF\xB7\xB5\xD8\xCD\xBC";         // 游戏地图

// The name that marks the default scheme of each scheme kind (GBK).
inline constexpr std::string_view DEFAULT_SCHEME_NAME = "\xC4\xAC\xC8\xCF\xB7\xBD\xB0\xB8";  // 默认方案

// The table and its fields. Field names are identifiers of the program
// (UTF-8); only the values stored in them are GBK.
inline constexpr const char* SCHEME_TABLE_NAME = "Z-VEK";
inline constexpr const char* FIELD_KIND = "方案类型";
inline constexpr const char* FIELD_NAME = "方案名称";
inline constexpr int PAYLOAD_FIELD_COUNT = 8;

// What makes the built-in set of pictures or sounds that a kind's default
// scheme (and a new scheme of that kind) is made of: a few hundred
// kilobytes, so it is made only when needed. None for a kind without one.
using BuiltInSet = std::vector<Bytes> (*)();
BuiltInSet builtInSetOf(std::string_view kind);

// "数据1" .. "数据8". Precondition: 1 <= n <= PAYLOAD_FIELD_COUNT.
std::string payloadField(int n);

// The ten fields in table order: kind (text 8), name (text 128), 数据1..数据8.
std::vector<FieldDef> schemeTableFields();

// The tables the store keeps beside its records, in the order they came in
// (see OwnedTable): a new one goes at the end.
const std::vector<OwnedTable>& storeOwnedTables();

// The record conditions. Each reads "方案类型" first and "方案名称" only
// when the kind matches, and keeps its own copy of its arguments.
RecordTable::Condition isDefaultOfKind(std::string_view kind);
RecordTable::Condition isKindAndName(std::string_view kind, std::string_view name);
RecordTable::Condition isKind(std::string_view kind);
RecordTable::Condition isRecordNumber(int recordNumber);
// A level record named by the decimal text of `level`, exactly: "007" is not level 7.
RecordTable::Condition isLevel(int level);
RecordTable::Condition isAnyLevel();
// A level record whose name equals the text of the item selected in the
// level editor's list.
RecordTable::Condition isEditorLevel(std::string_view itemText);

// Where an imported level came from, as its collection said (UTF-8); a
// text the collection did not give is empty.
struct LevelOrigin {
    std::string collection;  // the name the player knows the collection by (its file's name)
    std::string title;
    std::string author;
    bool operator==(const LevelOrigin&) const = default;
};

// A position kept by 保存局面 under its level: the moves that led there
// from the level's start (LURD, pushes in upper case; refused steps left
// out), who made each, the counts, and the board as it stood.
struct SavedPosition {
    long long id = 0;       // given by the store when saved
    int level = 0;
    long long savedAt = 0;  // seconds since 1970-01-01 UTC
    std::string moves;
    // One letter a move: 'p' the player, 'h' a hint, 'a' auto-complete.
    std::string madeBy;
    int steps = 0;
    int pushes = 0;
    Bytes board;  // the 896-byte level map of the position
    bool operator==(const SavedPosition&) const = default;
};

struct SavedPositions {
    std::vector<SavedPosition> positions;  // the latest saved first
    int unreadable = 0;  // rows of the level that were damaged or not ours, left out
};

// A level to add as the player's: an 896-byte map, or a level larger than
// the board as written (up to MAX_LEVEL_ROWS x MAX_LEVEL_COLS).
using NewLevel = std::variant<Bytes, TextLevel>;

struct LevelSize {
    int rows = 0;
    int cols = 0;
    bool operator==(const LevelSize&) const = default;
};

struct LargeLevelSizes {
    std::map<int, LevelSize> levels;  // by number
    // Rows that do not hold a level (see findLargeLevel), left out and left
    // in the store.
    int unreadable = 0;
};

struct ListedRecord {
    GbkText name;
    int recordNumber = 0;  // valid until the next purge
    bool operator==(const ListedRecord&) const = default;
};

struct RecordListing {
    std::vector<ListedRecord> items;  // in record order
    // Whether a list filled from this scan ends with item 0 selected. The
    // windows select item 0 after every scan step that does not end the
    // scan, and the scan ends on the failed skip past the store's last
    // record; so when a kind's only record is the store's last record no
    // item ends selected, and a chooser then reads an empty name.
    bool selectFirst = false;
};

class SchemeStore : public LevelStore {
public:
    // Opens "Z-VEK.edb" in `folder` (empty: the current directory), creating
    // it when it is missing or empty. A file that is not a store of ours (other bytes,
    // another database, our tables or fields missing or changed, a damaged
    // one) is moved aside untouched, as setAsidePath() then tells, and a
    // new store takes its place. False when no store could be opened
    // (nothing writable here, a file that could not be read, or one that a
    // newer version made and this one cannot safely write: these are left
    // where they are); every lookup then finds nothing. `checkPages` as
    // for RecordTable::open.
    bool openSchemeStore(const std::string& folder = {}, bool checkPages = true);
    // Opens the file that the last openSchemeStore looked for (the current
    // directory before any) without making a store or moving anything (an
    // older one gets the tables it lacks);
    // NotOurs also for a table of ours with other fields than the store's
    // (Newer when a newer version made it).
    OpenResult openExisting(bool checkPages = true);
    bool isOpen() const { return table_.isOpen(); }
    // Whether the last openSchemeStore found a store that a newer version
    // made in a way this one cannot safely write.
    bool leftForNewerVersion() const { return leftForNewerVersion_; }
    // Where the last openSchemeStore moved a file that was not ours; empty
    // when it moved nothing.
    const std::string& setAsidePath() const { return setAsidePath_; }
    // The store file's path, for messages about it.
    std::string filePath() const override;
    void closeTable() { table_.closeTable(); }

    // Appends the built-in set of a scheme kind under "默认方案" when the
    // store holds no such record; a deleted default thus comes back at the
    // end of the table. Other kinds are ignored.
    void ensureDefaultScheme(std::string_view kind);

    // The record of that kind and name with the lowest number becomes current.
    bool findScheme(std::string_view kind, std::string_view name);
    RecordListing listRecords(std::string_view kind);

    // A payload of more than eight fields is refused whole. True when the
    // record was added; it is then current.
    bool addScheme(std::string_view kind, std::string_view name, const std::vector<Bytes>& payload);
    // Writes kind, name and the payload from "数据1" on, only when record
    // `recordNumber` exists and is of `kind`; otherwise writes nothing and
    // returns false.
    bool rewriteScheme(int recordNumber, std::string_view kind, std::string_view name,
                       const std::vector<Bytes>& payload);
    // Deletes the record and purges: the records after it move up one number.
    bool deleteRecordNumber(int recordNumber);

    // Level loading.
    bool findLevelRecord(int level) override;
    bool addLevelRecord(int level, const Bytes& levelMap) override;
    Bytes readCurrentLevelMap() override;

    // Stores the maps as new levels under the smallest free numbers from
    // `first` up, numbered in the same transaction that writes them, so
    // that two copies of the game on one store never give out a number
    // twice. The numbers of the levels added, in order; fewer than the maps
    // when the store refused one (those before it are kept), none when the
    // transaction failed.
    // `origins`, when given, holds one origin per map and is kept with the
    // levels (one with every text empty is none); a number given out again
    // never keeps an older level's origin or saved positions.
    std::vector<int> addNewLevels(int first, const std::vector<Bytes>& maps,
                                  const std::vector<LevelOrigin>& origins = {});
    // The same for levels of any size, numbered together in their order:
    // a map becomes a level record, a larger level a row of the large
    // levels' table. A larger level that findLargeLevel would not read back
    // is refused like a record the store refuses.
    std::vector<int> addNewLevelsOfAnySize(int first, const std::vector<NewLevel>& levels,
                                           const std::vector<LevelOrigin>& origins = {});

    // Levels larger than the board, kept in a table of their own
    // (tarrik_large_levels): the number, the size, and the squares as
    // writeLevelText writes the level. A row is read only when it holds
    // such a level: a size of 1 to 64 rows and columns, squares written
    // exactly so and of that size, and a level the collection reader would
    // keep (one man, as many goals as boxes, walls round him). Any other
    // row (another program's, a damaged page's) is left out and left in
    // the store, and its number stays taken. A number that a level record
    // also bears (only a version of the game that knew no large levels can
    // have given it out again) is that record's: its row is left out too.
    std::optional<LargeLevel> findLargeLevel(int level) override;
    LargeLevelSizes largeLevelSizes();
    // The origin of every imported level, by level number. Empty when the
    // store keeps none (or cannot be read).
    std::map<int, LevelOrigin> levelOrigins();
    std::optional<LevelOrigin> levelOrigin(int level);
    // Deletes every level imported from `collection` (larger ones too), with its origin and
    // saved positions, in one transaction. The numbers of the levels deleted; none when nothing
    // could be deleted.
    std::vector<int> deleteCollection(std::string_view collection);

    // Keeps the position (its id is given anew); false when the store
    // refused it or is not open.
    bool savePosition(const SavedPosition& position);
    // The positions saved under `level`. A row that does not hold a
    // position (wrong types, moves that do not fit its counts, a board of
    // the wrong size) is counted in `unreadable` and left in the store.
    SavedPositions savedPositions(int level);

    // The level editor. Its list holds the names as stored, so it finds and
    // deletes by that text rather than by a number.
    RecordListing listLevelRecords();
    bool findEditorLevel(std::string_view itemText);
    // Deletes every level record named `itemText`, and the level's origin
    // and saved positions.
    // False (nothing purged) when the marking fails.
    bool deleteEditorLevel(std::string_view itemText);
    // Replaces "数据1" of record `recordNumber` only when it is a level record.
    bool rewriteLevelMap(int recordNumber, const Bytes& levelMap);

    // For reading a listed record by its number (gotoRecord, readText, readBytes).
    RecordTable& table() { return table_; }

private:
    RecordTable table_;
    std::string setAsidePath_;
    bool leftForNewerVersion_ = false;
    // The numbers stored levels are named by exactly, as read when the
    // records' stamp was takenStamp_.
    std::set<int> takenLevels_;
    unsigned long long takenStamp_ = 0;
    std::string tableName_ = SCHEME_TABLE_NAME;  // the file the store was looked for in, without ".edb"

    RecordListing listWhere(const RecordTable::Condition& condition);
    // The numbers level records are named by exactly.
    const std::set<int>& recordLevelNumbers();
    // The smallest `count` numbers from `first` up that no stored level
    // bears (a record by its exact decimal name, or a row of the large
    // levels' table, readable or not), in increasing order.
    std::vector<int> freeLevelNumbers(int first, std::size_t count);
    // Writes one new level under `number`: false when the store refused it.
    bool addLevel(int number, const NewLevel& level);
    bool forgetOrigin(int level);
    // What the store keeps of a level beside its record: its origin and
    // its saved positions. For a level deleted, or a number given out anew.
    bool forgetLevelData(int level);
    // The origins of the rows that `condition` (an SQL WHERE clause on the
    // origins table, with ?1 ... bound to `values`) selects.
    std::map<int, LevelOrigin> originsWhere(const std::string& condition, const std::vector<SqlValue>& values);
};

}  // namespace tarrik

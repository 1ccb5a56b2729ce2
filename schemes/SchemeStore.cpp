#include "schemes/SchemeStore.h"

#include <climits>
#include <string>
#include <unordered_set>
#include <utility>

#include "assets/BuiltInAssets.h"
#include "platform/Files.h"

namespace tarrik {

namespace {

constexpr int KIND_WIDTH = 8;
constexpr int NAME_WIDTH = 128;

Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

bool kindIs(const RecordTable& t, std::string_view kind) { return t.readText(FIELD_KIND) == kind; }

}  // namespace

BuiltInSet builtInSetOf(std::string_view kind) {
    if (kind == KIND_SCENE_SCHEME) return builtInScenePictures;
    if (kind == KIND_MAN_SCHEME) return builtInManPictures;
    if (kind == KIND_MUSIC_SCHEME) return builtInSounds;
    return nullptr;
}

std::string payloadField(int n) { return "数据" + std::to_string(n); }

std::vector<FieldDef> schemeTableFields() {
    std::vector<FieldDef> fields{{FIELD_KIND, FieldType::Text, KIND_WIDTH},
                                 {FIELD_NAME, FieldType::Text, NAME_WIDTH}};
    for (int n = 1; n <= PAYLOAD_FIELD_COUNT; ++n) fields.push_back({payloadField(n), FieldType::Bytes, 0});
    return fields;
}

RecordTable::Condition isKindAndName(std::string_view kind, std::string_view name) {
    return [kind = GbkText(kind), name = GbkText(name)](RecordTable& t) {
        return kindIs(t, kind) && t.readText(FIELD_NAME) == name;
    };
}

RecordTable::Condition isDefaultOfKind(std::string_view kind) { return isKindAndName(kind, DEFAULT_SCHEME_NAME); }

RecordTable::Condition isKind(std::string_view kind) {
    return [kind = GbkText(kind)](RecordTable& t) { return kindIs(t, kind); };
}

RecordTable::Condition isRecordNumber(int recordNumber) {
    return [recordNumber](RecordTable& t) { return t.currentRecordNumber() == recordNumber; };
}

RecordTable::Condition isLevel(int level) { return isKindAndName(KIND_LEVEL, std::to_string(level)); }

RecordTable::Condition isAnyLevel() { return isKind(KIND_LEVEL); }

RecordTable::Condition isEditorLevel(std::string_view itemText) { return isKindAndName(KIND_LEVEL, itemText); }

OpenResult SchemeStore::openExisting() {
    const OpenResult result = table_.open(tableName_);
    if (result != OpenResult::Opened || table_.fields() == schemeTableFields()) return result;
    // A table of ours, but with other fields: not the store.
    table_.closeTable();
    return OpenResult::NotOurs;
}

bool SchemeStore::openSchemeStore(const std::string& folder) {
    // Looked for in that one folder: a store in any other directory is not
    // seen and a new one is made here. A table name with a folder in front
    // names the file in that folder.
    tableName_ = folder.empty() ? SCHEME_TABLE_NAME : folder + "/" + SCHEME_TABLE_NAME;
    setAsidePath_.clear();
    const std::string path = RecordTable::fileNameOf(tableName_);
    switch (openExisting()) {
        case OpenResult::Opened: return true;
        case OpenResult::Unreadable: return false;
        case OpenResult::Missing: break;
        case OpenResult::NotOurs:
            // An empty file is no store at all (a creation that was cut
            // short, by an older version of the game, ends so): it is
            // simply replaced.
            if (!isEmptyFile(path)) {
                setAsidePath_ = RecordTable::setFileAside(tableName_);
                if (setAsidePath_.empty()) return false;
            }
            break;
    }
    return table_.createTable(tableName_, schemeTableFields()) && table_.openTable(tableName_);
}

std::string SchemeStore::filePath() const {
    return absolutePath(RecordTable::fileNameOf(tableName_));
}

// The built-in set is copied only when the default is missing, not on
// every start.
void SchemeStore::ensureDefaultScheme(std::string_view kind) {
    const BuiltInSet builtInSet = builtInSetOf(kind);
    if (!builtInSet) return;
    table_.gotoRecord(1);
    if (table_.findNext(isDefaultOfKind(kind))) return;
    addScheme(kind, DEFAULT_SCHEME_NAME, builtInSet());
}

bool SchemeStore::findScheme(std::string_view kind, std::string_view name) {
    table_.gotoRecord(1);
    return table_.findNext(isKindAndName(kind, name));
}

RecordListing SchemeStore::listWhere(const RecordTable::Condition& condition) {
    RecordListing listing;
    const RecordTable::ReadScope reading(table_);
    table_.gotoRecord(1);
    const int count = table_.recordCount();
    for (int step = 0; step < count; ++step) {
        // After a failed find no record is current, so the remaining steps
        // find nothing either: the scan runs out without yielding more.
        if (table_.findNext(condition)) {
            listing.items.push_back({table_.readText(FIELD_NAME), table_.currentRecordNumber()});
            if (!table_.skipRecord()) break;
        }
        if (!listing.items.empty()) listing.selectFirst = true;
    }
    return listing;
}

RecordListing SchemeStore::listRecords(std::string_view kind) { return listWhere(isKind(kind)); }

RecordListing SchemeStore::listLevelRecords() { return listWhere(isAnyLevel()); }

bool SchemeStore::addScheme(std::string_view kind, std::string_view name, const std::vector<Bytes>& payload) {
    if (payload.size() > static_cast<std::size_t>(PAYLOAD_FIELD_COUNT)) return false;
    std::vector<Bytes> values{toBytes(kind), toBytes(name)};
    values.insert(values.end(), payload.begin(), payload.end());
    return table_.appendRecord(values);
}

bool SchemeStore::rewriteScheme(int recordNumber, std::string_view kind, std::string_view name,
                                const std::vector<Bytes>& payload) {
    if (payload.size() > static_cast<std::size_t>(PAYLOAD_FIELD_COUNT)) return false;
    if (!table_.gotoRecord(recordNumber) || !kindIs(table_, kind)) return false;
    // One transaction: a crash never leaves a scheme half old, half new.
    std::vector<std::pair<std::string, Bytes>> fields = {{FIELD_KIND, toBytes(kind)}, {FIELD_NAME, toBytes(name)}};
    for (std::size_t i = 0; i < payload.size(); ++i)
        fields.emplace_back(payloadField(static_cast<int>(i) + 1), payload[i]);
    return table_.writeFields(fields);
}

bool SchemeStore::deleteRecordNumber(int recordNumber) {
    return table_.deleteWhere(isRecordNumber(recordNumber)) && table_.purgeDeleted();
}

bool SchemeStore::findLevelRecord(int level) {
    table_.gotoRecord(1);
    return table_.findNext(isLevel(level));
}

bool SchemeStore::addLevelRecord(int level, const Bytes& levelMap) {
    return table_.appendRecord({toBytes(KIND_LEVEL), toBytes(std::to_string(level)), levelMap});
}

std::vector<int> SchemeStore::freeLevelNumbers(int first, std::size_t count) {
    std::unordered_set<std::string> taken;
    for (const ListedRecord& record : listLevelRecords().items) taken.insert(record.name);
    std::vector<int> numbers;
    for (int n = first; numbers.size() < count && n < INT_MAX; ++n)
        if (!taken.contains(std::to_string(n))) numbers.push_back(n);
    return numbers;
}

std::size_t SchemeStore::addLevelRecords(const std::vector<std::pair<int, Bytes>>& levels) {
    std::vector<std::vector<Bytes>> records;
    records.reserve(levels.size());
    for (const auto& [level, map] : levels) records.push_back({toBytes(KIND_LEVEL), toBytes(std::to_string(level)), map});
    return table_.appendRecords(records);
}

Bytes SchemeStore::readCurrentLevelMap() { return table_.readBytes(payloadField(1)); }

bool SchemeStore::findEditorLevel(std::string_view itemText) {
    table_.gotoRecord(1);
    return table_.findNext(isEditorLevel(itemText));
}

bool SchemeStore::deleteEditorLevel(std::string_view itemText) {
    table_.gotoRecord(1);
    return table_.deleteWhere(isEditorLevel(itemText)) && table_.purgeDeleted();
}

bool SchemeStore::rewriteLevelMap(int recordNumber, const Bytes& levelMap) {
    if (!table_.gotoRecord(recordNumber) || !kindIs(table_, KIND_LEVEL)) return false;
    return table_.writeField(payloadField(1), levelMap);
}

}  // namespace tarrik

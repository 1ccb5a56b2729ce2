#include "app/LevelTransfer.h"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>

#include "core/Solution.h"
#include "editor/LevelEditor.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelNumber.h"
#include "levels/LevelText.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

namespace tarrik {

namespace {

// How many refused titles a reason's line names before it stops.
constexpr std::size_t TITLES_SHOWN = 3;

std::string reasonText(LevelRefusal refusal) {
    switch (refusal) {
        case LevelRefusal::TooLarge:
            return "太大，放不进" + std::to_string(MAX_LEVEL_ROWS) + "行" + std::to_string(MAX_LEVEL_COLS) + "列的棋盘";
        case LevelRefusal::NoMan: return "没有人";
        case LevelRefusal::TwoMen: return "不止一个人";
        case LevelRefusal::NoBoxes: return "没有箱子";
        case LevelRefusal::BoxesAndGoalsDiffer: return "箱子数和目标数不等";
        case LevelRefusal::NotEnclosed: return "人没有被墙围住";
        case LevelRefusal::OutOfReach: return "有人走不到的箱子或目标";
        case LevelRefusal::ForeignCharacter: return "有不是关卡的字符";
        case LevelRefusal::None: break;
    }
    return {};
}

// "101-103、105": runs of consecutive numbers as ranges.
std::string numberList(const std::vector<int>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!out.empty()) out += "、";
        out += std::to_string(numbers[i]);
        if (j > i) {
            out += '-';
            out += std::to_string(numbers[j]);
        }
        i = j + 1;
    }
    return out;
}

}  // namespace

std::string shortTitle(std::string_view title) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        if (chars++ == TITLE_CHARS_SHOWN) {
            std::string cut(title.substr(0, i));
            cut += "…";
            return cut;
        }
    }
    return std::string(title);
}

std::string originNote(const LevelOrigin& origin) {
    std::string note;
    for (const auto& [label, text] : {std::pair{"标题：", &origin.title}, std::pair{"作者：", &origin.author},
                                      std::pair{"关卡集：", &origin.collection}}) {
        if (text->empty()) continue;
        if (!note.empty()) note += '\n';
        note += label + shortTitle(*text);
    }
    return note;
}

namespace {

// The refused boards of a collection as the summary shows them: how many
// for each reason, and the first few by name.
class Refusals {
public:
    void add(const CollectionLevel& level, std::size_t index) {
        Group& g = groups_[level.refusal];
        ++g.count;
        ++total_;
        if (g.titles.size() == TITLES_SHOWN) return;
        std::string title;
        if (level.title.empty()) {
            title += "第";
            title += std::to_string(index + 1);
            title += "个";
        } else {
            title += "“";
            title += shortTitle(level.title);
            title += "”";
        }
        if (!level.detail.empty() && level.refusal == LevelRefusal::TooLarge) title += "（" + level.detail + "）";
        g.titles.push_back(std::move(title));
    }

    std::string text() const {
        if (total_ == 0) return {};
        std::string text = "\n有" + std::to_string(total_) + "个关卡不能玩：";
        for (const auto& [refusal, g] : groups_) {
            text += '\n';
            text += reasonText(refusal);
            text += "：" + std::to_string(g.count) + "个，";
            for (std::size_t i = 0; i < g.titles.size(); ++i) {
                if (i > 0) text += "、";
                text += g.titles[i];
            }
            if (g.count > g.titles.size()) text += "等";
        }
        return text;
    }

private:
    struct Group {
        std::size_t count = 0;
        std::vector<std::string> titles;
    };
    std::map<LevelRefusal, Group> groups_;
    std::size_t total_ = 0;
};

// An imported level goes out with the title and author it came with.
std::string entryOf(const TextLevel& level, int number, const std::map<int, LevelOrigin>& origins) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (const auto it = origins.find(number); it != origins.end()) {
        if (!it->second.title.empty()) keys.emplace_back("Title", it->second.title);
        if (!it->second.author.empty()) keys.emplace_back("Author", it->second.author);
    }
    return collectionEntry(level, std::to_string(number), keys);
}

// One level as forEachLevel hands it on: a map, or a level larger than the
// board as it is kept.
struct StoredLevel {
    int number = 0;
    std::span<const std::uint8_t> map;  // empty for a larger level
    const TextLevel* larger = nullptr;  // null for a map

    TextLevel text() const {
        if (larger) return *larger;
        Board board;
        decodeLevelMap(map, board);
        return textLevelFromBoard(board);
    }
};

// Every level the game has, as level loading finds it: 1 to 100 as stored
// or built in, and the player's in increasing number, the larger ones
// among them. One scan of the store: only a record named by the exact
// decimal text is the level of that number, and of two such records level
// loading takes the first.
void forEachLevel(SchemeStore& store, const std::function<void(const StoredLevel&)>& take) {
    std::map<int, int> recordOf;  // level number, record number
    for (const ListedRecord& record : store.listLevelRecords().items) {
        const int n = levelNumberFromText(record.name);
        if (n >= 1 && record.name == std::to_string(n)) recordOf.emplace(n, record.recordNumber);
    }
    auto storedMap = [&](int n) {
        const auto it = recordOf.find(n);
        return it != recordOf.end() && store.table().gotoRecord(it->second) ? store.readCurrentLevelMap() : Bytes{};
    };
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const Bytes stored = storedMap(n);
        if (stored.size() == LEVEL_MAP_BYTES) take({n, stored});
        else take({n, builtInLevel(n)});
    }
    // The player's numbers, each a record's (0: a larger level's).
    std::map<int, int> players(recordOf.lower_bound(FIRST_EDITOR_LEVEL), recordOf.end());
    for (const auto& [n, size] : store.largeLevelSizes().levels)
        if (n >= FIRST_EDITOR_LEVEL) players.emplace(n, 0);
    for (const auto& [n, record] : players) {
        if (record != 0) {
            const Bytes map = storedMap(n);
            if (map.size() == LEVEL_MAP_BYTES) take({n, map});
        } else if (const std::optional<LargeLevel> large = store.findLargeLevel(n)) {
            const TextLevel level = levelOfRows(large->squares);
            take({n, {}, &level});
        }
    }
}

// Levels compared by a 64-bit hash of their stored form (a map's bytes, a
// larger level's squares as written): two different levels sharing one is
// too unlikely to weigh against keeping every level whole.
std::size_t mapKey(std::span<const std::uint8_t> map) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(map.data()), map.size()));
}
std::size_t largerKey(const TextLevel& level) { return std::hash<std::string>{}(writeLevelText(level)); }

// Levels are written a batch at a time, so that the maps waiting for the
// store stay a few megabytes however long the collection is; each batch is
// a transaction of its own, whose commit waits for the disk.
constexpr std::size_t RECORDS_PER_WRITE = 2048;

}  // namespace

std::string copiesQuestionText(std::size_t known, std::size_t fresh) {
    const std::string n = std::to_string(known);
    if (fresh == 0)
        return "这些关卡（" + n + "个）存档里都已经有了（地图相同）。\n要把它们作为副本再导入一次吗？";
    return "其中" + n + "个关卡存档里已经有了（地图相同），另有" + std::to_string(fresh) +
           "个是新的。\n要把这" + n + "个也作为副本导入吗？选“取消”只导入新的关卡。";
}

ImportOutcome importLevelCollection(SchemeStore& store, std::string_view text, const CopiesQuestion& addCopies,
                                    const std::string& collection) {
    std::unordered_set<std::size_t> knownMaps, knownLarger;
    forEachLevel(store, [&](const StoredLevel& level) {
        if (level.larger) knownLarger.insert(largerKey(*level.larger));
        else knownMaps.insert(mapKey(level.map));
    });
    const auto isKnown = [&](const CollectionLevel& level) {
        return level.largerThanBoard ? knownLarger.contains(largerKey(level.written))
                                     : knownMaps.contains(mapKey(encodeLevelMap(level.board)));
    };

    // First the whole text is judged, so that the player can be asked
    // before anything is written; then it is read again for the maps.
    ImportOutcome outcome;
    Refusals refusals;
    std::size_t playable = 0;
    readLevelCollection(text, [&](const CollectionLevel& level) {
        if (level.refusal != LevelRefusal::None) {
            refusals.add(level, outcome.found);
        } else {
            ++playable;
            if (isKnown(level)) ++outcome.known;
        }
        ++outcome.found;
    });
    const bool copies = outcome.known > 0 && addCopies && addCopies(outcome.known, playable - outcome.known);
    const std::size_t wanted = copies ? playable : playable - outcome.known;

    // Each batch is numbered in the transaction that writes it, so that
    // another copy of the game importing meanwhile never takes its numbers.
    std::vector<NewLevel> batch;
    std::vector<LevelOrigin> origins;
    std::vector<int> numbers;  // every level added, in the text's order
    const auto write = [&] {
        const std::vector<int> added = store.addNewLevelsOfAnySize(FIRST_EDITOR_LEVEL, batch, origins);
        for (std::size_t i = 0; i < added.size(); ++i)
            (std::holds_alternative<TextLevel>(batch[i]) ? outcome.addedLarger : outcome.added).push_back(added[i]);
        numbers.insert(numbers.end(), added.begin(), added.end());
        outcome.stopped = added.size() < batch.size();
        batch.clear();
        origins.clear();
    };
    if (wanted > 0) {
        readLevelCollection(text, [&](const CollectionLevel& level) {
            if (outcome.stopped || level.refusal != LevelRefusal::None) return;
            if (numbers.size() + batch.size() == wanted) return;
            if (!copies && isKnown(level)) return;
            if (level.largerThanBoard) batch.emplace_back(level.written);
            else batch.emplace_back(encodeLevelMap(level.board));
            origins.push_back({collection, level.title, level.author});
            if (batch.size() == RECORDS_PER_WRITE) write();
        });
        if (!batch.empty() && !outcome.stopped) write();
    }

    if (outcome.found == 0) {
        outcome.message = "没有找到关卡。";
        return outcome;
    }
    std::string& message = outcome.message;
    message = "添加了" + std::to_string(numbers.size()) + "个关卡";
    message += numbers.empty() ? "。" : "：第" + numberList(numbers) + "号。";
    if (outcome.stopped) {
        message += "\n存档写到第" + std::to_string(numbers.size() + 1) + "个能玩的关卡（共" +
                   std::to_string(wanted) + "个）时失败，其后的关卡没有添加。";
    }
    if (outcome.known > 0) {
        message += copies ? "\n其中" + std::to_string(outcome.known) + "个是存档里已有关卡的副本（地图相同）。"
                          : "\n有" + std::to_string(outcome.known) + "个关卡存档里已经有了（地图相同），没有再添加。";
    }
    message += refusals.text();
    return outcome;
}

std::string overCapMessage(const std::string& what) {
    return what + "超过了" + std::to_string(MAX_COLLECTION_BYTES >> 20) + " MB，这么大的关卡集不读。";
}

ImportOutcome importLevelCollectionFile(SchemeStore& store, const std::string& path, const CopiesQuestion& addCopies) {
    const std::optional<Bytes> data = readWholeFile(path, MAX_COLLECTION_BYTES);
    if (!data) {
        ImportOutcome outcome;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        outcome.message = !error && size > MAX_COLLECTION_BYTES ? overCapMessage("这个文件") + "\n" + path
                                                                 : "读不出这个文件:\n" + path;
        return outcome;
    }
    return importLevelCollection(store, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
                                 addCopies, std::filesystem::path(path).stem().string());
}

ExportedCollection exportLevelCollection(SchemeStore& store) {
    ExportedCollection out;
    const std::map<int, LevelOrigin> origins = store.levelOrigins();
    forEachLevel(store, [&](const StoredLevel& level) {
        out.text += entryOf(level.text(), level.number, origins);
        ++out.levels;
    });
    return out;
}

std::string rememberedCollectionFolder(const std::string& settingsPath) {
    return ProfileFile(settingsPath).getString("folders", "collections", "");
}

void rememberCollectionFolder(const std::string& settingsPath, const std::string& folder) {
    ProfileFile(settingsPath).writeString("folders", "collections", folder);
}

std::string lurdProblemMessage(std::string_view text, const LurdMoves& moves) {
    switch (moves.problem) {
        case LurdProblem::None: return {};
        case LurdProblem::TooManyMoves:
            return "步骤太多：最多" + std::to_string(MAX_LURD_MOVES) + "步。";
        case LurdProblem::EndsWithNumber: return "步骤的最后是一个数字，后面没有字母。";
        case LurdProblem::ForeignCharacter: break;
    }
    // Lines and characters counted as the player sees them: a character
    // of several UTF-8 bytes is one.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < moves.offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    std::size_t end = moves.offset + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 && end - moves.offset < 4) ++end;
    const auto first = static_cast<unsigned char>(text[moves.offset]);
    std::string shown = first < 0x20 || first == 0x7F
                            ? std::string("控制字符0x") + "0123456789abcdef"[first >> 4] + "0123456789abcdef"[first & 15]
                            : "“" + std::string(text.substr(moves.offset, end - moves.offset)) + "”";
    return "第" + std::to_string(line) + "行第" + std::to_string(column) + "个字符" + shown + "不是步骤：步骤只能是l、u、r、d（大小写都可以），前面可以有次数。";
}

std::string positionText(const GameState& state) {
    return writeLevelText(textLevelFromBoard(boardOf(state.position, state.scenery, state.manLook))) + "Title: Tarrik " + std::to_string(state.currentLevel) +
           "\n";
}

std::string attemptMoves(const GameState& state) {
    return solutionOf(state.undoHistory.done()).lurd;
}

}  // namespace tarrik

#include "app/LevelTransfer.h"

#include <map>
#include <utility>

#include "editor/LevelEditor.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelNumber.h"
#include "levels/LevelText.h"

namespace tarrik {

namespace {

// How many refused titles a reason's line names before it stops.
constexpr std::size_t TITLES_SHOWN = 3;

std::string reasonText(LevelRefusal refusal) {
    switch (refusal) {
        case LevelRefusal::TooLarge: return "太大，放不进14行16列的棋盘";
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

std::string summary(const std::vector<CollectionLevel>& levels, const ImportOutcome& outcome,
                    std::size_t playable) {
    if (levels.empty()) return "没有找到关卡。";
    std::string text = "添加了" + std::to_string(outcome.added.size()) + "个关卡";
    text += outcome.added.empty() ? "。" : "：第" + numberList(outcome.added) + "号。";
    if (outcome.stopped) {
        text += "\n存档写到第" + std::to_string(outcome.added.size() + 1) + "个能玩的关卡（共" +
                std::to_string(playable) + "个）时失败，其后的关卡没有添加。";
    }
    struct Group {
        std::size_t count = 0;
        std::vector<std::string> titles;
    };
    std::map<LevelRefusal, Group> groups;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const CollectionLevel& level = levels[i];
        if (level.refusal == LevelRefusal::None) continue;
        Group& g = groups[level.refusal];
        ++g.count;
        if (g.titles.size() < TITLES_SHOWN) {
            std::string title;
            if (level.title.empty()) {
                title = "第";
                title += std::to_string(i + 1);
                title += "个";
            } else {
                title = "“";
                title += level.title;
                title += "”";
            }
            if (!level.detail.empty() && level.refusal == LevelRefusal::TooLarge) title += "（" + level.detail + "）";
            g.titles.push_back(title);
        }
    }
    const std::size_t refused = levels.size() - playable;
    if (refused > 0) text += "\n有" + std::to_string(refused) + "个关卡不能玩：";
    for (const auto& [refusal, g] : groups) {
        text += "\n" + reasonText(refusal) + "：" + std::to_string(g.count) + "个，";
        for (std::size_t i = 0; i < g.titles.size(); ++i) text += (i ? "、" : "") + g.titles[i];
        if (g.count > g.titles.size()) text += "等";
    }
    return text;
}

std::string entryOf(std::span<const std::uint8_t> map, int number) {
    Board board;
    decodeLevelMap(map, board);
    return collectionEntry(textLevelFromBoard(board), std::to_string(number));
}

}  // namespace

ImportOutcome importLevelCollection(SchemeStore& store, std::string_view text) {
    const std::vector<CollectionLevel> levels = readLevelCollection(text);
    ImportOutcome outcome;
    outcome.found = levels.size();
    std::vector<const CollectionLevel*> playable;
    for (const CollectionLevel& level : levels)
        if (level.refusal == LevelRefusal::None) playable.push_back(&level);
    if (!playable.empty()) {
        std::vector<Bytes> maps;
        for (const CollectionLevel* level : playable) maps.push_back(encodeLevelMap(level->board));
        outcome.added = store.addNewLevels(FIRST_EDITOR_LEVEL, maps);
        outcome.stopped = outcome.added.size() < playable.size();
    }
    outcome.message = summary(levels, outcome, playable.size());
    return outcome;
}

std::string exportLevelCollection(SchemeStore& store) {
    // One scan of the store: only a record named by the exact decimal text
    // is the level of that number, and of two such records level loading
    // takes the first.
    std::map<int, int> recordOf;  // level number, record number
    for (const ListedRecord& record : store.listLevelRecords().items) {
        const int n = levelNumberFromText(record.name);
        if (n >= 1 && record.name == std::to_string(n)) recordOf.emplace(n, record.recordNumber);
    }
    auto storedMap = [&](int n) {
        const auto it = recordOf.find(n);
        return it != recordOf.end() && store.table().gotoRecord(it->second) ? store.readCurrentLevelMap() : Bytes{};
    };
    std::string out;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const Bytes stored = storedMap(n);
        out += stored.size() == LEVEL_MAP_BYTES ? entryOf(stored, n) : entryOf(builtInLevel(n), n);
    }
    for (auto it = recordOf.lower_bound(FIRST_EDITOR_LEVEL); it != recordOf.end(); ++it) {
        const Bytes map = storedMap(it->first);
        if (map.size() == LEVEL_MAP_BYTES) out += entryOf(map, it->first);
    }
    return out;
}

std::string positionText(const GameState& state) {
    return writeLevelText(textLevelFromBoard(state.board)) + "Title: Tarrik " + std::to_string(state.currentLevel) +
           "\n";
}

std::string attemptMoves(const GameState& state) {
    std::string moves;
    const auto& history = state.undoHistory;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const int toRow = i + 1 < history.size() ? history[i + 1].row : state.manRow;
        const int toCol = i + 1 < history.size() ? history[i + 1].col : state.manCol;
        const int dRow = toRow - history[i].row, dCol = toCol - history[i].col;
        if (dRow != 0 || dCol != 0) moves += lurdChar(dRow, dCol, history[i].pushed);
    }
    return moves;
}

}  // namespace tarrik

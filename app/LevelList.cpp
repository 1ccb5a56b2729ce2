/*
 * Builds the level list from a map keyed by level number, so the result comes out in level order.
 * The built-in numbers are seeded first, then stored records with exact decimal names, then
 * larger-than-board levels, then origins; best results are filled in last. levelMapOf gives the
 * bytes an entry loads from, and listLevels reads them only for levels with kept solutions.
 */
#include "app/LevelList.h"

#include <charconv>

#include "app/GameSession.h"
#include "editor/LevelEditor.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelText.h"

namespace tarrik {

namespace {

// The level a stored name gives; 0 for a name that is not a level number.
int levelNamed(const GbkText& name) {
    int level = 0;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, level);
    // Parsing alone accepts "007" as 7 with p at end, so the round-trip through to_string rejects
    // it; "12a" fails because p stops at 'a'.
    if (ec != std::errc() || p != end || level < 1 || std::to_string(level) != name) return 0;
    return level;
}

}  // namespace

std::vector<LevelEntry> listLevels(SchemeStore& store, const KeptResults& kept) {
    std::map<int, LevelEntry> levels;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) levels[n].level = n;
    for (const ListedRecord& record : store.listLevelRecords().items) {
        const int level = levelNamed(record.name);
        if (level == 0) continue;
        LevelEntry& entry = levels[level];
        entry.level = level;
        // Only the first record with a given name is kept; later duplicates find recordNumber
        // already set.
        if (entry.recordNumber == 0) entry.recordNumber = record.recordNumber;
    }
    // The numbers below the player's are the built-in levels', whatever the store holds.
    for (const auto& [level, size] : store.largeLevelSizes().levels) {
        // A number that already has a record or a built-in keeps that entry, and its larger size
        // is ignored.
        if (level < FIRST_EDITOR_LEVEL || levels.contains(level)) continue;
        levels[level].level = level;
        levels[level].largerSize = size;
    }
    for (auto& [level, origin] : store.levelOrigins())
        if (auto it = levels.find(level); it != levels.end()) it->second.origin = std::move(origin);
    std::vector<LevelEntry> list;
    list.reserve(levels.size());
    for (auto& [level, entry] : levels) {
        // Only a level with kept solutions has its map read, to check them.
        if (kept.solutions.levels.count(level)) entry.bests = kept.solutions.bestsOf(level, levelMapOf(store, entry));
        // bestSteps is read only when there is no verified solution; 0 means unsolved.
        if (!entry.bests.solved()) entry.bestSteps = kept.settings.getInt("box", GameSession::scoreKey(level), 0);
        // The help mark counts only when it is exactly 1 on a solved level.
        entry.onlyWithHelp =
            entry.solved() && kept.settings.getInt(GameSession::HELPED_SECTION, GameSession::scoreKey(level), 0) == 1;
        list.push_back(entry);
    }
    return list;
}

Bytes levelMapOf(SchemeStore& store, const LevelEntry& entry) {
    if (entry.larger()) {
        const std::optional<LargeLevel> large = store.findLargeLevel(entry.level);
        if (!large) return {};
        const std::string squares = writeLevelText(levelOfRows(large->squares));
        return Bytes(squares.begin(), squares.end());
    }
    // If the record can't be reached, this falls through to the built-in map.
    if (entry.recordNumber != 0 && store.table().gotoRecord(entry.recordNumber))
        return store.table().readBytes(payloadField(1));
    const auto builtIn = builtInLevel(entry.level);
    return Bytes(builtIn.begin(), builtIn.end());
}

}  // namespace tarrik

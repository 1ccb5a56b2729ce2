#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Position.h"
#include "platform/Bytes.h"

namespace tarrik {

// A level larger than the 14 x 16 board, up to 64 x 64, as the store keeps
// it beside the 896-byte maps (a player's imported level; the built-in and
// the editor's levels are always maps).
struct LargeLevel {
    // rows() strings of cols() characters in the text notation: '#' wall,
    // ' ' floor, '.' goal, '$' box, '*' box on a goal, '@' man, '+' man on a
    // goal. Squares outside the walls are floor too; the level's own are
    // those the man can reach through squares that are not walls.
    std::vector<std::string> squares;
    // The level as the rules play it: every square but a wall is open, the
    // ones outside the walls included (the man never reaches them).
    Position start;

    int rows() const { return start.rows(); }
    int cols() const { return start.cols(); }
};

// The level records of the store, as level loading needs them.
class LevelStore {
public:
    virtual ~LevelStore() = default;
    // From the first record on; the level's record becomes current when found.
    virtual bool findLevelRecord(int level) = 0;
    // Appends a level record; it becomes current. False when the store is
    // not open or not writable.
    virtual bool addLevelRecord(int level, const Bytes& levelMap) = 0;
    // The level map field ("数据1") of the current record.
    virtual Bytes readCurrentLevelMap() = 0;
    // Where the levels are kept, to name in a message.
    virtual std::string filePath() const = 0;
    // The level larger than the board under that number; none when there
    // is none (or its stored form is damaged). A number that
    // findLevelRecord finds names that record's map, never a large level.
    // The current record stays as it was. A store that keeps only maps has
    // no large levels.
    virtual std::optional<LargeLevel> findLargeLevel([[maybe_unused]] int level) { return std::nullopt; }
};

}  // namespace tarrik

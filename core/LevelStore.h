#pragma once

#include <string>

#include "platform/Bytes.h"

namespace tarrik {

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
};

}  // namespace tarrik

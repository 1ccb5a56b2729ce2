#pragma once

// What the upgrade trial's writer and its checks agree on: the store of the
// older format is the records alone, the newer one has these two tables
// beside them.

#include <vector>

#include "platform/RecordTable.h"

namespace tarrik::testing {

inline const std::vector<OwnedTable> UPGRADE_TRIAL_TABLES = {
    {"tarrik_trial_a", "CREATE TABLE tarrik_trial_a(level INTEGER PRIMARY KEY, title TEXT)"},
    {"tarrik_trial_b", "CREATE TABLE tarrik_trial_b(level INTEGER PRIMARY KEY, moves TEXT)"},
};
inline constexpr int UPGRADE_TRIAL_RECORDS = 200;

inline Bytes upgradeTrialRecordMap(int n) { return Bytes(900, static_cast<unsigned char>(n)); }

}  // namespace tarrik::testing

#pragma once

// For the tools' tests: a level drawn in the notation, one to a text.

#include <gtest/gtest.h>

#include "levels/LevelText.h"

namespace tarrik::testing {

inline TextLevel level(const char* text) {
    const LevelFile file = readLevelText(text);
    EXPECT_TRUE(file.error.empty()) << file.error;
    EXPECT_EQ(file.levels.size(), 1u);
    return file.levels.empty() ? TextLevel{} : file.levels[0];
}

}  // namespace tarrik::testing

#pragma once

// For the tools' tests: a level drawn in the notation, one to a text; and
// rooms of any size for the tests of sizes.

#include <gtest/gtest.h>

#include <string>

#include "levels/LevelText.h"

namespace tarrik::testing {

inline TextLevel level(const char* text) {
    const LevelFile file = readLevelText(text);
    EXPECT_TRUE(file.error.empty()) << file.error;
    EXPECT_EQ(file.levels.size(), 1u);
    return file.levels.empty() ? TextLevel{} : file.levels[0];
}

// A walled room of rows x cols in the notation, the man, a box and a goal
// in the first row inside. Precondition: rows >= 3, cols >= 5.
inline std::string walledRoom(int rows, int cols) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        std::string row(static_cast<std::size_t>(cols), r == 0 || r == rows - 1 ? '#' : ' ');
        row.front() = row.back() = '#';
        if (r == 1) row.replace(1, 3, "@$.");
        text += row;
        text += '\n';
    }
    return text;
}

}  // namespace tarrik::testing

#pragma once

// The stored push-optimal solutions of the built-in levels, one LURD line a
// level, in level order; for the tests and benchmarks that play them.

#include <fstream>
#include <string>
#include <vector>

namespace tarrik::testing {

inline std::vector<std::string> storedSolutions(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tarrik::testing

#pragma once

// Minimum-cost perfect matching of n rows to n columns (the Hungarian
// method, O(n^3)), used as the lower bound of the pushes a position needs.

namespace tarrik {

inline constexpr int MAX_ASSIGNMENT = 40;
// A cost at or above this marks a pair that cannot be matched.
inline constexpr int NO_PAIR = 1 << 16;

// `cost` holds n * n entries, row-major, each below NO_PAIR or equal to it.
// Returns the least total cost, or -1 when every perfect matching needs a
// forbidden pair. When `columnOfRow` is given it receives, for each row, the
// column matched to it. Precondition: 0 <= n <= MAX_ASSIGNMENT.
int minCostAssignment(const int* cost, int n, int* columnOfRow = nullptr);

}  // namespace tarrik

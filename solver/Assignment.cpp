/*
 * Finds a least-cost perfect matching of an n x n cost table by the Hungarian method, with row
 * potentials u and column potentials v. Rows are added one at a time: each grows a shortest
 * augmenting path from the free column 0, then the matches along that path are flipped. Once every
 * row is placed, p gives each column's row. The total is summed from the raw costs, and a
 * forbidden pair in the result makes it -1.
 */
#include "solver/Assignment.h"

#include <algorithm>
#include <array>

namespace tarrik {

int minCostAssignment(const int* cost, int n, int* columnOfRow) {
    // Potentials u (rows) and v (columns); p[j] is the row matched to column
    // j, column 0 being the free slot the augmenting path starts from.
    std::array<int, MAX_ASSIGNMENT + 1> u{}, v{}, p{}, way{}, minv{};
    std::array<bool, MAX_ASSIGNMENT + 1> used{};
    constexpr int INF = 1 << 30;
    auto at = [](auto& a, int i) -> auto& { return a[static_cast<std::size_t>(i)]; };
    for (int i = 1; i <= n; ++i) {
        p[0] = i;
        int j0 = 0;
        std::fill(minv.begin(), minv.begin() + n + 1, INF);
        std::fill(used.begin(), used.begin() + n + 1, false);
        do {
            at(used, j0) = true;
            const int i0 = at(p, j0);
            int delta = INF, j1 = 0;
            for (int j = 1; j <= n; ++j) {
                if (at(used, j)) continue;
                // Reduced cost of row i0 against column j; rows and columns count from 1 here, the
                // cost table from 0.
                const int cur = cost[(i0 - 1) * n + j - 1] - at(u, i0) - at(v, j);
                if (cur < at(minv, j)) {
                    at(minv, j) = cur;
                    at(way, j) = j0;
                }
                if (at(minv, j) < delta) {
                    delta = at(minv, j);
                    j1 = j;
                }
            }
            for (int j = 0; j <= n; ++j) {
                if (at(used, j)) {
                    at(u, at(p, j)) += delta;
                    at(v, j) -= delta;
                } else {
                    at(minv, j) -= delta;
                }
            }
            j0 = j1;
        } while (at(p, j0) != 0);
        // Follow way[] back to column 0, each column taking the row of the column before it; the
        // path's first column gets row i from p[0].
        do {
            const int j1 = at(way, j0);
            at(p, j0) = at(p, j1);
            j0 = j1;
        } while (j0 != 0);
    }
    int total = 0;
    for (int j = 1; j <= n; ++j) {
        const int c = cost[(at(p, j) - 1) * n + j - 1];
        if (c >= NO_PAIR) return -1;
        total += c;
        if (columnOfRow) columnOfRow[at(p, j) - 1] = j - 1;
    }
    return total;
}

}  // namespace tarrik

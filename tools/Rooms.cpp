#include "tools/Rooms.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tarrik {

Room::Room(int rows, int cols, bool solid)
    : h(rows + 2), w(cols + 2), wall(static_cast<std::size_t>((rows + 2) * (cols + 2)), solid ? 1 : 0) {
    step = {-w, w, -1, 1};
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (r == 0 || c == 0 || r == h - 1 || c == w - 1) wall[static_cast<std::size_t>(r * w + c)] = 1;
        }
    }
}

void Room::set(int r, int c, bool isWallNow) {
    if (r < 1 || c < 1 || r > h - 2 || c > w - 2) return;
    wall[static_cast<std::size_t>(r * w + c)] = isWallNow ? 1 : 0;
}

void Room::fill(int r0, int c0, int r1, int c1, bool isWallNow) {
    for (int r = std::min(r0, r1); r <= std::max(r0, r1); ++r) {
        for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c) set(r, c, isWallNow);
    }
}

int Room::wallNeighbours(int i) const {
    int n = 0;
    for (int s : step) n += isWall(i + s);
    return n;
}

int Room::floorCount() const { return static_cast<int>(std::count(wall.begin(), wall.end(), std::uint8_t{0})); }

const char* roomStyleName(RoomStyle style) {
    switch (style) {
        case RoomStyle::Chambers: return "chambers";
        case RoomStyle::Hall: return "hall";
        case RoomStyle::Ring: return "ring";
        case RoomStyle::Aisles: return "aisles";
        case RoomStyle::Wings: return "wings";
        case RoomStyle::Twins: return "twins";
        case RoomStyle::Notched: return "notched";
        case RoomStyle::Ell: return "ell";
        case RoomStyle::Tee: return "tee";
        case RoomStyle::Cross: return "cross";
        case RoomStyle::Stairs: return "stairs";
        case RoomStyle::Horseshoe: return "horseshoe";
        case RoomStyle::Island: return "island";
        case RoomStyle::Split: return "split";
        case RoomStyle::Comb: return "comb";
        case RoomStyle::Neck: return "neck";
        case RoomStyle::Zigzag: return "zigzag";
        case RoomStyle::Alcoves: return "alcoves";
    }
    return "?";
}

std::vector<int> reachFrom(const Room& room, const std::vector<std::uint8_t>& blocked, int start) {
    std::vector<std::uint8_t> seen(room.wall.size(), 0);
    std::vector<int> out{start};
    seen[static_cast<std::size_t>(start)] = 1;
    for (std::size_t k = 0; k < out.size(); ++k) {
        for (int s : room.step) {
            const int j = out[k] + s;
            if (seen[static_cast<std::size_t>(j)] || room.isWall(j) || blocked[static_cast<std::size_t>(j)]) continue;
            seen[static_cast<std::size_t>(j)] = 1;
            out.push_back(j);
        }
    }
    return out;
}

int lonePillars(const Room& room) {
    int n = 0;
    for (int r = 1; r < room.h - 1; ++r) {
        for (int c = 1; c < room.w - 1; ++c) {
            const int i = r * room.w + c;
            n += room.isWall(i) && room.wallNeighbours(i) == 0;
        }
    }
    return n;
}

namespace {

struct Rect {
    int r0, c0, r1, c1;  // inclusive
    int height() const { return r1 - r0 + 1; }
    int width() const { return c1 - c0 + 1; }
};

// Wall pieces stamped into open floor: '#' is wall, '.' leaves the cell.
const std::vector<std::vector<std::string>>& wallPieces() {
    static const std::vector<std::vector<std::string>> pieces = {
        {"##"}, {"###"}, {"##", "##"}, {"#.", "##"}, {"###", ".#."}, {"##."}, {"###", "#.."},
    };
    return pieces;
}

// The cells of piece `index` turned by `turn` (0..7: bit 0 swaps the axes,
// bits 1 and 2 mirror) with its top-left corner at (r0, c0).
std::vector<std::pair<int, int>> pieceCells(int index, int turn, int r0, int c0) {
    const auto& shape = wallPieces()[static_cast<std::size_t>(index)];
    const int sh = static_cast<int>(shape.size()), sw = static_cast<int>(shape[0].size());
    const int th = (turn & 1) ? sw : sh, tw = (turn & 1) ? sh : sw;
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < th; ++i) {
        for (int j = 0; j < tw; ++j) {
            int si = i, sj = j;
            if (turn & 1) std::swap(si, sj);
            if (turn & 2) si = sh - 1 - si;
            if (turn & 4) sj = sw - 1 - sj;
            if (shape[static_cast<std::size_t>(si)][static_cast<std::size_t>(sj)] == '#') out.emplace_back(r0 + i, c0 + j);
        }
    }
    return out;
}

bool connected(const Room& room) {
    const int floor = room.floorCount();
    if (floor == 0) return false;
    int start = 0;
    while (room.isWall(start)) ++start;
    const std::vector<std::uint8_t> none(room.wall.size(), 0);
    return static_cast<int>(reachFrom(room, none, start).size()) == floor;
}

bool hasOpenBlock(const Room& room, int size) {
    for (int r = 1; r + size <= room.h - 1; ++r) {
        for (int c = 1; c + size <= room.w - 1; ++c) {
            bool open = true;
            for (int i = 0; i < size && open; ++i) {
                for (int j = 0; j < size && open; ++j) open = !room.isWall((r + i) * room.w + c + j);
            }
            if (open) return true;
        }
    }
    return false;
}

// Fills every floor cell outside the largest connected floor area.
void keepLargestArea(Room& room) {
    std::vector<int> label(room.wall.size(), -1);
    std::vector<int> sizes;
    const std::vector<std::uint8_t> none(room.wall.size(), 0);
    for (int i = 0; i < room.h * room.w; ++i) {
        if (room.isWall(i) || label[static_cast<std::size_t>(i)] >= 0) continue;
        const auto area = reachFrom(room, none, i);
        for (int j : area) label[static_cast<std::size_t>(j)] = static_cast<int>(sizes.size());
        sizes.push_back(static_cast<int>(area.size()));
    }
    if (sizes.empty()) return;
    const int best = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (int i = 0; i < room.h * room.w; ++i) {
        if (!room.isWall(i) && label[static_cast<std::size_t>(i)] != best) room.wall[static_cast<std::size_t>(i)] = 1;
    }
}

// The images of a cell under the room's symmetry: 0 left-right mirror,
// 1 top-bottom mirror, 2 both, 3 half turn.
std::vector<std::pair<int, int>> images(const Room& room, int symmetry, int r, int c) {
    const int mr = room.h - 1 - r, mc = room.w - 1 - c;
    switch (symmetry) {
        case 0: return {{r, c}, {r, mc}};
        case 1: return {{r, c}, {mr, c}};
        case 2: return {{r, c}, {r, mc}, {mr, c}, {mr, mc}};
        default: return {{r, c}, {mr, mc}};
    }
}

// Stamps a wall piece with its symmetric images when the floor stays in one
// piece and no lone pillar appears; returns whether it did.
bool stampSymmetric(Room& room, int symmetry, const std::vector<std::pair<int, int>>& cells) {
    Room before = room;
    for (const auto& [r, c] : cells) {
        for (const auto& [ir, ic] : images(room, symmetry, r, c)) {
            if (ir < 1 || ic < 1 || ir > room.h - 2 || ic > room.w - 2) {
                room = before;
                return false;
            }
            room.set(ir, ic, true);
        }
    }
    if (!connected(room) || lonePillars(room) > lonePillars(before)) {
        room = before;
        return false;
    }
    return true;
}

// Wall pieces on a lattice inside `area`: at every `spacing` squares a
// piece now and then, with its symmetric images. A piece touches no other
// wall (diagonally neither) except the outer ring, so pieces stand apart
// with a floor path round each.
void latticePieces(Rng& rng, Room& room, int symmetry, const Rect& area, int spacing, int percent) {
    const int r0 = area.r0 + rng.below(spacing), c0 = area.c0 + rng.below(spacing);
    for (int r = r0; r <= area.r1; r += spacing) {
        for (int c = c0; c <= area.c1; c += spacing) {
            if (!rng.chance(percent)) continue;
            const int piece = rng.below(static_cast<int>(wallPieces().size()));
            const auto cells = pieceCells(piece, rng.below(8), r, c);
            bool fits = true;
            for (const auto& [pr, pc] : cells) {
                fits = fits && pr >= area.r0 && pr <= area.r1 && pc >= area.c0 && pc <= area.c1;
                for (int dr = -1; dr <= 1 && fits; ++dr) {
                    for (int dc = -1; dc <= 1 && fits; ++dc) {
                        const int nr = pr + dr, nc = pc + dc;
                        const bool ring = nr <= 0 || nc <= 0 || nr >= room.h - 1 || nc >= room.w - 1;
                        const bool own = std::find(cells.begin(), cells.end(), std::make_pair(nr, nc)) != cells.end();
                        if (!ring && !own && room.isWall(nr, nc)) fits = false;
                    }
                }
            }
            if (fits) stampSymmetric(room, symmetry, cells);
        }
    }
}

std::vector<int> cellsOf(const Room& room, const Rect& rect) {
    std::vector<int> out;
    for (int r = rect.r0; r <= rect.r1; ++r) {
        for (int c = rect.c0; c <= rect.c1; ++c) {
            if (!room.isWall(r, c)) out.push_back(r * room.w + c);
        }
    }
    return out;
}

// A corridor one square wide from cell a to cell b: first along a's row,
// then along b's column (or the other way round).
void corridor(Room& room, int ar, int ac, int br, int bc, bool rowFirst) {
    if (rowFirst) {
        room.fill(ar, ac, ar, bc, false);
        room.fill(ar, bc, br, bc, false);
    } else {
        room.fill(ar, ac, br, ac, false);
        room.fill(br, ac, br, bc, false);
    }
}

// Two to six rectangular chambers on a grid of bays, joined by corridors
// along a spanning tree of the bays, now and then one corridor more.
std::optional<ComposedRoom> chambers(Rng& rng, int rows, int cols) {
    Room room(rows, cols, true);
    const int bayRows = rows >= 8 ? 2 : 1;
    const int bayCols = cols >= 12 ? 3 : 2;
    // Bay edges: bays are separated by one wall line.
    std::vector<int> rowEdge{1}, colEdge{1};
    for (int i = 1; i < bayRows; ++i) rowEdge.push_back(1 + rows * i / bayRows + rng.between(-1, 1));
    rowEdge.push_back(rows + 2);
    for (int i = 1; i < bayCols; ++i) colEdge.push_back(1 + cols * i / bayCols + rng.between(-1, 1));
    colEdge.push_back(cols + 2);
    std::vector<Rect> chamber;
    std::vector<int> kept;
    const int dropped = bayRows * bayCols > 3 && rng.chance(40) ? rng.below(bayRows * bayCols) : -1;
    for (int br = 0; br < bayRows; ++br) {
        for (int bc = 0; bc < bayCols; ++bc) {
            const int top = rowEdge[static_cast<std::size_t>(br)], bottom = rowEdge[static_cast<std::size_t>(br + 1)] - 2;
            const int left = colEdge[static_cast<std::size_t>(bc)], right = colEdge[static_cast<std::size_t>(bc + 1)] - 2;
            const int bh = bottom - top + 1, bw = right - left + 1;
            if (bh < 2 || bw < 2) return std::nullopt;
            const int ch = rng.between(std::max(2, bh - 2), bh), cw = rng.between(std::max(2, bw - 2), bw);
            const int r0 = top + rng.below(bh - ch + 1), c0 = left + rng.below(bw - cw + 1);
            chamber.push_back({r0, c0, r0 + ch - 1, c0 + cw - 1});
            if (br * bayCols + bc != dropped) kept.push_back(br * bayCols + bc);
        }
    }
    for (int k : kept) {
        const Rect& r = chamber[static_cast<std::size_t>(k)];
        room.fill(r.r0, r.c0, r.r1, r.c1, false);
    }
    auto join = [&](int a, int b) {
        const Rect& x = chamber[static_cast<std::size_t>(a)];
        const Rect& y = chamber[static_cast<std::size_t>(b)];
        const int lo = std::max(x.r0, y.r0), hi = std::min(x.r1, y.r1);
        const int left = std::max(x.c0, y.c0), right = std::min(x.c1, y.c1);
        if (lo <= hi && (x.c1 < y.c0 || y.c1 < x.c0)) {
            const int r = rng.between(lo, hi);
            room.fill(r, std::min(x.c1, y.c1), r, std::max(x.c0, y.c0), false);
        } else if (left <= right && (x.r1 < y.r0 || y.r1 < x.r0)) {
            const int c = rng.between(left, right);
            room.fill(std::min(x.r1, y.r1), c, std::max(x.r0, y.r0), c, false);
        } else {
            corridor(room, rng.between(x.r0, x.r1), rng.between(x.c0, x.c1), rng.between(y.r0, y.r1),
                     rng.between(y.c0, y.c1), rng.chance(50));
        }
    };
    // A random spanning tree over the kept bays, neighbours on the bay grid
    // first; a bay cut off by the dropped one is joined to any other.
    std::vector<int> inTree{kept[static_cast<std::size_t>(rng.below(static_cast<int>(kept.size())))]};
    std::vector<std::pair<int, int>> joined;
    while (inTree.size() < kept.size()) {
        std::vector<std::pair<int, int>> options;
        for (int a : inTree) {
            for (int b : kept) {
                if (std::find(inTree.begin(), inTree.end(), b) != inTree.end()) continue;
                const int dr = std::abs(a / bayCols - b / bayCols), dc = std::abs(a % bayCols - b % bayCols);
                if (dr + dc == 1) options.emplace_back(a, b);
            }
        }
        if (options.empty()) {
            for (int a : inTree) {
                for (int b : kept) {
                    if (std::find(inTree.begin(), inTree.end(), b) == inTree.end()) options.emplace_back(a, b);
                }
            }
        }
        const auto [a, b] = options[static_cast<std::size_t>(rng.below(static_cast<int>(options.size())))];
        join(a, b);
        joined.emplace_back(a, b);
        inTree.push_back(b);
    }
    if (kept.size() >= 3 && rng.chance(35)) {
        for (int guard = 0; guard < 10; ++guard) {
            const int a = kept[static_cast<std::size_t>(rng.below(static_cast<int>(kept.size())))];
            const int b = kept[static_cast<std::size_t>(rng.below(static_cast<int>(kept.size())))];
            const int dr = std::abs(a / bayCols - b / bayCols), dc = std::abs(a % bayCols - b % bayCols);
            if (dr + dc != 1 || std::count(joined.begin(), joined.end(), std::make_pair(a, b)) ||
                std::count(joined.begin(), joined.end(), std::make_pair(b, a))) {
                continue;
            }
            join(a, b);
            break;
        }
    }
    // A block in the middle of a big chamber.
    for (int k : kept) {
        const Rect& r = chamber[static_cast<std::size_t>(k)];
        if (r.height() >= 4 && r.width() >= 4 && rng.chance(60)) {
            const int mr = r.r0 + r.height() / 2 - 1 + rng.below(2), mc = r.c0 + r.width() / 2 - 1 + rng.below(2);
            Room before = room;
            if (rng.chance(50)) {
                room.fill(mr, mc, mr, mc + 1, true);
            } else {
                room.fill(mr, mc, mr + 1, mc, true);
            }
            if (!connected(room)) room = before;
        }
    }
    // The goals' chamber: one at an end of the tree where there is one.
    std::vector<int> degree(chamber.size(), 0);
    for (const auto& [a, b] : joined) {
        ++degree[static_cast<std::size_t>(a)];
        ++degree[static_cast<std::size_t>(b)];
    }
    std::vector<int> ends;
    for (int k : kept) {
        if (degree[static_cast<std::size_t>(k)] == 1) ends.push_back(k);
    }
    const std::vector<int>& pick = ends.empty() ? kept : ends;
    const int goalRoom = pick[static_cast<std::size_t>(rng.below(static_cast<int>(pick.size())))];
    ComposedRoom out{room, {}};
    out.goalArea = cellsOf(out.room, chamber[static_cast<std::size_t>(goalRoom)]);
    return out;
}

// One hall with a mirror or half-turn symmetry: notched corners and wall
// pieces standing apart on a lattice, with their images.
std::optional<ComposedRoom> hall(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int symmetry = rng.below(4);
    const int nh = rng.between(0, rows / 4), nw = rng.between(0, cols / 4);
    if (nh > 0 && nw > 0) {
        for (int r = 1; r <= nh; ++r) {
            for (int c = 1; c <= nw; ++c) {
                for (const auto& [ir, ic] : images(room, symmetry, r, c)) room.set(ir, ic, true);
            }
        }
    }
    const int spacing = rng.between(3, 4);
    for (int pass = 0; pass < 4 && hasOpenBlock(room, 4); ++pass) {
        latticePieces(rng, room, symmetry, {1, 1, rows, cols}, spacing, 70);
    }
    if (hasOpenBlock(room, 4)) return std::nullopt;
    ComposedRoom out{room, {}};
    // Goals gathered round the centre, or at one end of the hall.
    const int cr = (rows + 1) / 2, cc = (cols + 1) / 2;
    Rect area = rng.chance(50) ? Rect{cr - 1, cc - 2, cr + 1, cc + 2} : Rect{1, 1, rows, std::max(2, cols / 4)};
    if (symmetry == 1 && area.c0 == 1) area = {1, 1, std::max(2, rows / 4), cols};
    out.goalArea = cellsOf(out.room, area);
    return out;
}

// A ring of floor round a walled core; a core big enough holds a store
// room with one or two doors.
std::optional<ComposedRoom> ring(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int band = rows >= 8 && cols >= 8 && rng.chance(60) ? 2 : 1;
    const Rect core{1 + band, 1 + band, rows - band, cols - band};
    if (core.height() < 2 || core.width() < 2) return std::nullopt;
    room.fill(core.r0, core.c0, core.r1, core.c1, true);
    ComposedRoom out{room, {}};
    // The core's wall is two squares thick where there is room, so that a
    // door is a short corridor.
    const int thick = core.height() >= 7 && core.width() >= 7 && rng.chance(70) ? 2 : 1;
    Rect store{core.r0 + thick, core.c0 + thick, core.r1 - thick, core.c1 - thick};
    if (store.height() >= 2 && store.width() >= 2) {
        out.room.fill(store.r0, store.c0, store.r1, store.c1, false);
        // Doors in the core's wall, not at its corners.
        const int doors = rng.chance(30) ? 2 : 1;
        int firstSide = -1;
        for (int d = 0; d < doors; ++d) {
            int sideOf = rng.below(4);
            if (sideOf == firstSide) sideOf ^= 1;
            firstSide = sideOf;
            const int c = rng.between(store.c0, store.c1), r = rng.between(store.r0, store.r1);
            if (sideOf == 0) out.room.fill(core.r0, c, store.r0 - 1, c, false);
            if (sideOf == 1) out.room.fill(store.r1 + 1, c, core.r1, c, false);
            if (sideOf == 2) out.room.fill(r, core.c0, r, store.c0 - 1, false);
            if (sideOf == 3) out.room.fill(r, store.c1 + 1, r, core.c1, false);
        }
        out.goalArea = cellsOf(out.room, store);
    }
    // Corners cut off the ring, and notches narrowing it, in mirrored pairs.
    const int symmetry = rng.below(4);
    if (rng.chance(50)) {
        for (const auto& [r, c] : images(out.room, symmetry, 1, 1)) out.room.set(r, c, true);
    }
    for (int k = rng.between(0, 2); k > 0; --k) {
        const bool onTop = rng.chance(50);
        const int r = onTop ? 1 : rng.between(2, rows - 1), c = onTop ? rng.between(2, cols - 1) : 1;
        std::vector<std::pair<int, int>> cells{{r, c}};
        cells.emplace_back(onTop ? r : r + 1, onTop ? c + 1 : c);
        stampSymmetric(out.room, symmetry, cells);
    }
    if (band == 2) latticePieces(rng, out.room, symmetry, {1, 1, rows, cols}, 3, 40);
    if (!connected(out.room)) return std::nullopt;
    if (out.goalArea.empty()) {
        out.goalArea = cellsOf(out.room, Rect{1, 1, rows, std::max(2, cols / 3)});
    }
    return out;
}

// Shelves: straight wall runs with aisles of one or two squares between
// them, fixed to alternate walls (a zigzag) or standing free with a gap.
std::optional<ComposedRoom> aisles(Rng& rng, int rows, int cols) {
    const bool across = cols >= rows;
    const int length = across ? cols : rows, depth = across ? rows : cols;
    Room room(rows, cols);
    auto shelf = [&](int at, int from, int to) {
        if (across) {
            room.fill(at, from, at, to, true);
        } else {
            room.fill(from, at, to, at, true);
        }
    };
    const int aisle = depth >= 9 && rng.chance(50) ? 2 : 1 + rng.below(2);
    const int kind = rng.below(3);  // 0 zigzag, 1 free-standing, 2 comb with a spine aisle
    const int spine = kind == 2 ? rng.between(1, 2) : 0;
    int index = 0;
    for (int at = 1 + aisle; at <= depth - aisle; at += aisle + 1, ++index) {
        if (kind == 0) {
            const int gap = rng.between(1, 2);
            if (index % 2 == 0) {
                shelf(at, 1, length - gap);
            } else {
                shelf(at, 1 + gap, length);
            }
        } else if (kind == 1) {
            const int from = 2 + rng.below(2), to = length - 1 - rng.below(2);
            shelf(at, from, to);
            const int gapAt = rng.between(from + 2, std::max(from + 2, to - 2));
            if (gapAt < to) {
                if (across) {
                    room.set(at, gapAt, false);
                } else {
                    room.set(gapAt, at, false);
                }
            }
        } else {
            shelf(at, 1, length - spine - 1);
        }
    }
    if (!connected(room)) return std::nullopt;
    for (int pass = 0; pass < 4 && hasOpenBlock(room, 4); ++pass) {
        latticePieces(rng, room, 0, {1, 1, rows, cols}, 3, 60);
    }
    ComposedRoom out{room, {}};
    // Goals at the far end of the aisles, or along the spine.
    const Rect area = across ? Rect{1, length - std::max(2, spine + 1), rows, cols} : Rect{length - std::max(2, spine + 1), 1, rows, cols};
    out.goalArea = cellsOf(out.room, area);
    return out;
}

// A hub room with wings round it: a wing room on each side (left and right
// always, above and below as a pair or not at all), each joined to the hub
// by a neck one square wide. Mirrored left to right, and top to bottom when
// the wings above and below are alike.
std::optional<ComposedRoom> wings(Rng& rng, int rows, int cols) {
    Room room(rows, cols, true);
    const bool vertical = rows >= 9 && rng.chance(60);
    const int hubH = rng.between(3, std::min(5, rows - 2)), hubW = rng.between(3, std::min(5, cols - 6));
    const int neck = rng.between(1, 2);
    const int armW = std::min(rng.between(2, 4), (cols - hubW - 2 * neck) / 2);
    if (armW < 2) return std::nullopt;
    const int hubTop = (rows - hubH) / 2 + 1, hubLeft = (cols - hubW) / 2 + 1;
    const Rect hub{hubTop, hubLeft, hubTop + hubH - 1, hubLeft + hubW - 1};
    room.fill(hub.r0, hub.c0, hub.r1, hub.c1, false);
    const int armH = rng.between(3, std::min(rows, hubH + 4));
    const int armTop = std::clamp(hubTop + (hubH - armH) / 2 + rng.between(-1, 1), 1, rows - armH + 1);
    const Rect left{armTop, hub.c0 - neck - armW, armTop + armH - 1, hub.c0 - neck - 1};
    const Rect right{armTop, hub.c1 + neck + 1, armTop + armH - 1, hub.c1 + neck + armW};
    room.fill(left.r0, left.c0, left.r1, left.c1, false);
    room.fill(right.r0, right.c0, right.r1, right.c1, false);
    const int neckRow = rng.between(std::max(hub.r0, armTop), std::min(hub.r1, armTop + armH - 1));
    room.fill(neckRow, left.c1 + 1, neckRow, hub.c0 - 1, false);
    room.fill(neckRow, hub.c1 + 1, neckRow, right.c0 - 1, false);
    std::vector<Rect> parts{hub, left, right};
    if (vertical) {
        const int depth = std::min(hub.r0 - 1 - neck, rows - hub.r1 - neck);
        if (depth >= 2) {
            const int w = rng.between(2, std::max(2, std::min(hubW + 2, cols - 2)));
            const int c0 = (cols - w) / 2 + 1;
            const Rect up{hub.r0 - neck - depth, c0, hub.r0 - neck - 1, c0 + w - 1};
            const Rect down{hub.r1 + neck + 1, c0, hub.r1 + neck + depth, c0 + w - 1};
            room.fill(up.r0, up.c0, up.r1, up.c1, false);
            room.fill(down.r0, down.c0, down.r1, down.c1, false);
            const int neckCol = (cols + 1) / 2;
            room.fill(up.r1 + 1, neckCol, hub.r0 - 1, neckCol, false);
            room.fill(hub.r1 + 1, neckCol, down.r0 - 1, neckCol, false);
            parts.push_back(up);
            parts.push_back(down);
        }
    }
    // A piece in the middle of a big hub.
    if (hubH >= 4 && hubW >= 4) room.fill(hub.r0 + hubH / 2 - 1, hub.c0 + hubW / 2 - 1, hub.r0 + hubH / 2 - 1, hub.c0 + (hubW - 1) / 2, true);
    if (!connected(room)) return std::nullopt;
    ComposedRoom out{room, {}};
    out.goalArea = cellsOf(out.room, parts[static_cast<std::size_t>(rng.below(static_cast<int>(parts.size())))]);
    return out;
}

// Two mirrored rooms at the sides and a middle room between them, joined
// by corridors; the middle room keeps the goals.
std::optional<ComposedRoom> twins(Rng& rng, int rows, int cols) {
    Room room(rows, cols, true);
    const int side = rng.between(3, std::max(3, (cols - 3) / 2));
    const int midWidth = cols - 2 * side - 2;
    if (midWidth < 1) return std::nullopt;
    const int sideTop = rng.between(1, std::max(1, rows / 4)), sideBottom = rows - rng.below(std::max(1, rows / 4));
    room.fill(sideTop, 1, sideBottom, side, false);
    room.fill(sideTop, cols - side + 1, sideBottom, cols, false);
    // Mirrored notches in the outer corners of the side rooms.
    if (rng.chance(50)) {
        const int nh = rng.between(1, 2), nw = rng.between(1, std::max(1, side - 2));
        const bool top = rng.chance(50);
        const int r0 = top ? sideTop : sideBottom - nh + 1;
        room.fill(r0, 1, r0 + nh - 1, nw, true);
        room.fill(r0, cols - nw + 1, r0 + nh - 1, cols, true);
    }
    const int midHeight = rng.between(2, std::max(2, std::min(4, rows - 2)));
    const int midTop = rng.between(1, rows - midHeight + 1);
    const Rect mid{midTop, side + 2, midTop + midHeight - 1, side + 1 + midWidth};
    room.fill(mid.r0, mid.c0, mid.r1, mid.c1, false);
    // Doors from the side rooms into the middle, at mirrored rows.
    const int doorLo = std::max(mid.r0, sideTop), doorHi = std::min(mid.r1, sideBottom);
    if (doorLo <= doorHi) {
        const int door = rng.between(doorLo, doorHi);
        room.set(door, side + 1, false);
        room.set(door, cols - side, false);
    } else {
        // The rooms do not face each other: a corridor along the bottom.
        const int r = std::min(rows, std::max(sideBottom, mid.r1) + 1);
        room.fill(r, 1 + side / 2, r, cols - side / 2, false);
        room.fill(std::min(mid.r1, r), mid.c0 + midWidth / 2, r, mid.c0 + midWidth / 2, false);
        room.fill(sideBottom, 1 + side / 2, r, 1 + side / 2, false);
        room.fill(sideBottom, cols - side / 2, r, cols - side / 2, false);
    }
    for (int pass = 0; pass < 4 && hasOpenBlock(room, 4); ++pass) {
        latticePieces(rng, room, 0, {1, 1, rows, side}, 3, 70);
    }
    if (!connected(room) || hasOpenBlock(room, 4)) return std::nullopt;
    ComposedRoom out{room, {}};
    out.goalArea = cellsOf(out.room, mid);
    return out;
}


// ---- compact outlines: one room sized to a small puzzle, its shape made
// by cut corners, arms and thin walls one square thick ----

// A thin wall piece (a bar of two or three squares, or an ell of three)
// standing free in the floor: no wall beside it, diagonally neither, except
// that one end may lean on the outline.
void thinPieces(Rng& rng, Room& room, int count) {
    static const std::vector<std::vector<std::pair<int, int>>> shapes = {
        {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {2, 0}},
        {{0, 0}, {0, 1}, {1, 0}}, {{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}, {{0, 1}, {1, 0}, {1, 1}},
    };
    for (int placed = 0, guard = 0; placed < count && guard < 60; ++guard) {
        const auto& shape = shapes[static_cast<std::size_t>(rng.below(static_cast<int>(shapes.size())))];
        const int r0 = rng.between(1, room.h - 2), c0 = rng.between(1, room.w - 2);
        std::vector<std::pair<int, int>> cells;
        for (const auto& [dr, dc] : shape) cells.emplace_back(r0 + dr, c0 + dc);
        bool fits = true;
        int touching = 0;
        for (const auto& [r, c] : cells) {
            if (r < 1 || c < 1 || r > room.h - 2 || c > room.w - 2 || room.isWall(r, c)) fits = false;
            for (int dr = -1; dr <= 1 && fits; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const bool own = std::find(cells.begin(), cells.end(), std::make_pair(r + dr, c + dc)) != cells.end();
                    if (!own && room.isWall(r + dr, c + dc)) ++touching;
                }
            }
        }
        // Leaning on the outline touches up to three wall squares round one end.
        if (!fits || touching > 3) continue;
        Room before = room;
        for (const auto& [r, c] : cells) room.set(r, c, true);
        if (!connected(room) || lonePillars(room) > lonePillars(before)) {
            room = before;
            continue;
        }
        ++placed;
    }
}

// A rectangle with two or three corners cut away.
Room notched(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int corners = rng.between(2, 3), first = rng.below(4);
    for (int k = 0; k < corners; ++k) {
        const int corner = (first + k) % 4;
        const int h = rng.between(1, std::max(1, rows / 3)), w = rng.between(1, std::max(1, cols / 3));
        const int r0 = corner < 2 ? 1 : rows - h + 1, c0 = corner % 2 == 0 ? 1 : cols - w + 1;
        room.fill(r0, c0, r0 + h - 1, c0 + w - 1, true);
    }
    return room;
}

// Two arms at a right angle, each two to four squares wide.
Room ell(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int armH = rng.between(2, std::max(2, rows / 2)), armW = rng.between(2, std::max(2, cols / 2));
    const bool top = rng.chance(50), left = rng.chance(50);
    const int r0 = top ? 1 : armH + 1, r1 = top ? rows - armH : rows;
    const int c0 = left ? 1 : armW + 1, c1 = left ? cols - armW : cols;
    room.fill(r0, c0, r1, c1, true);
    return room;
}

// A bar across the top and a stem down from it, or with the corners of both
// ends cut: a tee or a cross.
Room tee(Rng& rng, int rows, int cols, bool cross) {
    Room room(rows, cols);
    const int stem = rng.between(2, std::max(2, cols / 2)), bar = rng.between(2, std::max(2, rows / 2));
    const int left = 1 + rng.between(1, std::max(1, cols - stem - 1));
    const int right = left + stem;  // first column right of the stem
    const int barTop = cross ? rng.between(2, std::max(2, rows - bar)) : 1;
    const int barBottom = barTop + bar - 1;
    room.fill(barBottom + 1, 1, rows, left - 1, true);
    room.fill(barBottom + 1, right, rows, cols, true);
    if (cross) {
        room.fill(1, 1, barTop - 1, left - 1, true);
        room.fill(1, right, barTop - 1, cols, true);
    }
    return room;
}

// Rows shifted step by step: the top left and the bottom right cut in stairs.
Room stairs(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int width = rng.between(std::max(3, cols / 2), std::max(3, cols - 2));
    const int stepRows = rng.between(1, 2);
    const int shift = std::max(1, (cols - width) * stepRows / std::max(1, rows - 1));
    for (int r = 1; r <= rows; ++r) {
        const int start = 1 + std::min(cols - width, ((rows - r) / stepRows) * shift);
        room.fill(r, 1, r, start - 1, true);
        room.fill(r, start + width, r, cols, true);
    }
    return room;
}

// A wall one square thick reaching into the room from one side: the floor
// runs round its end like a horseshoe.
Room horseshoe(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    if (rng.chance(50)) {
        const int c = rng.between(3, cols - 2), len = rng.between(2, rows - 2);
        if (rng.chance(50)) room.fill(1, c, len, c, true);
        else room.fill(rows - len + 1, c, rows, c, true);
    } else {
        const int r = rng.between(3, rows - 2), len = rng.between(2, cols - 2);
        if (rng.chance(50)) room.fill(r, 1, r, len, true);
        else room.fill(r, cols - len + 1, r, cols, true);
    }
    return room;
}

// A wall one square thick standing free in the middle, a way round it.
Room island(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const bool across = cols >= rows ? rng.chance(75) : rng.chance(25);
    if (across) {
        const int r = rng.between(3, rows - 2), c0 = rng.between(3, std::max(3, cols / 2 - 1));
        room.fill(r, c0, r, rng.between(c0 + 1, cols - 2), true);
    } else {
        const int c = rng.between(3, cols - 2), r0 = rng.between(3, std::max(3, rows / 2 - 1));
        room.fill(r0, c, rng.between(r0 + 1, rows - 2), c, true);
    }
    return room;
}

// Two rooms side by side, a wall one square thick between them with one or
// two doors.
Room split(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int c = rng.between(3, cols - 2);
    room.fill(1, c, rows, c, true);
    const int doors = rng.between(1, 2);
    for (int k = 0; k < doors; ++k) room.set(rng.between(1, rows), c, false);
    // The rooms differ: one of them loses a corner.
    const int h = rng.between(1, std::max(1, rows / 3));
    if (rng.chance(50)) room.fill(1, 1, h, rng.between(1, c - 2), true);
    else room.fill(rows - h + 1, c + 2 + rng.below(2), rows, cols, true);
    return room;
}

// Teeth one square thick from one long side: bays to park boxes in.
Room comb(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const bool top = rng.chance(50);
    const int len = rng.between(2, std::max(2, rows / 2));
    for (int c = rng.between(2, 3); c <= cols - 1; c += rng.between(3, 4)) {
        if (top) room.fill(1, c, len, c, true);
        else room.fill(rows - len + 1, c, rows, c, true);
    }
    return room;
}

// Two rooms of different heights joined by a neck one square wide.
Room neck(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int c0 = rng.between(3, std::max(3, cols / 2 - 1)), length = rng.between(1, 2);
    const int c1 = std::min(cols - 2, c0 + length - 1);
    const int door = rng.between(2, rows - 1);
    room.fill(1, c0, rows, c1, true);
    room.fill(door, c0, door, c1, false);
    const int cut = rng.between(1, std::max(1, rows / 3));
    if (rng.chance(50)) room.fill(1, 1, cut, c0 - 1, true);
    else room.fill(rows - cut + 1, c1 + 1, rows, cols, true);
    return room;
}

// Two blocks offset like a letter S.
Room zigzag(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    const int h = rng.between(1, std::max(1, rows / 2 - 1)), w = rng.between(2, std::max(2, cols / 2));
    room.fill(1, 1, h, w, true);
    room.fill(rows - h + 1, cols - w + 1 - rng.below(2), rows, cols, true);
    return room;
}

// A rectangle whose walls open into single-square alcoves.
Room alcoves(Rng& rng, int rows, int cols) {
    Room room(rows, cols);
    room.fill(1, 1, 1, cols, true);
    room.fill(rows, 1, rows, cols, true);
    room.fill(1, 1, rows, 1, true);
    room.fill(1, cols, rows, cols, true);
    const int count = rng.between(2, 4);
    for (int k = 0; k < count; ++k) {
        switch (rng.below(4)) {
            case 0: room.set(1, rng.between(3, cols - 2), false); break;
            case 1: room.set(rows, rng.between(3, cols - 2), false); break;
            case 2: room.set(rng.between(3, rows - 2), 1, false); break;
            default: room.set(rng.between(3, rows - 2), cols, false); break;
        }
    }
    return room;
}

std::optional<ComposedRoom> outlined(Rng& rng, RoomStyle style, int rows, int cols) {
    Room room(rows, cols);
    switch (style) {
        case RoomStyle::Notched: room = notched(rng, rows, cols); break;
        case RoomStyle::Ell: room = ell(rng, rows, cols); break;
        case RoomStyle::Tee: room = tee(rng, rows, cols, false); break;
        case RoomStyle::Cross: room = tee(rng, rows, cols, true); break;
        case RoomStyle::Stairs: room = stairs(rng, rows, cols); break;
        case RoomStyle::Horseshoe: room = horseshoe(rng, rows, cols); break;
        case RoomStyle::Island: room = island(rng, rows, cols); break;
        case RoomStyle::Split: room = split(rng, rows, cols); break;
        case RoomStyle::Comb: room = comb(rng, rows, cols); break;
        case RoomStyle::Neck: room = neck(rng, rows, cols); break;
        case RoomStyle::Zigzag: room = zigzag(rng, rows, cols); break;
        case RoomStyle::Alcoves: room = alcoves(rng, rows, cols); break;
        default: return std::nullopt;
    }
    if (!connected(room)) return std::nullopt;
    thinPieces(rng, room, rng.between(0, (rows * cols) / 30));
    return ComposedRoom{room, {}};
}

}  // namespace

std::optional<ComposedRoom> composeRoom(Rng& rng, RoomStyle style, int rows, int cols) {
    std::optional<ComposedRoom> out;
    switch (style) {
        case RoomStyle::Chambers: out = chambers(rng, rows, cols); break;
        case RoomStyle::Hall: out = hall(rng, rows, cols); break;
        case RoomStyle::Ring: out = ring(rng, rows, cols); break;
        case RoomStyle::Aisles: out = aisles(rng, rows, cols); break;
        case RoomStyle::Wings: out = wings(rng, rows, cols); break;
        case RoomStyle::Twins: out = twins(rng, rows, cols); break;
        default: out = outlined(rng, style, rows, cols); break;
    }
    if (!out) return out;
    keepLargestArea(out->room);
    std::erase_if(out->goalArea, [&](int cell) { return out->room.isWall(cell); });
    if (out->room.floorCount() < rows * cols / 3 || lonePillars(out->room) > 1) return std::nullopt;
    return out;
}

}  // namespace tarrik

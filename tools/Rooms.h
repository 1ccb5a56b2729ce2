#pragma once

// Rooms for the level generator, composed from designed pieces: chambers
// joined by corridors, halls with mirrored wall pieces, rings round a store
// room, warehouse aisles, wings of a cross or an L, twin rooms beside a
// middle room; or one compact room of a named outline with thin walls. Every piece is a rectangle or a small shape of two or more
// wall squares, so walls run straight and a lone one-square pillar is rare.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarrik {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Uniform in [lo, hi]; lo when hi < lo.
    int between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

// A rectangular grid of walls and floor inside a wall ring; cells are
// indexed row * w + col, and the four neighbours of a cell are at
// i + step[d] (up, down, left, right).
struct Room {
    int h = 0;
    int w = 0;
    std::vector<std::uint8_t> wall;
    std::array<int, 4> step{};

    // An interior of rows x cols inside the ring, all floor or all wall.
    Room(int rows, int cols, bool solid = false);
    bool isWall(int i) const { return wall[static_cast<std::size_t>(i)] != 0; }
    bool isWall(int r, int c) const { return r < 0 || c < 0 || r >= h || c >= w || isWall(r * w + c); }
    void set(int r, int c, bool isWallNow);
    // Every cell of rows r0..r1 and columns c0..c1 (inclusive, clipped to the interior).
    void fill(int r0, int c0, int r1, int c1, bool isWallNow);
    int wallNeighbours(int i) const;
    int floorCount() const;
};

// The first six compose large rooms from pieces; the rest are compact
// outlines for a small puzzle each, named by their shape.
enum class RoomStyle {
    Chambers, Hall, Ring, Aisles, Wings, Twins,
    Notched, Ell, Tee, Cross, Stairs, Horseshoe, Island, Split, Comb, Neck, Zigzag, Alcoves,
};
inline constexpr int ROOM_STYLE_COUNT = 18;
inline constexpr int FIRST_OUTLINE_STYLE = 6;

// The style's name as the level file and the report write it.
const char* roomStyleName(RoomStyle style);

struct ComposedRoom {
    Room room;
    // Where the goals go when the level gathers them in one place (a store
    // room, the end of a wing); empty when the style has no such place.
    std::vector<int> goalArea;
};

// A room of the style in an interior of at most rows x cols, all its floor
// in one piece. Empty when this seed's pieces did not fit together.
std::optional<ComposedRoom> composeRoom(Rng& rng, RoomStyle style, int rows, int cols);

// Wall squares with floor on all four sides.
int lonePillars(const Room& room);

// Cells reachable from `start` without crossing walls or cells marked in
// `blocked` (same size as room.wall), in breadth-first order.
std::vector<int> reachFrom(const Room& room, const std::vector<std::uint8_t>& blocked, int start);

}  // namespace tarrik

// The generator's rooms: every style composes rooms that keep their promises.

#include <gtest/gtest.h>

#include "tools/Rooms.h"

namespace tarrik {
namespace {

// A style may return no room for some seeds, so each of 40 seeds is tried and only the rooms
// actually made are checked.
TEST(Rooms, everyStyleMakesRoomsOfOnePieceWithinTheSizeAsked) {
    for (int style = 0; style < ROOM_STYLE_COUNT; ++style) {
        const RoomStyle s = static_cast<RoomStyle>(style);
        int made = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Rng rng(seed);
            // Rows run 8 to 11 and columns 9 to 13 with the seed; seed 7, for example, asks for 11
            // x 11.
            const int rows = 8 + static_cast<int>(seed % 4), cols = 9 + static_cast<int>(seed % 5);
            const auto composed = composeRoom(rng, s, rows, cols);
            if (!composed) continue;
            ++made;
            const Room& room = composed->room;
            SCOPED_TRACE(std::string(roomStyleName(s)) + " seed " + std::to_string(seed));
            // The wall ring adds one square on each side, so the room must fill exactly the size
            // asked plus two.
            ASSERT_EQ(room.h, rows + 2);
            ASSERT_EQ(room.w, cols + 2);
            for (int r = 0; r < room.h; ++r) {
                EXPECT_TRUE(room.isWall(r, 0) && room.isWall(r, room.w - 1));
            }
            for (int c = 0; c < room.w; ++c) EXPECT_TRUE(room.isWall(0, c) && room.isWall(room.h - 1, c));
            // The first floor cell in row order seeds the search; with no cells blocked, it must
            // reach every floor cell when the floor is one piece.
            int start = 0;
            while (room.isWall(start)) ++start;
            const std::vector<std::uint8_t> none(room.wall.size(), 0);
            EXPECT_EQ(static_cast<int>(reachFrom(room, none, start).size()), room.floorCount()) << "floor in pieces";
            EXPECT_LE(lonePillars(room), 1);
            for (int cell : composed->goalArea) EXPECT_FALSE(room.isWall(cell));
        }
        // At least 11 of the 40 seeds must produce a room for each style.
        EXPECT_GT(made, 10) << roomStyleName(s);
    }
}

}  // namespace
}  // namespace tarrik

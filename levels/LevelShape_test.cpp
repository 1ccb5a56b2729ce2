// Holes and lone pillars in a level's picture.

#include <gtest/gtest.h>

#include "levels/LevelShape.h"
#include "platform/testing/LevelTesting.h"
#include "levels/LevelText.h"

namespace tarrik {
namespace {

using testing::level;

TEST(LevelShape, countsSealedSquaresAndLonePillars) {
    struct Case {
        const char* name;
        const char* text;
        int sealed, pillars;
    };
    const Case cases[] = {
        {"a closed room", "#######\n#@ $ .#\n#######", 0, 0},
        // Floor behind a wall the man cannot get round: a hole in the room.
        {"a pocket of two squares", "########\n#@$.#  #\n########", 2, 0},
        // Floor outside the wall ring is outside, not a pocket.
        {"floor beyond the ring", "  #####\n###@$.#\n#  ####", 0, 0},
        {"a pillar with floor all round", "#######\n#@    #\n#  #  #\n#  $ .#\n#######", 0, 1},
        {"a bar of two is no lone pillar", "#######\n#@    #\n# ##  #\n#  $ .#\n#######", 0, 0},
        // A pillar in a pocket is not counted: the man never walks round it.
        {"a pillar inside a pocket", "#########\n#@$.#   #\n#   # # #\n#   #   #\n#########", 8, 0},
    };
    for (const Case& c : cases) {
        const TextLevel lv = level(c.text);
        EXPECT_EQ(sealedSquares(lv), c.sealed) << c.name;
        EXPECT_EQ(lonePillars(lv), c.pillars) << c.name;
    }
}

}  // namespace
}  // namespace tarrik

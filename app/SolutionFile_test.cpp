#include "app/SolutionFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::fileContent;
using testing::putFile;

Bytes mapOf(const std::vector<std::string>& rows) { return encodeLevelMap(testing::boardFromText(rows)); }

// Solved by "R" (1 move, 1 push) or "lrR"; level TWO by "rR".
const Bytes ONE = mapOf({"######", "#-@$.#", "######"});
const Bytes TWO = mapOf({"######", "#@-$.#", "######"});

LevelBests both(const char* lurd) {
    const Solution s = *solutionFromLurd(lurd);
    return {s, s};
}

std::string line(int level, const char* kind, const char* lurd, const Bytes& map) {
    const Solution s = *solutionFromLurd(lurd);
    return std::to_string(level) + " " + kind + " " + std::to_string(s.moves) + " " + std::to_string(s.pushes) + " " +
           lurd + " " + levelMapMark(map);
}

TEST(SolutionFileTest, aNewFileHoldsTheBestsAfterItsHeader) {
    testing::ScratchDir dir;
    const SolutionFile file(dir.file(SOLUTION_FILE_NAME));
    EXPECT_FALSE(file.bestsOf(1, ONE).solved());  // no file yet
    ASSERT_TRUE(file.write(1, ONE, both("lrR")));
    ASSERT_TRUE(file.write(1, ONE, both("R")));
    ASSERT_TRUE(file.write(1, ONE, both("lrR")));  // no better: nothing changes
    ASSERT_TRUE(file.write(2, TWO, both("rR")));
    EXPECT_EQ(file.bestsOf(1, ONE), both("R"));
    EXPECT_EQ(file.bestsOf(2, TWO), both("rR"));
    const std::string content = fileContent(dir.file(SOLUTION_FILE_NAME));
    EXPECT_EQ(content.substr(content.find('\n') + 1), line(1, "moves", "R", ONE) + "\n" + line(1, "pushes", "R", ONE) +
                                                          "\n" + line(2, "moves", "rR", TWO) + "\n" +
                                                          line(2, "pushes", "rR", TWO) + "\n");
    EXPECT_EQ(content.front(), '#');
}

// Comments, blank lines, repeated lines and lines that do not read are the
// player's or another version's, and each stays where it was; only the
// line a new best replaces changes.
TEST(SolutionFileTest, everyLineItDoesNotReplaceStaysWhereItWas) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    const std::vector<std::string> before = {
        "# kept by hand",
        "1 moves 3 1 lrR",                         // the first version's line: no mark
        "1 moves 3 1 lrR",                         // the same again
        "",
        "3 moves 4 1 urDD",                        // counts that disagree with the steps
        "4 moves 2 0 ux",                          // a letter that is no step
        "5 fewest 2 0 ul",                         // another kind
        "0 moves 2 0 ul",                          // no level 0
        "6 moves 2 0 ul extra",                    // more than a line holds
        "1 pushes 3 1 lrR\r",                      // written on another system
        "# the end",
    };
    std::string text;
    for (const std::string& l : before) text += l + "\n";
    putFile(path, text);
    const SolutionFile file(path);
    EXPECT_EQ(file.bestsOf(1, ONE), both("lrR"));

    ASSERT_TRUE(file.write(1, ONE, both("R")));
    ASSERT_TRUE(file.write(2, TWO, both("rR")));
    std::vector<std::string> after = before;
    after[1] = line(1, "moves", "R", ONE);
    after[9] = line(1, "pushes", "R", ONE);
    after.push_back(line(2, "moves", "rR", TWO));
    after.push_back(line(2, "pushes", "rR", TWO));
    std::string expected;
    for (const std::string& l : after) expected += l + "\n";
    EXPECT_EQ(fileContent(path), expected);
    EXPECT_EQ(file.bestsOf(1, ONE), both("R"));
}

// A level number given to another map, and lines that do not solve the map:
// none of them counts, each stays in the file, and the level's next real
// solution takes the place of the first one of its kind.
TEST(SolutionFileTest, onlySolutionsOfTheLevelsMapCount) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    const std::vector<std::string> lines = {
        line(1, "moves", "rR", TWO),     // solves the map it was played on, which level 1 no longer is
        "1 moves 3 0 lrl",               // the first version's line that solves nothing
        "1 pushes 3 1 lrR 00000000",     // steps that solve the map, marked as of another
        "1 pushes 2 1 rR",               // steps into the wall
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    putFile(path, text);
    const SolutionFile file(path);
    EXPECT_FALSE(file.bestsOf(1, ONE).solved());
    EXPECT_EQ(file.bestsOf(1, TWO), both("rR"));  // the map it was played on: it counts there

    // Not better than 2 moves, yet the first real solution of level 1's map.
    ASSERT_TRUE(file.write(1, ONE, both("lrR")));
    EXPECT_EQ(file.bestsOf(1, ONE), both("lrR"));
    EXPECT_EQ(fileContent(path), line(1, "moves", "lrR", ONE) + "\n" + lines[1] + "\n" +
                                     line(1, "pushes", "lrR", ONE) + "\n" + lines[3] + "\n");
}

// "RRR" is the fewest moves (3, 3 pushes), "urDD" the fewest pushes (4, 2).
TEST(SolutionFileTest, aBestOfOneKindStandingOnTheOtherKindsLineIsKept) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    const Bytes map = mapOf({"########", "#------#", "#-@$--.#", "#------#", "#--.---#", "########"});
    // The only line holds both bests, as a file whose pushes line was lost would.
    putFile(path, line(9, "moves", "urDD", map) + "\n");
    const SolutionFile file(path);
    ASSERT_TRUE(file.write(9, map, both("RRR")));
    EXPECT_EQ(file.bestsOf(9, map), (LevelBests{*solutionFromLurd("RRR"), *solutionFromLurd("urDD")}));
    EXPECT_EQ(fileContent(path), line(9, "moves", "RRR", map) + "\n" + line(9, "pushes", "urDD", map) + "\n");
}

// Each copy of the game reads its bests when a level is solved and writes
// when it beats them; meanwhile another copy may have written better ones.
TEST(SolutionFileTest, aWriteKeepsABetterBestAnotherCopyWroteMeanwhile) {
    testing::ScratchDir dir;
    const SolutionFile first(dir.file(SOLUTION_FILE_NAME)), second(dir.file(SOLUTION_FILE_NAME));
    ASSERT_FALSE(first.bestsOf(1, ONE).solved());
    ASSERT_TRUE(second.write(1, ONE, both("R")));
    ASSERT_TRUE(first.write(1, ONE, both("lrR")));
    EXPECT_EQ(second.bestsOf(1, ONE), both("R"));
}

TEST(SolutionFileTest, twoCopiesWritingAtOnceLoseNothing) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    // One copy solves the odd levels, the other the even ones, each level once.
    constexpr int LEVELS = 80;
    auto writer = [&path](int first, const Bytes& map, const char* lurd) {
        const SolutionFile file(path);
        for (int level = first; level <= LEVELS; level += 2)
            if (!file.write(level, map, both(lurd))) return false;
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(writer(2, TWO, "rR") ? 0 : 1);
    const bool written = writer(1, ONE, "R");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(written);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const SolutionFile::Contents contents = SolutionFile(path).read();
    for (int level = 1; level <= LEVELS; ++level)
        EXPECT_EQ(contents.bestsOf(level, level % 2 ? ONE : TWO), both(level % 2 ? "R" : "rR")) << level;
}

// Writing over a file that could not be read would lose every level in it.
TEST(SolutionFileTest, aFileThatCannotBeReadIsNotWrittenOver) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    std::filesystem::create_directory(path);  // unreadable as a file, even to root
    const SolutionFile file(path);
    EXPECT_FALSE(file.read().readable);
    EXPECT_FALSE(file.write(1, ONE, both("R")));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace tarrik

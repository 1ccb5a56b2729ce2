#include "app/SolutionFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::fileContent;
using testing::putFile;

TEST(SolutionFileTest, bestsComeBackAsWrittenBesideLinesItCannotRead) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    const SolutionFile file(path);
    EXPECT_FALSE(file.bestsOf(3).solved());  // no file yet
    // Lines of no use to the game, each kept as it is.
    const std::vector<std::string> foreign = {
        "3 moves 4 1 urDD",        // counts that disagree with the steps
        "4 moves 2 0 ux",          // a letter that is no step
        "5 fewest 2 0 ul",         // another kind
        "0 moves 2 0 ul",          // no level 0
        "6 moves 2 0 ul extra",    // more than a line holds
    };
    std::string before = "# a comment\n";
    for (const std::string& line : foreign) before += line + "\n";
    putFile(path, before);

    const LevelBests three{Solution{3, 3, "RRR"}, Solution{4, 2, "urDD"}};
    ASSERT_TRUE(file.write(3, three));
    ASSERT_TRUE(file.write(101, LevelBests{Solution{1, 1, "L"}, Solution{1, 1, "L"}}));

    EXPECT_EQ(file.bestsOf(3), three);
    EXPECT_EQ(file.bestsOf(101).byPushes, (Solution{1, 1, "L"}));
    const SolutionFile::Contents read = file.read();
    EXPECT_EQ(read.levels.size(), 2u);
    EXPECT_EQ(read.otherLines, foreign);
    EXPECT_NE(fileContent(path).find("3 pushes 4 2 urDD\n"), std::string::npos);
}

TEST(SolutionFileTest, aLevelWithOneReadableLineHasItForBoth) {
    testing::ScratchDir dir;
    putFile(dir.file(SOLUTION_FILE_NAME), "8 pushes 3 1 luR\n8 moves 9 9 garbled\n");
    const LevelBests bests = SolutionFile(dir.file(SOLUTION_FILE_NAME)).bestsOf(8);
    EXPECT_EQ(bests.byMoves, (Solution{3, 1, "luR"}));
    EXPECT_EQ(bests.byPushes, (Solution{3, 1, "luR"}));
}

// Writing over a file that could not be read would lose every level in it.
TEST(SolutionFileTest, aFileThatCannotBeReadIsNotWrittenOver) {
    testing::ScratchDir dir;
    const std::string path = dir.file(SOLUTION_FILE_NAME);
    std::filesystem::create_directory(path);  // unreadable as a file, even to root
    const SolutionFile file(path);
    EXPECT_FALSE(file.read().readable);
    EXPECT_FALSE(file.write(1, LevelBests{Solution{1, 0, "l"}, Solution{1, 0, "l"}}));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace tarrik

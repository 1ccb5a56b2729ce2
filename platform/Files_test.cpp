/*
 * Checks the helpers that read and write whole files, using a scratch directory. Written bytes
 * come back unchanged, and reads refuse files over their limit as well as paths that are not
 * readable regular files. Failed writes leave what was there, and a replaced file keeps its mode.
 * Several tests list the directory afterwards to show that no temporary file from a write was left
 * beside its target.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::ScratchDir;
using testing::fileContent;
using testing::putFile;

// Only the names, without the directory, in whatever order the iterator gives; the tests compare
// against one-name lists, so that order does not matter.
std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

TEST(Files, writtenBytesReadBackExactly) {
    ScratchDir dir;
    const std::string path = dir.file("level.map");
    Bytes big(100000);
    // Seven is odd, so i * 7 cut to a byte runs through all 256 values in every 256 bytes, and a
    // dropped or shifted byte would change the content.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    // From bytes a text mode would alter (zero, CR, LF), through a large file, to an empty file
    // and a single byte, each written over the same path so that each write replaces the one
    // before.
    const Bytes contents[] = {Bytes{0x00, 0xFF, 0x0D, 0x0A, 0x00}, big, Bytes{}, Bytes{1}};
    for (const Bytes& data : contents) {
        ASSERT_TRUE(writeWholeFile(path, data)) << data.size();
        // The limit equals the size, so a file of exactly maxBytes must be accepted; for the empty
        // file that limit is 0.
        EXPECT_EQ(readWholeFile(path, data.size()), data) << data.size();
    }
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"level.map"}) << "no temporary left";
}

TEST(Files, fileLargerThanTheLimitIsRefused) {
    ScratchDir dir;
    const std::string path = dir.file("f");
    putFile(path, "0123456789A");
    // The file holds 11 bytes, so a limit of 10 is refused and 11 is the smallest one accepted.
    EXPECT_EQ(readWholeFile(path, 10), std::nullopt);
    EXPECT_EQ(readWholeFile(path, 0), std::nullopt);
    ASSERT_TRUE(readWholeFile(path, 11).has_value());
    EXPECT_EQ(readWholeFile(path, 11)->size(), 11u);
}

// A file can hold more than its size said when it was opened (it grew, or
// it is one of the kernel's, which all say 0): it is read to its end, and
// refused once that passes the limit.
TEST(Files, aFileLongerThanItsStatedSizeIsReadToItsEnd) {
    const std::optional<Bytes> status = readWholeFile("/proc/self/status", 1u << 20);
    ASSERT_TRUE(status.has_value());
    EXPECT_GT(status->size(), 100u);
    const std::string text(status->begin(), status->end());
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(readWholeFile("/proc/self/status", status->size() / 2), std::nullopt);
}

TEST(Files, unreadablePathsGiveNothing) {
    ScratchDir dir;
    EXPECT_EQ(readWholeFile(dir.file("missing"), 1000), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.path(), 1000), std::nullopt) << "a directory";
    EXPECT_EQ(readWholeFile("", 1000), std::nullopt);
    putFile(dir.file("a"), "x");
    // The NUL would cut a C path at the existing file "a"; the whole string must still be refused
    // rather than that file read.
    EXPECT_EQ(readWholeFile(dir.file("a") + std::string("\0b", 2), 1000), std::nullopt);
}

TEST(Files, failedWriteLeavesWhatWasThere) {
    ScratchDir dir;
    const std::string sub = dir.file("sub");
    // A directory holding a file stands at the target; writing over it must fail and leave the
    // inner file untouched.
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    putFile(sub + "/inside", "keep");

    EXPECT_FALSE(writeWholeFile(sub, Bytes{1, 2, 3})) << "a directory is not replaced";
    EXPECT_EQ(fileContent(sub + "/inside"), "keep");
    EXPECT_FALSE(writeWholeFile(dir.file("no/such/file"), Bytes{1}));
    EXPECT_FALSE(writeWholeFile("", Bytes{1}));
    EXPECT_FALSE(writeWholeFile(dir.file("x") + std::string("\0y", 2), Bytes{1}));
    // Only the directory remains, so none of the four failed writes left a temporary behind.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"sub"}) << "no temporary left";
}

TEST(Files, replacedFileKeepsItsPermissions) {
    ScratchDir dir;
    const std::string path = dir.file("box.ini");
    putFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeWholeFile(path, Bytes{'n', 'e', 'w'}));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(fileContent(path), "new");
}

}  // namespace
}  // namespace tarrik

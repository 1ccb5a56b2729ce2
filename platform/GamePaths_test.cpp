/*
 * Checks the choice of folders in three ways. A table of layouts runs through gamePathsFor with a
 * fake file system made of a set of directory names. gamePathsOf then runs against real scratch
 * folders and environment variables. Finally createUserFolders makes the folders, and reports a
 * folder blocked by a file. Each table row shows one rule through a concrete case, from a plain
 * build tree to folders given for a single run.
 */
#include "platform/GamePaths.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::ScratchDir;

// `what` names the case in failure messages; the isDirectory callback reports only the paths in
// `directories` as existing.
struct LayoutCase {
    const char* what;
    std::string programDir;
    std::set<std::string> directories;  // what exists on the fake file system
    UserFolders user;
    GamePaths expected;
};

// Only a home; the XDG variables are empty and both run folders take their empty defaults.
const UserFolders PLAYER{"/home/p", "", ""};
// What /usr/bin with PLAYER gives: settings under .config, and the store and recordings sharing
// the data folder.
const GamePaths INSTALLED_USR{true, "/home/p/.config/tarrik", "/home/p/.local/share/tarrik",
                              "/home/p/.local/share/tarrik", "/usr/share/tarrik"};

TEST(GamePaths, theLayoutTheProgramRunsInDecidesWhereFilesGo) {
    // The first case has a share/tarrik beside the build folder, but the folder is named build,
    // not bin, so the layout stays portable.
    const LayoutCase cases[] = {
        {"build tree", "/src/tarrik/build", {"/src/tarrik/share/tarrik"}, PLAYER,
         {false, "/src/tarrik/build", "", "/src/tarrik/build", "/src/tarrik/build"}},
        {"installed under /usr", "/usr/bin", {"/usr/share/tarrik"}, PLAYER, INSTALLED_USR},
        {"trailing slash on the program's folder", "/usr/bin/", {"/usr/share/tarrik"}, PLAYER, INSTALLED_USR},
        {"a bin folder without our share folder is a portable copy", "/usr/bin", {"/usr/share/other"}, PLAYER,
         GamePaths::portable("/usr/bin")},
        {"only a folder named exactly bin counts", "/opt/t/mybin", {"/opt/t/share/tarrik"}, PLAYER,
         GamePaths::portable("/opt/t/mybin")},
        {"prefix of its own, XDG folders set", "/opt/t/bin", {"/opt/t/share/tarrik"},
         {"/home/p", "/cfg/", "/data"},
         {true, "/cfg/tarrik", "/data/tarrik", "/data/tarrik", "/opt/t/share/tarrik"}},
        {"relative XDG folders are ignored", "/usr/bin", {"/usr/share/tarrik"}, {"/home/p", "cfg", "data"},
         INSTALLED_USR},
        {"installed at the root", "/bin", {"/share/tarrik"}, {"/", "", ""},
         {true, "/.config/tarrik", "/.local/share/tarrik", "/.local/share/tarrik", "/share/tarrik"}},
        {"no home but both XDG folders", "/usr/bin", {"/usr/share/tarrik"}, {"", "/c", "/d"},
         {true, "/c/tarrik", "/d/tarrik", "/d/tarrik", "/usr/share/tarrik"}},
        {"no home and no XDG folders: nowhere better than beside the program", "/usr/bin",
         {"/usr/share/tarrik"}, {"", "/c", ""}, GamePaths::portable("/usr/bin")},
        {"folders given for the run take the settings and the store, in a build tree", "/src/tarrik/build", {},
         {"/home/p", "", "", "/run/s/", "run/store"},
         {false, "/run/s", "run/store", "/src/tarrik/build", "/src/tarrik/build"}},
        {"folders given for the run take the settings and the store, installed", "/usr/bin", {"/usr/share/tarrik"},
         {"/home/p", "", "", "/run/s", "/run/store"},
         {true, "/run/s", "/run/store", "/home/p/.local/share/tarrik", "/usr/share/tarrik"}},
        {"the settings folder alone", "/usr/bin", {"/usr/share/tarrik"}, {"/home/p", "", "", "/run/s", ""},
         {true, "/run/s", "/home/p/.local/share/tarrik", "/home/p/.local/share/tarrik", "/usr/share/tarrik"}},
    };
    // Each field is compared on its own, so a failure names the field and, through `what`, the
    // case.
    for (const LayoutCase& c : cases) {
        const GamePaths got =
            gamePathsFor(c.programDir, c.user, [&](const std::string& p) { return c.directories.count(p) > 0; });
        EXPECT_EQ(got.installed, c.expected.installed) << c.what;
        EXPECT_EQ(got.settingsDir, c.expected.settingsDir) << c.what;
        EXPECT_EQ(got.storeDir, c.expected.storeDir) << c.what;
        EXPECT_EQ(got.recordingsDir, c.expected.recordingsDir) << c.what;
        EXPECT_EQ(got.helpDir, c.expected.helpDir) << c.what;
    }
}

TEST(GamePaths, theRealFileSystemAndEnvironmentAreConsulted) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("prefix/bin"));
    const std::string programDir = dir.file("prefix/bin");
    // Before share/tarrik exists, prefix/bin looks like a portable copy, whatever HOME holds.
    EXPECT_FALSE(gamePathsOf(programDir).installed);
    std::filesystem::create_directories(dir.file("prefix/share/tarrik"));
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    // Absolute XDG folders in the scratch directory keep the result apart from the tester's HOME;
    // both variables are unset afterwards, not restored.
    const GamePaths paths = gamePathsOf(programDir);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(paths.installed);
    EXPECT_EQ(paths.settingsDir, dir.file("config/tarrik"));
    EXPECT_EQ(paths.storeDir, dir.file("data/tarrik"));
    EXPECT_EQ(paths.helpDir, dir.file("prefix/share/tarrik"));
}

TEST(GamePaths, anInstalledGameMakesItsFoldersOnFirstStart) {
    ScratchDir dir;
    // Recordings share the store's folder; helpDir is not among the folders createUserFolders
    // makes.
    const GamePaths paths{true, dir.file("a/b/config"), dir.file("c/data"), dir.file("c/data"), "/usr/share/tarrik"};
    ASSERT_TRUE(createUserFolders(paths));
    EXPECT_TRUE(std::filesystem::is_directory(paths.settingsDir));
    EXPECT_TRUE(std::filesystem::is_directory(paths.storeDir));
    // The folders already exist, and is_directory, not create_directories, decides the result, so
    // a second start still succeeds.
    EXPECT_TRUE(createUserFolders(paths)) << "the second start finds them made";
}

TEST(GamePaths, aFolderThatCannotBeMadeIsReported) {
    ScratchDir dir;
    testing::putFile(dir.file("file"), "x");
    // A regular file stands where "config" would need a parent, so the settings folder cannot be
    // made and the call fails.
    const GamePaths blocked{true, dir.file("file/config"), dir.file("data"), dir.file("data"), ""};
    EXPECT_FALSE(createUserFolders(blocked));
    // A portable layout returns true without touching the disk, which the exists check below
    // confirms.
    EXPECT_TRUE(createUserFolders(GamePaths::portable(dir.file("file/missing"))))
        << "a portable game makes nothing";
    EXPECT_FALSE(std::filesystem::exists(dir.file("file/missing")));
}

}  // namespace
}  // namespace tarrik

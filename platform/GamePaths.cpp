/*
 * Works out where the game's settings, store, recordings and help live, from the running program's
 * folder and the user's environment. layoutPaths takes the installed layout only for a folder
 * named exactly bin with a share/tarrik sibling and a usable home or absolute XDG folders;
 * otherwise it falls back to the portable layout. gamePathsFor then lets folders given for the run
 * replace the settings and store folders. gamePathsOf feeds it the real environment and file
 * system, and createUserFolders makes the installed folders afterwards.
 */
#include "platform/GamePaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarrik {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// An XDG variable counts only when it holds an absolute path; otherwise the
// folder under home that the XDG rules name instead.
std::string baseFolder(const std::string& variable, const std::string& home, const char* underHome) {
    if (isAbsolute(variable)) return withoutTrailingSlashes(variable);
    // A home of "/" becomes "" so that root gives "/.config" rather than "//.config"; a relative
    // variable such as "cfg" ends up here too.
    return (home == "/" ? "" : home) + underHome;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

GamePaths GamePaths::portable(const std::string& programDir) {
    const std::string dir = withoutTrailingSlashes(programDir);
    // In field order: not installed, settings beside the program, an empty store (the current
    // directory), and recordings and help beside the program.
    return {false, dir, "", dir, dir};
}

namespace {

GamePaths layoutPaths(const std::string& programDir, const UserFolders& user,
                      const std::function<bool(const std::string&)>& isDirectory) {
    const std::string dir = withoutTrailingSlashes(programDir);
    const std::size_t slash = dir.rfind('/');
    // The last component must be exactly "/bin": "/opt/t/mybin" compares "/mybin" and fails, while
    // "/bin" itself matches with slash 0 and gives "/share/tarrik".
    if (slash == std::string::npos || dir.compare(slash, std::string::npos, "/bin") != 0)
        return GamePaths::portable(dir);
    const std::string shareDir = dir.substr(0, slash) + "/share/tarrik";
    if (!isDirectory(shareDir)) return GamePaths::portable(dir);
    const std::string home = withoutTrailingSlashes(user.home);
    // With no home to go by, the files stay where a portable game keeps
    // them rather than in a made-up place.
    if (!isAbsolute(home) && !(isAbsolute(user.xdgConfigHome) && isAbsolute(user.xdgDataHome)))
        return GamePaths::portable(dir);
    const std::string configDir = baseFolder(user.xdgConfigHome, home, "/.config") + "/tarrik";
    const std::string dataDir = baseFolder(user.xdgDataHome, home, "/.local/share") + "/tarrik";
    return {true, configDir, dataDir, dataDir, shareDir};
}

}  // namespace

GamePaths gamePathsFor(const std::string& programDir, const UserFolders& user,
                       const std::function<bool(const std::string&)>& isDirectory) {
    GamePaths paths = layoutPaths(programDir, user, isDirectory);
    // Applied after the layout, so they hold in both layouts; trailing slashes are trimmed, but a
    // relative folder stays relative.
    if (!user.settingsDir.empty()) paths.settingsDir = withoutTrailingSlashes(user.settingsDir);
    if (!user.storeDir.empty()) paths.storeDir = withoutTrailingSlashes(user.storeDir);
    return paths;
}

GamePaths gamePathsOf(const std::string& programDir) {
    UserFolders user{environment("HOME"), environment("XDG_CONFIG_HOME"), environment("XDG_DATA_HOME"),
                     environment("TARRIK_SETTINGS_DIR"), environment("TARRIK_STORE_DIR")};
    if (user.home.empty()) {
        // With HOME unset or empty the password database is asked; if that fails too, home stays
        // empty and layoutPaths needs both XDG folders.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) user.home = entry->pw_dir;
    }
    return gamePathsFor(programDir, user, [](const std::string& path) {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    });
}

bool createUserFolders(const GamePaths& paths) {
    if (!paths.installed) return true;
    for (const std::string* dir : {&paths.settingsDir, &paths.storeDir, &paths.recordingsDir}) {
        std::error_code ec;
        // The error is ignored: success is judged by is_directory afterwards, so a folder that
        // already exists passes and a file in the way fails.
        std::filesystem::create_directories(*dir, ec);
        if (!std::filesystem::is_directory(*dir, ec)) return false;
    }
    return true;
}

}  // namespace tarrik

#pragma once

// Where the game keeps the player's files. Run from its build tree or from a
// folder the player copied it to, it keeps them where it always has: box.ini
// and the help page beside the program, the store in the current directory.
// Installed (the program in <prefix>/bin, its data in <prefix>/share/tarrik)
// it must not write beside itself, and a start from the desktop's menu runs
// in the home folder; so the settings go to the XDG config folder and the
// store and recordings to the XDG data folder. The layout decides, not a
// write test: root can write anywhere.

#include <functional>
#include <string>

namespace tarrik {

struct GamePaths {
    bool installed = false;
    std::string settingsDir;    // holds box.ini
    std::string storeDir;       // holds Z-VEK.edb; empty means the current directory
    std::string recordingsDir;  // where the recording dialogs start
    std::string helpDir;        // holds box.html

    // Everything beside the program, the store in the current directory.
    static GamePaths portable(const std::string& programDir);
};

// The environment's say, each empty when unset.
struct UserFolders {
    std::string home;
    std::string xdgConfigHome;
    std::string xdgDataHome;
    // TARRIK_SETTINGS_DIR and TARRIK_STORE_DIR: folders given for one run,
    // in any layout, so that a test run leaves the player's own files alone.
    std::string settingsDir = {};
    std::string storeDir = {};
};

// `programDir` is the absolute folder of the running program; `isDirectory`
// is asked about the share folder of an installed layout.
GamePaths gamePathsFor(const std::string& programDir, const UserFolders& user,
                       const std::function<bool(const std::string&)>& isDirectory);

// The same for this process: its environment (the home folder from the
// password database when HOME is unset) and the real file system.
GamePaths gamePathsOf(const std::string& programDir);

// Makes the folders an installed game writes to, with their parents. False
// when one of them cannot be made; a portable game needs none.
bool createUserFolders(const GamePaths& paths);

}  // namespace tarrik

// Writes the fuzz targets' seed corpora from the game's own files: built-in
// levels and their solutions, the settings the game writes, the store it
// creates, the texts it keeps. Usage: make_fuzz_seeds <source dir> <corpus dir>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Solution.h"
#include "levels/BuiltInLevels.h"
#include "platform/ProfileFile.h"
#include "recording/RecordingFile.h"
#include "schemes/SchemeStore.h"
#include "levels/LevelText.h"

using namespace tarrik;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent directories first, so a seed can go into a corpus subdirectory that does not
// exist yet.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The built-in level's map bytes as a string, which is the first part of each level_map seed.
std::string levelBlock(int n) {
    const auto map = builtInLevel(n);
    return std::string(map.begin(), map.end());
}

}  // namespace

// Takes exactly two arguments; anything else prints the usage and exits with 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source dir> <corpus dir>\n", argv[0]);
        return 2;
    }
    const fs::path source = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);

    std::vector<std::string> solutions;
    {
        std::ifstream in(source / "assets/levels/solutions.txt");
        for (std::string line; std::getline(in, line) && solutions.size() < 3;) solutions.push_back(line);
    }

    for (int n = 1; n <= 3; ++n) {
        const std::vector<std::int32_t> keys = keysOfLurd(solutions.at(static_cast<std::size_t>(n - 1)));
        const auto map = builtInLevel(n);
        write(out / "recording" / ("level" + std::to_string(n) + ".rec"), str(encodeRecordingFile(map, keys)));
        // The level map target: the map, then the solution as commands,
        // with an undo (4) after every third step.
        std::string commands;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Each key code less 37 becomes one command byte; with i % 3 == 2 the undo follows
            // steps 3, 6, 9 and so on.
            commands += static_cast<char>(keys[i] - 37);
            if (i % 3 == 2) commands += '\x04';
        }
        write(out / "level_map" / ("level" + std::to_string(n)), levelBlock(n) + commands);
    }
    // Level 4 with no keys gives the header-only case of a recording.
    write(out / "recording" / "no-keys.rec", str(encodeRecordingFile(builtInLevel(4), {})));

    // The settings as the game writes them, in each line ending.
    const fs::path scratch = fs::temp_directory_path() / ("tarrik-seeds-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    {
        ProfileFile ini((scratch / "box.ini").string());
        ini.writeString("score", "lastscore", "7");
        ini.writeString("config", "ren", std::string(DEFAULT_SCHEME_NAME));
        ini.writeString("config", "sound", std::string(DEFAULT_SCHEME_NAME));
        ini.writeString("config", "gui", std::string(DEFAULT_SCHEME_NAME));
        ini.writeString("sound", "sound", "1");
        ini.writeString("box", "box1", "12");
        ini.writeString("box", "box2", "19");
    }
    // Read back only after the block has ended and the profile object is gone.
    const std::string ini = readText(scratch / "box.ini");
    auto withBreaks = [&ini](const std::string& eol) {
        std::string s;
        // Each '\n' becomes eol, so one settings text yields the LF, CRLF and CR seeds.
        for (char c : ini) s += c == '\n' ? eol : std::string(1, c);
        return s;
    };
    // Input header for the profile target: the length bytes 3, 4, 2 match "box", "box2" and "44",
    // so the seed writes box2=44 in [box].
    const std::string write44 = std::string("\x03\x04\x02", 3) + "box" + "box2" + "44";
    write(out / "profile" / "lf", write44 + ini);
    write(out / "profile" / "crlf", write44 + withBreaks("\r\n"));
    write(out / "profile" / "cr", write44 + withBreaks("\r"));
    write(out / "profile" / "last-byte-cr", write44 + "[box]\nbox1=10\r");
    // Lengths 4, 3, 1 for "temp", "key", "v": a write to a section the file lacks, onto the file
    // with its last byte dropped.
    write(out / "profile" / "new-section", std::string("\x04\x03\x01", 3) + "temp" + "key" + "v" + ini.substr(0, ini.size() - 1));

    write(out / "gbk" / "kinds", std::string(KIND_SCENE_SCHEME) + std::string(KIND_MAN_SCHEME) +
                                     std::string(KIND_MUSIC_SCHEME) + std::string(KIND_LEVEL));
    write(out / "gbk" / "default-name", std::string(DEFAULT_SCHEME_NAME) + " box7");
    write(out / "gbk" / "utf8", "默认方案 \xF0\x9F\x98\x80 x");

    const std::string levels = readText(source / "assets/levels/levels.txt");
    std::size_t cut = 0;
    // Each search starts one past the last find, so cut stops at the third blank line; if there
    // are fewer, the whole file is kept.
    for (int i = 0; i < 3 && cut != std::string::npos; ++i) cut = levels.find("\n\n", cut + 1);
    // Keeps the text through the first '\n' of the third blank line, so it holds the levels ahead
    // of it.
    write(out / "level_text" / "levels-1-3.txt", levels.substr(0, cut == std::string::npos ? levels.size() : cut + 1));
    {
        // file.levels.at(0) throws when the text yields no level.
        LevelFile file = readLevelText(levels);
        write(out / "level_text" / "level-1-written.txt", writeLevelText(file.levels.at(0)));
    }

    // Collections as players exchange them, and moves.
    {
        const std::string shapes =
            "My collection\r\n\r\n; first\r\n7#\r\n#@-$-.#\r\n7#\r\nTitle: First\r\nAuthor: Someone\r\n\r\n"
            "; no man\r\n#####\r\n#-$.#\r\n#####\r\n\r\n; bar\r\n-|6#|#@$.-#|#4_#|6#\r\n\r\n"
            "Title: Ahead\r\n  #####\r\n  #@$.#x\r\n  #####\r\n";
        write(out / "level_collection" / "shapes.txt", shapes);
        std::string utf16 = "\xFF\xFE";
        // Each byte followed by a zero, after the FF FE mark, is UTF-16 little-endian for this
        // all-ASCII text.
        for (char c : shapes) utf16 += std::string{c, '\0'};
        write(out / "level_collection" / "utf16.txt", utf16);
        std::string written;
        for (int n = 1; n <= 3; ++n) written += collectionEntry(builtInTextLevel(n), std::to_string(n));
        write(out / "level_collection" / "levels-1-3-written.txt", written);
        std::string boards;
        // 200 boards of a single wall square each.
        for (int i = 0; i < 200; ++i) boards += "#\n\n";
        write(out / "level_collection" / "one-wall-boards.txt", boards);
        write(out / "level_collection" / "bars.txt", "#" + std::string(1000, '|') + "\n");
        write(out / "level_collection" / "moves.txt", solutions.at(0));
        write(out / "level_collection" / "moves-run-length.txt", "3r2L\r\n u12D");
        // Larger than the board: 19 x 11 kept as written, 3 x 65 too large.
        std::string larger = "; tall\n11#\n#@$.------#\n";
        for (int i = 0; i < 16; ++i) larger += "#---------#\n";
        larger += "11#\n\n; wide\n65#|#@$.60-#|65#\n";
        write(out / "level_collection" / "larger.txt", larger);
    }

    // The store as a first start creates it, and with one level in it.
    {
        const fs::path old = fs::current_path();
        // The store file is made in the current directory, so work happens inside scratch until
        // the old path is restored below.
        fs::current_path(scratch);
        SchemeStore store;
        if (!store.openSchemeStore()) return 1;
        // Closing before the file is read gives the bytes of a store just created.
        store.closeTable();
        write(out / "store" / "new.edb", readText(scratch / "Z-VEK.edb"));
        if (!store.openSchemeStore()) return 1;
        const auto map = builtInLevel(1);
        store.addLevelRecord(1, Bytes(map.begin(), map.end()));
        store.closeTable();
        write(out / "store" / "one-level.edb", readText(scratch / "Z-VEK.edb"));
        // Levels larger than the board: one as an import keeps it, and a
        // row whose size is not its squares'.
        if (!store.openSchemeStore()) return 1;
        // Eleven lines of 19 squares, so the 9 rows recorded for level 102 below do not match its
        // text.
        std::string large = std::string(19, '#') + "\n#@$." + std::string(14, ' ') + "#\n";
        for (int i = 0; i < 8; ++i) large += "#" + std::string(17, ' ') + "#\n";
        large += std::string(19, '#') + "\n";
        const TextLevel level = readLevelText(large).levels.at(0);
        store.addNewLevelsOfAnySize(101, {level}, {{"seed", "large", ""}});
        store.table().runSql("INSERT INTO tarrik_large_levels(level, row_count, col_count, squares) VALUES(102, 9, 19, ?1)",
                             {writeLevelText(level)});
        // Small pages keep the file within the store target's longest input.
        if (!store.table().runSql("PRAGMA page_size = 1024", {}) || !store.table().runSql("VACUUM", {})) return 1;
        store.closeTable();
        write(out / "store" / "large-levels.edb", readText(scratch / "Z-VEK.edb"));
        fs::current_path(old);
    }
    // The scratch directory is removed only after every seed has been written.
    fs::remove_all(scratch);
    return 0;
}

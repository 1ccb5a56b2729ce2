/*
 * Tests ProfileFile against real files in a scratch directory: each test lays down raw bytes with
 * putFile, then checks what getString, getInt and snapshot report, and for writes the exact bytes
 * left behind, read with fileContent. The fixture gives every test a fresh directory and a
 * ProfileFile bound to box.ini inside it, which does not exist until a test creates it. Reads are
 * checked across line endings, letter case, quotes and number parsing. Writes are checked to touch
 * only their own key, to create what is missing, and to refuse input that could not read back as
 * given.
 */
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

using testing::ScratchDir;
using testing::fileContent;
using testing::putFile;

const std::string kDefaultGbk = "\xC4\xAC\xC8\xCF\xB7\xBD\xB0\xB8";  // "默认方案"

// Members start in declaration order: dir, then path built from dir, then ini bound to path;
// reordering them would hand ini an unset path.
class ProfileFileTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string path = dir.file("box.ini");
    ProfileFile ini{path};
};

// With no file, storedValue gets nothing from readWholeFile and falls back to the default; no read
// path ever writes.
TEST_F(ProfileFileTest, missingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(ini.getString("config", "ren", kDefaultGbk), kDefaultGbk);
    EXPECT_EQ(ini.getInt("score", "lastscore", 1), 1);
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading never creates the file";

    // [score] exists but is empty, so find never reaches a key line and keyLine stays -1.
    putFile(path, "[config]\nren=a\n[score]\n");
    EXPECT_EQ(ini.getString("config", "gui", "d"), "d");
    EXPECT_EQ(ini.getString("other", "ren", "d"), "d");
    EXPECT_EQ(ini.getInt("score", "lastscore", 1), 1);
    // An empty section or key is turned away by storedValue before the file is even read.
    EXPECT_EQ(ini.getString("config", "", "d"), "d");
    EXPECT_EQ(ini.getString("", "ren", "d"), "d");
    // A default's trailing blanks go, as with the profile functions.
    EXPECT_EQ(ini.getString("config", "gui", " d  "), " d");
}

TEST_F(ProfileFileTest, readsNamesWithoutCaseAndValuesWithoutSurroundingBlanks) {
    // "orphan" comes before any section, so find never has inSection set for it. "half" has only
    // an opening quote, so unquote keeps it. "eq=a=b" splits at the first '=', giving "a=b". The
    // second [CONFIG] block is searched because find sets inSection again at each matching header.
    putFile(path,
            "; settings\r\n"
            "orphan=before any section\r\n"
            "  [ Config ]  \r\n"
            "Ren = man one  \r\n"
            "GUI=\"quoted\"\r\n"
            "sound='x'\r\n"
            "half=\"open\r\n"
            "; ren=comment\r\n"
            "eq=a=b\r\n"
            "[box]\r\n"
            "ren=other section\r\n"
            "[CONFIG]\r\n"
            "extra=second block\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"config", "ren", "man one"}, {"CONFIG", "REN", "man one"}, {"config", "gui", "quoted"},
        {"config", "sound", "x"},     {"config", "half", "\"open"}, {"config", "eq", "a=b"},
        {"box", "REN", "other section"}, {"config", "extra", "second block"},
        {"config", "orphan", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.getString(c.section, c.key, "-"), c.value) << c.section << "/" << c.key;
    }
}

// kMaxValueBytes cuts both a stored value and a default: 300 bytes come back as 254.
TEST_F(ProfileFileTest, longValueIsCutTo254Bytes) {
    const std::string value(300, 'v');
    putFile(path, "[config]\nren=" + value + "\n");
    EXPECT_EQ(ini.getString("config", "ren", ""), value.substr(0, 254));
    EXPECT_EQ(ini.getString("config", "gui", value), value.substr(0, 254));
}

// The sound is on only when the setting reads as 1: a value that is there
// but holds no number must switch it off, not fall back to the default 1.
TEST_F(ProfileFileTest, soundSettingIsOnOnlyForAValueOfOne) {
    struct Case {
        const char* file;
        bool on;
    };
    // Traced through intOfValue: "1abc" stops at 'a' and gives 1; a missing or empty value gives
    // the default 1; "on" has no digits and gives 0. "4294967297" is clamped to INT_MAX; reducing
    // it modulo 2^32 would instead give 1 and turn the sound on.
    const Case cases[] = {
        {"[sound]\nsound=1\n", true},        {"[sound]\nsound= 1 \n", true},
        {"[sound]\nsound=1abc\n", true},     {"[sound]\nsound=01\n", true},
        {"", true},                           {"[sound]\n", true},
        {"[sound]\nsound=\n", true},         {"[sound]\nsound=   \n", true},
        {"[sound]\nsound=0\n", false},       {"[sound]\nsound=2\n", false},
        {"[sound]\nsound=on\n", false},      {"[sound]\nsound=abc\n", false},
        {"[sound]\nsound=-\n", false},       {"[sound]\nsound=x1\n", false},
        {"[sound]\nsound=-1\n", false},      {"[sound]\nsound=4294967297\n", false},
    };
    for (const Case& c : cases) {
        putFile(path, c.file);
        EXPECT_EQ(ini.getInt("sound", "sound", 1) == 1, c.on) << '"' << c.file << '"';
    }
}

// The level to resume reads as 0, not as the default 1, when the value holds
// no number; an empty or missing one gives the default.
TEST_F(ProfileFileTest, getIntWithoutDigitsGivesZeroButEmptyGivesTheDefault) {
    struct Case {
        const char* value;
        int expected;
    };
    // unquote strips the two quotes of "\"\"" to an empty value and trim empties "\t", so both
    // give the default 1. "+" loses its sign and then has no digits, giving 0, as does ".5".
    const Case cases[] = {
        {"first", 0}, {"+", 0}, {".5", 0}, {"\"\"", 1}, {"", 1}, {"\t", 1}, {"3rd", 3},
    };
    for (const Case& c : cases) {
        putFile(path, std::string("[score]\nlastscore=") + c.value + "\n");
        EXPECT_EQ(ini.getInt("score", "lastscore", 1), c.expected) << '"' << c.value << '"';
    }
    putFile(path, "[score]\nother=7\n");
    EXPECT_EQ(ini.getInt("score", "lastscore", 1), 1);
}

TEST_F(ProfileFileTest, getIntTakesTheLeadingDecimalNumber) {
    struct Case {
        const char* value;
        int expected;
    };
    const int d = 42;
    // "- 3" loses its sign, then meets a blank, not a digit, so it gives 0. "0x10" stops at 'x'
    // after "0". For the 30-digit value, magnitude stops growing once it passes INT_MAX + 1, so
    // the long long never overflows before the clamp.
    const Case cases[] = {
        {"12abc", 12},        {"  -7", -7},          {"abc", 0},
        {"", d},              {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"+5", 5},            {"-", 0},              {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"0x10", 0},        {"007", 7},
        {"1 2", 1},           {"- 3", 0},            {"\"15\"", 15},
        {"123456789012345678901234567890", INT_MAX},
    };
    for (const Case& c : cases) {
        putFile(path, std::string("[score]\nlastscore=") + c.value + "\n");
        EXPECT_EQ(ini.getInt("score", "lastscore", d), c.expected) << '"' << c.value << '"';
    }
}

// A list of every level's score reads box.ini once; each of its reads must
// answer as reading the file again would.
TEST_F(ProfileFileTest, aSnapshotReadsEachValueAsTheFileDoes) {
    // The byte-order mark is skipped by parseLines. box1 appears twice and the first, 12, wins in
    // getInt and in valuesOf alike, because emplace keeps the first entry. "stray" has no '=' and
    // is ignored. box6 reads -3 from the second [box] block. box0 and box8 are absent and give -1
    // both ways.
    putFile(path, "\xEF\xBB\xBF[Box]\r\nbox1=12\r\nBOX2 = 7 \r\nbox3=\r\nbox4=abc\r\nbox5=\"9\"\r\n"
                  "box1=99\r\nstray\r\n[other]\r\nbox6=1\r\n[box]\r\nbox6=-3\r\nbox7=99999999999\r\n");
    const ProfileFile file(path);
    const ProfileFile::Snapshot snapshot = file.snapshot();
    for (const char* section : {"box", "BOX", "other", "none"})
        for (int n = 0; n <= 8; ++n) {
            const std::string key = "box" + std::to_string(n);
            EXPECT_EQ(snapshot.getInt(section, key, -1), file.getInt(section, key, -1)) << section << " " << key;
        }
    EXPECT_EQ(snapshot.getInt("box", "box2", 0), 7);
    // A file that cannot be read gives a snapshot with no values, so every read returns its
    // default.
    EXPECT_EQ(ProfileFile(path + ".missing").snapshot().getInt("box", "box1", 5), 5);
}

TEST_F(ProfileFileTest, writeChangesOnlyItsKeyAndKeepsEverythingElse) {
    putFile(path,
            "; Tarrik settings\r\n"
            "[Config]\r\n"
            "REN = old man\r\n"
            "; chosen in the chooser\r\n"
            "gui=scene\r\n"
            "\r\n"
            "[box]\r\n"
            "box1=12\r\n");
    // ren is replaced in place, keeping the "REN = " spelling. sound goes after gui=scene, the
    // last non-blank line of [Config], so the blank line before [box] stays where it was. The
    // "\r\n" of new lines is copied from the file's first line break.
    ASSERT_TRUE(ini.writeString("config", "ren", "new"));
    ASSERT_TRUE(ini.writeString("CONFIG", "sound", "music"));
    ASSERT_TRUE(ini.writeString("box", "box2", "30"));
    EXPECT_EQ(fileContent(path),
              "; Tarrik settings\r\n"
              "[Config]\r\n"
              "REN = new\r\n"
              "; chosen in the chooser\r\n"
              "gui=scene\r\n"
              "sound=music\r\n"
              "\r\n"
              "[box]\r\n"
              "box1=12\r\n"
              "box2=30\r\n");
    EXPECT_EQ(ini.getString("config", "ren", ""), "new");
}

TEST_F(ProfileFileTest, writeCreatesTheFileSectionOrKeyAsNeeded) {
    struct Case {
        const char* before;  // nullptr: no file
        const char* section;
        const char* key;
        const char* after;
    };
    // "[a]\nk=v" has no final line break, so the inserted key is preceded by one; eol is "\n",
    // taken from the break after [a]. A file that already ends in a blank line gets no second one
    // before the new section. In "[a]\n[b]\n", sectionLastLine is the [a] header itself, so the
    // key goes right after it.
    const Case cases[] = {
        {nullptr, "score", "lastscore", "[score]\nlastscore=5\n"},
        {"[score]\nlastscore=4\n", "sound", "sound", "[score]\nlastscore=4\n\n[sound]\nsound=5\n"},
        {"[a]\nk=v", "a", "j", "[a]\nk=v\nj=5\n"},
        {"[a]\nk=v", "b", "k", "[a]\nk=v\n\n[b]\nk=5\n"},
        {"[a]\r\nk=v", "b", "k", "[a]\r\nk=v\r\n\r\n[b]\r\nk=5\r\n"},
        {"[a]\nk=v\n\n", "b", "k", "[a]\nk=v\n\n[b]\nk=5\n"},
        {"[a]\n[b]\n", "a", "k", "[a]\nk=5\n[b]\n"},
        // An editor's byte-order mark must not hide the first section.
        {"\xEF\xBB\xBF[a]\nk=v\n", "a", "k", "\xEF\xBB\xBF[a]\nk=5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // Each case starts from its own content, or from no file when before is null.
        std::filesystem::remove(path);
        if (c.before) putFile(path, c.before);
        ASSERT_TRUE(ini.writeString(c.section, c.key, "5"));
        EXPECT_EQ(fileContent(path), c.after);
        EXPECT_EQ(ini.getInt(c.section, c.key, 0), 5);
    }
}

// Every line ending parses, and a write keeps every other value. Before,
// a last line ending in a lone CR swallowed the next key: writing box2 said
// done, box2 never read back and box1 read "10\rbox2=44".
TEST_F(ProfileFileTest, everyLineEndingParsesAndSurvivesAWrite) {
    // In the last file, "10\r\r\n" ends box1 with a lone "\r", because lineBreakAt sees a second
    // "\r" rather than "\n"; an empty line ending in "\r\n" follows.
    const std::string files[] = {
        "[box]\nbox1=10\r",  // the 14 bytes of the report
        "[box]\nbox1=10\n",
        "[box]\r\nbox1=10\r\n",
        "[box]\rbox1=10\r",
        "[box]\nbox1=10",
        "[box]\r\nbox1=10\r",
        "[sound]\rsound=1\r\n[box]\nbox1=10\r\r\n",
    };
    for (const std::string& before : files) {
        SCOPED_TRACE(::testing::PrintToString(before));
        putFile(path, before);
        EXPECT_EQ(ini.getString("box", "box1", "-"), "10");
        ASSERT_TRUE(ini.writeString("box", "box2", "44"));
        EXPECT_EQ(ini.getString("box", "box2", "-"), "44");
        EXPECT_EQ(ini.getString("box", "box1", "-"), "10");
        ASSERT_TRUE(ini.writeString("box", "box1", "9"));
        ASSERT_TRUE(ini.writeString("score", "lastscore", "3"));
        EXPECT_EQ(ini.getInt("box", "box1", 0), 9);
        EXPECT_EQ(ini.getInt("box", "box2", 0), 44);
        EXPECT_EQ(ini.getInt("score", "lastscore", 0), 3);
        if (before.find("sound") != std::string::npos) {
            EXPECT_EQ(ini.getInt("sound", "sound", 0), 1);
        }
        // One line per key, however often it was written.
        const std::string after = fileContent(path);
        // find equal to rfind means the key appears at most once, so each rewrite replaced its
        // line instead of adding another.
        EXPECT_EQ(after.find("box1="), after.rfind("box1="));
        EXPECT_EQ(after.find("box2="), after.rfind("box2="));
    }
}

// Blanks at a value's ends, or quotes around it, would be taken off by a
// read: such a value is written quoted, so that it reads back as given (a
// scheme named with a trailing blank is a name of its own).
TEST_F(ProfileFileTest, valuesWithBlanksOrQuotesAtTheirEndsReadBackAsWritten) {
    // A one-byte "\"" is not a quoted pair, so writtenForm leaves it bare, and unquote, which
    // needs two bytes, keeps it. "a \"b\" c" starts with 'a' and is written as is.
    const std::string values[] = {kDefaultGbk + " ", " lead", "\"quoted\"", "'single'", "\"", "a \"b\" c", "x"};
    for (const std::string& v : values) {
        ASSERT_TRUE(ini.writeString("config", "gui", v)) << v;
        EXPECT_EQ(ini.getString("config", "gui", "-"), v);
    }
    // Only one gui line remains, so each write replaced the same line.
    EXPECT_EQ(fileContent(path), "[config]\ngui=x\n");
}

TEST_F(ProfileFileTest, gbkValueBytesRoundTrip) {
    // Trail bytes of GBK can be ASCII punctuation ("\x5C" is a backslash).
    const std::string values[] = {kDefaultGbk, "\xD7\x5C\xC4\xAC", "a=b;c[d]", "", "\xF0\x9F\x98"};
    for (const std::string& v : values) {
        ASSERT_TRUE(ini.writeString("config", "ren", v));
        EXPECT_EQ(ini.getString("config", "ren", "-"), v);
    }
}

TEST_F(ProfileFileTest, badInputIsRefusedAndTheFileKept) {
    putFile(path, "[config]\nren=a\n");
    struct Case {
        std::string section;
        std::string key;
        std::string value;
    };
    // Each case fails a check in writeString: a line break or zero byte in the value, an empty
    // name, "]" in the section, "=" or a leading ";" in the key, or blanks at a name's ends.
    const Case cases[] = {
        {"config", "ren", "two\nlines"},  {"config", "ren", "cr\r"},
        {"config", "ren", std::string("nul\0", 4)},
        {"", "ren", "v"},                 {"config", "", "v"},
        {"con]fig", "ren", "v"},          {"config", "r=n", "v"},
        {"config", ";ren", "v"},          {" config", "ren", "v"},
        {"config", "ren ", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    }
    EXPECT_EQ(fileContent(path), "[config]\nren=a\n");

    // stat reports ENOENT here just as for a missing file, so the false comes later, from writing
    // the file.
    ProfileFile inMissingDir(dir.file("no/such/dir/box.ini"));
    EXPECT_FALSE(inMissingDir.writeString("config", "ren", "v"));
    ASSERT_EQ(::mkdir(dir.file("adir").c_str(), 0755), 0);
    // An existing path must be read before it is replaced; a directory yields no settings, as the
    // default read below shows.
    ProfileFile onDirectory(dir.file("adir"));
    EXPECT_FALSE(onDirectory.writeString("config", "ren", "v"));
    EXPECT_EQ(onDirectory.getString("config", "ren", "d"), "d");
}

}  // namespace
}  // namespace tarrik

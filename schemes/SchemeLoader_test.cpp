/*
 * Tests SchemeLoader against a real scheme store in a scratch folder and FakePictures, whose live
 * map keeps the bytes each still held handle was loaded from, so a test can tell which file an
 * entry came from. SetUp ensures the scene, man and music defaults exist as records 1 to 3. Tests
 * cover which set a scheme name loads, which cell code each field fills, the man on a goal sharing
 * handles, how empty or undecodable fields fail, releasing each picture once, and filling the
 * eight sound slots.
 */
#include "schemes/SchemeLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/BuiltInAssets.h"
#include "platform/testing/ScratchDir.h"
#include "platform/testing/Fakes.h"

namespace tarrik {
namespace {

using testing::FakePictures;
using testing::ScratchDir;

// GBK form of the default scheme name, which an empty name becomes after a load.
const GbkText DEFAULT_NAME(DEFAULT_SCHEME_NAME);

// Distinct tags give distinct files, so loadedInto can tell them apart.
Bytes file(const std::string& tag) { return Bytes(tag.begin(), tag.end()); }

// files("p", 3) is "p1", "p2", "p3": field n holds prefix + n.
std::vector<Bytes> files(const std::string& prefix, int count) {
    std::vector<Bytes> out;
    for (int i = 1; i <= count; ++i) out.push_back(file(prefix + std::to_string(i)));
    return out;
}

// Where each picture field lands: cell code -> field number.
const std::map<int, int> SCENE_FIELD_OF_CODE{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {7, 6}};
// Fields 1 to 4 fill codes 51, 52, 57 and 58, and fields 5 to 8 fill 53 to 56.
const std::map<int, int> MAN_FIELD_OF_CODE{{51, 1}, {52, 2}, {57, 3}, {58, 4},
                                           {53, 5}, {54, 6}, {55, 7}, {56, 8}};

class SchemeLoaderTest : public ::testing::Test {
protected:
    // Built before the store and destroyed after it, so the store's file goes to the scratch
    // folder.
    ScratchDir dir{ScratchDir::Enter::Yes};  // the store file is relative to the current directory
    SchemeStore store;
    FakePictures pictures;
    SchemeLoader loader{store, pictures};
    SchemeNames names;
    TilePictures tiles;

    void SetUp() override {
        ASSERT_TRUE(store.openSchemeStore());
        for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME})
            store.ensureDefaultScheme(kind);
    }

    // The file bytes that entry `code` was loaded from.
    Bytes loadedInto(int code) {
        // A zero or released handle is not in live, so it yields empty bytes.
        const PictureHandle h = tiles[code];
        return pictures.live.count(h) ? pictures.live.at(h).bytes : Bytes{};
    }

    // Checks that each listed entry holds a picture made from file
    // `fieldOfCode[code]` of `source` (field numbers count from 1).
    void expectLoaded(const std::map<int, int>& fieldOfCode, const std::vector<Bytes>& source) {
        // Field numbers count from 1, so field 3 is source[2].
        for (const auto& [code, field] : fieldOfCode) {
            EXPECT_NE(tiles[code], 0) << "code " << code;
            EXPECT_EQ(loadedInto(code), source.at(static_cast<std::size_t>(field - 1))) << "code " << code;
        }
    }
};

TEST_F(SchemeLoaderTest, emptyNameLoadsTheBuiltInSetNotTheEditedStoredDefault) {
    // Both stored defaults are rewritten with "edited" files, so the built-in set and the stored
    // record can be told apart.
    ASSERT_TRUE(store.rewriteScheme(1, KIND_SCENE_SCHEME, DEFAULT_NAME, files("edited", 6)));
    ASSERT_TRUE(store.rewriteScheme(2, KIND_MAN_SCHEME, DEFAULT_NAME, files("edited", 8)));

    EXPECT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    EXPECT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    EXPECT_EQ(names.sceneSchemeName, DEFAULT_NAME);
    EXPECT_EQ(names.manSchemeName, DEFAULT_NAME);
    expectLoaded(SCENE_FIELD_OF_CODE, builtInScenePictures());
    expectLoaded(MAN_FIELD_OF_CODE, builtInManPictures());

    // Now that the name is "默认方案", it is the stored record that loads.
    loader.releasePictures(tiles);
    EXPECT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    EXPECT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    expectLoaded(SCENE_FIELD_OF_CODE, files("edited", 6));
    expectLoaded(MAN_FIELD_OF_CODE, files("edited", 8));
}

TEST_F(SchemeLoaderTest, missingNameLoadsTheBuiltInSetAndKeepsTheName) {
    // No stored record has these names: each kind loads its built-in set and keeps the name.
    names = {"gone scene", "gone man", "gone music"};
    EXPECT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    EXPECT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    SoundSlots sounds;
    EXPECT_TRUE(loader.loadMusicScheme(names, sounds));

    EXPECT_EQ(names.sceneSchemeName, "gone scene");
    EXPECT_EQ(names.manSchemeName, "gone man");
    EXPECT_EQ(names.musicSchemeName, "gone music");
    expectLoaded(SCENE_FIELD_OF_CODE, builtInScenePictures());
    expectLoaded(MAN_FIELD_OF_CODE, builtInManPictures());
    const std::vector<Bytes> builtIn = builtInSounds();
    EXPECT_TRUE(std::equal(sounds.all.begin(), sounds.all.end(), builtIn.begin(), builtIn.end()));
}

TEST_F(SchemeLoaderTest, unopenedStoreFallsBackToTheBuiltInSet) {
    // With the table closed, the lookup finds nothing and the built-in set loads even for the
    // default name.
    store.closeTable();
    names.sceneSchemeName = DEFAULT_NAME;
    EXPECT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    expectLoaded(SCENE_FIELD_OF_CODE, builtInScenePictures());
}

TEST_F(SchemeLoaderTest, picturesGoToTheirCellCodesAndTheManOnAGoalSharesThem) {
    // A scene scheme with 8 fields; only the first 6 are read.
    ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "mine", files("scene", 8)));
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "mine", files("man", 8)));
    names = {"mine", "mine", ""};

    EXPECT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    EXPECT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    expectLoaded(SCENE_FIELD_OF_CODE, files("scene", 8));
    expectLoaded(MAN_FIELD_OF_CODE, files("man", 8));
    for (int code = 51; code <= 58; ++code) EXPECT_EQ(tiles[code + 10], tiles[code]) << code;
    // A scene's 数据7 and 数据8 are not pictures of the scene; nothing else is loaded.
    EXPECT_EQ(pictures.live.size(), 6u + 8u);
    for (int code = 0; code < TILE_PICTURE_COUNT; ++code)
        if (!SCENE_FIELD_OF_CODE.count(code) && !MAN_FIELD_OF_CODE.count(code) && !(code >= 61 && code <= 68)) {
            EXPECT_EQ(tiles[code], 0) << code;
        }
}

// Every entry starts with a marker; a load may change only its own kind's entries.
TEST_F(SchemeLoaderTest, eachKindLeavesTheOtherKindsEntriesAlone) {
    struct Case {
        std::string_view kind;
        std::set<int> touched;
        bool loads;
    };
    std::set<int> man;
    for (int c = 51; c <= 58; ++c) man.insert({c, c + 10});
    const std::vector<Case> cases{
        {KIND_SCENE_SCHEME, {0, 1, 2, 3, 4, 7}, true},
        {KIND_MAN_SCHEME, man, true},
        {KIND_MUSIC_SCHEME, {}, false},
        {KIND_LEVEL, {}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        // Every entry gets a marker of 10000 + code, above any handle a load gives here, so a
        // touched entry drops below 10000.
        for (int code = 0; code < TILE_PICTURE_COUNT; ++code) tiles.entries[static_cast<std::size_t>(code)] = 10000 + code;
        const SchemeNames before{"", "", ""};
        names = before;
        EXPECT_EQ(loader.loadPictureScheme(c.kind, names, tiles), c.loads);
        for (int code = 0; code < TILE_PICTURE_COUNT; ++code) {
            if (c.touched.count(code)) {
                EXPECT_LT(tiles[code], 10000) << "code " << code;
            } else {
                EXPECT_EQ(tiles[code], 10000 + code) << "code " << code;
            }
        }
        // The music kind, level and "" never choose files, so their empty names are not replaced
        // with the default.
        if (!c.loads) {
            EXPECT_EQ(names.sceneSchemeName + names.manSchemeName, "");
        }
    }
}

// One empty field fails the load and leaves only its own entry empty; a
// field that holds bytes which do not decode whole is drawn with the
// built-in picture of its place instead.
TEST_F(SchemeLoaderTest, anEmptyFieldFailsTheLoadAndAnUndecodableOneFallsBackToTheBuiltInPicture) {
    // Empty bytes and "cut short" do not decode; anything else reads as 30 by 30.
    pictures.decode = [](const Bytes& b) -> std::optional<std::pair<int, int>> {
        if (b.empty() || b == file("cut short")) return std::nullopt;
        return std::pair{30, 30};
    };
    struct Case {
        std::string_view kind;
        int badField;
        Bytes badBytes;
        int code;  // the entry of the bad field
    };
    const std::vector<Case> cases{
        {KIND_MAN_SCHEME, 8, {}, 56},
        {KIND_MAN_SCHEME, 3, file("cut short"), 57},
        {KIND_SCENE_SCHEME, 6, {}, 7},
        {KIND_SCENE_SCHEME, 1, file("cut short"), 0},
    };
    for (const Case& c : cases) {
        const bool scene = c.kind == KIND_SCENE_SCHEME;
        std::vector<Bytes> payload = files("p", scene ? 6 : 8);
        const std::size_t bad = static_cast<std::size_t>(c.badField - 1);
        payload[bad] = c.badBytes;
        const std::string name = "bad" + std::to_string(c.badField);
        ASSERT_TRUE(store.addScheme(c.kind, name, payload));
        // Cleared each case so earlier handles don't count as this case's.
        tiles = {};
        names = {name, name, ""};

        const bool loaded = loader.loadPictureScheme(c.kind, names, tiles);
        // An empty field fails the load and the copy to 61 to 68 is skipped, so they stay 0; bytes
        // that fail to decode take the built-in picture of their place and the load succeeds.
        if (c.badBytes.empty()) {
            EXPECT_FALSE(loaded) << name;
            EXPECT_EQ(tiles[c.code], 0) << name;
            for (int code = 61; code <= 68; ++code) EXPECT_EQ(tiles[code], 0) << name;
        } else {
            EXPECT_TRUE(loaded) << name;
            const std::vector<Bytes> builtIn = scene ? builtInScenePictures() : builtInManPictures();
            EXPECT_EQ(loadedInto(c.code), builtIn[bad]) << name;
        }
        const auto& fieldOfCode = scene ? SCENE_FIELD_OF_CODE : MAN_FIELD_OF_CODE;
        for (const auto& [code, field] : fieldOfCode)
            if (code != c.code) {
                EXPECT_EQ(loadedInto(code), payload[static_cast<std::size_t>(field - 1)]) << name;
            }
        // Releases this case's pictures so that live holds only the next case's.
        loader.releasePictures(tiles);
    }
}

TEST_F(SchemeLoaderTest, failedManLoadWithoutAReleaseKeepsTheManOnAGoal) {
    ASSERT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    const TilePictures before = tiles;
    // Seven files, so field 8, code 56, is empty.
    std::vector<Bytes> broken = files("m", 7);  // 数据8 empty
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "broken", broken));
    names.manSchemeName = "broken";

    EXPECT_FALSE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    EXPECT_EQ(tiles[56], 0);
    // Without a release, 61 to 68 keep the handles of the first load.
    for (int code = 61; code <= 68; ++code) EXPECT_EQ(tiles[code], before[code]) << code;
}

TEST_F(SchemeLoaderTest, failedManLoadAfterAReleaseDrawsNoReleasedPicture) {
    ASSERT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    ASSERT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "broken", files("m", 7)));
    names.manSchemeName = "broken";

    // The release sets every entry to 0, so the failed load below leaves 61 to 68 at 0, not at
    // released handles.
    loader.releasePictures(tiles);
    EXPECT_FALSE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));

    const std::set<PictureHandle> released(pictures.released.begin(), pictures.released.end());
    for (int code = 0; code < TILE_PICTURE_COUNT; ++code) {
        EXPECT_EQ(released.count(tiles[code]), 0u) << "code " << code << " holds a released picture";
        if (tiles[code] != 0) {
            EXPECT_EQ(pictures.live.count(tiles[code]), 1u) << code;
        }
    }
    for (int code = 61; code <= 68; ++code) EXPECT_EQ(tiles[code], 0) << code;
}

TEST_F(SchemeLoaderTest, releaseGivesBackEachDistinctPictureOnceAndEmptiesTheTable) {
    ASSERT_TRUE(loader.loadPictureScheme(KIND_MAN_SCHEME, names, tiles));
    ASSERT_TRUE(loader.loadPictureScheme(KIND_SCENE_SCHEME, names, tiles));
    std::set<PictureHandle> held;
    for (PictureHandle h : tiles.entries)
        if (h != 0) held.insert(h);
    // 6 scene and 8 man pictures; 61 to 68 hold 8 more entries but no new handles.
    ASSERT_EQ(held.size(), 14u);

    loader.releasePictures(tiles);
    std::vector<PictureHandle> released = pictures.released;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, std::vector<PictureHandle>(held.begin(), held.end()));
    EXPECT_TRUE(pictures.live.empty());
    for (int code = 0; code < TILE_PICTURE_COUNT; ++code) EXPECT_EQ(tiles[code], 0) << code;

    // Every entry is already 0, so a second release gives nothing back.
    loader.releasePictures(tiles);
    EXPECT_EQ(pictures.released.size(), 14u);
}

TEST_F(SchemeLoaderTest, musicSchemeFillsTheEightSlotsInFieldOrder) {
    ASSERT_TRUE(store.rewriteScheme(3, KIND_MUSIC_SCHEME, DEFAULT_NAME, files("edited", 8)));
    ASSERT_TRUE(store.addScheme(KIND_MUSIC_SCHEME, "mine", files("snd", 8)));
    // Fields 4 to 8 of "short" are empty.
    ASSERT_TRUE(store.addScheme(KIND_MUSIC_SCHEME, "short", files("s", 3)));
    std::vector<Bytes> shortSet = files("s", 3);
    shortSet.resize(8);

    struct Case {
        GbkText name;
        GbkText nameAfter;
        std::vector<Bytes> slots;
    };
    const std::vector<Case> cases{
        {"", DEFAULT_NAME, builtInSounds()},
        {DEFAULT_NAME, DEFAULT_NAME, files("edited", 8)},
        {"mine", "mine", files("snd", 8)},
        {"gone", "gone", builtInSounds()},
        {"short", "short", shortSet},  // missing fields are silent, not left over
    };
    for (const Case& c : cases) {
        SoundSlots sounds;
        // Every slot starts as "old", to show that a load overwrites all eight, even with empty
        // bytes.
        sounds.all.fill(file("old"));
        names.musicSchemeName = c.name;
        EXPECT_TRUE(loader.loadMusicScheme(names, sounds));
        EXPECT_EQ(names.musicSchemeName, c.nameAfter);
        EXPECT_EQ(std::vector<Bytes>(sounds.all.begin(), sounds.all.end()), c.slots) << c.name;
    }
    SoundSlots sounds;
    names.musicSchemeName = "mine";
    loader.loadMusicScheme(names, sounds);
    // Slot moveSound is field 1 and backgroundMusic field 8.
    EXPECT_EQ(sounds[SoundSlot::moveSound], file("snd1"));
    EXPECT_EQ(sounds[SoundSlot::backgroundMusic], file("snd8"));
}

}  // namespace
}  // namespace tarrik

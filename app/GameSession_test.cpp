#include "app/GameSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ProfileFile.h"
#include "platform/testing/Fakes.h"

namespace tarrik {
namespace {

using testing::FakeServices;

// Each test runs in a fresh folder: the store file is looked for in the
// current directory, box.ini in the program's directory (the same folder here).
class GameSessionTest : public ::testing::Test {
protected:
    GameSessionTest() {
        dir = std::filesystem::temp_directory_path() /
              ("tarrik-session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~GameSessionTest() override {
        std::filesystem::current_path(oldDir);
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<GameSession> makeSession() {
        return std::make_unique<GameSession>(SessionServices{f.view, f.sound, f.dialogs, f.pump, pictures},
                                             dir.string() + "/");
    }
    ProfileFile settings() const { return ProfileFile((dir / "box.ini").string()); }

    FakeServices f;
    testing::FakePictures pictures;
    std::filesystem::path dir, oldDir;
};

TEST_F(GameSessionTest, firstStartSeedsTheStoreAndOpensLevelOne) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    EXPECT_TRUE(std::filesystem::exists(dir / "Z-VEK.edb"));
    const GameState& st = session->game().state();
    EXPECT_EQ(st.currentLevel, 1);
    EXPECT_EQ(st.soundOn, 1);
    EXPECT_EQ(f.view.soundChecked, true);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第1关");
    EXPECT_EQ(f.view.animationInterval, 500);
    EXPECT_EQ(st.manRow, 8);
    EXPECT_EQ(st.manCol, 9);
    EXPECT_TRUE(f.dialogs.messages.empty());
    // Records 1..3 are the default scene, man and music schemes; level 1 follows.
    SchemeStore& store = session->store();
    ASSERT_EQ(store.table().recordCount(), 4);
    const std::string_view kinds[] = {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME, KIND_LEVEL};
    for (int n = 1; n <= 4; ++n) {
        store.table().gotoRecord(n);
        EXPECT_EQ(store.table().readText(FIELD_KIND), kinds[n - 1]);
    }
    ASSERT_FALSE(f.sound.plays.empty());
    EXPECT_EQ(f.sound.plays.back().data, st.sounds[SoundSlot::restartSound]);
    EXPECT_FALSE(st.sounds[SoundSlot::restartSound].empty());
}

TEST_F(GameSessionTest, quittingWritesEverySettingOnce) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    session->game().toggleSound();
    session->names().sceneSchemeName.clear();  // as after a chooser with no selection
    session->saveSettingsAndQuit();
    const ProfileFile ini = settings();
    EXPECT_EQ(ini.getInt("score", "lastscore", -1), 1);
    EXPECT_EQ(ini.getString("sound", "sound", ""), "0");
    for (const char* key : {"ren", "gui", "sound"}) EXPECT_EQ(ini.getString("config", key, ""), DEFAULT_SCHEME_NAME);
    EXPECT_FALSE(session->store().isOpen());
    EXPECT_FALSE(pictures.released.empty());
    std::filesystem::remove(dir / "box.ini");
    session->saveSettingsAndQuit();
    EXPECT_FALSE(std::filesystem::exists(dir / "box.ini"));
}

TEST_F(GameSessionTest, anySoundSettingButOneStartsSilentButTheStartUpSoundPlays) {
    settings().writeString("sound", "sound", "2");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    EXPECT_EQ(session->game().state().soundOn, 0);
    EXPECT_EQ(f.view.soundChecked, false);
    EXPECT_EQ(f.sound.plays.size(), 1u);
    session->saveSettingsAndQuit();
    EXPECT_EQ(settings().getString("sound", "sound", ""), "0");
}

TEST_F(GameSessionTest, aSavedLevelBelowOneStartsLevelOne) {
    for (const char* saved : {"0", "-5", "abc", ""}) {
        SCOPED_TRACE(saved);
        settings().writeString("score", "lastscore", saved);
        f.dialogs.messages.clear();
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_TRUE(f.dialogs.messages.empty());
        EXPECT_EQ(session->game().state().currentLevel, 1);
        EXPECT_EQ(session->game().state().manRow, 8);
        EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第1关");
        session->saveSettingsAndQuit();
        EXPECT_EQ(settings().getInt("score", "lastscore", -1), 1);
    }
}

TEST_F(GameSessionTest, aSavedLevelThatCannotBeLoadedLeavesAnEmptyBoard) {
    {
        SchemeStore store;
        ASSERT_TRUE(store.openSchemeStore());
        ASSERT_TRUE(store.addLevelRecord(2, Bytes(100, 0)));  // a map of the wrong size
        store.closeTable();
    }
    settings().writeString("score", "lastscore", "2");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "没有可以过的关!");
    EXPECT_EQ(f.dialogs.messages[0].title, "一个很严重的问题:");
    EXPECT_EQ(session->game().state().currentLevel, 0);
    EXPECT_EQ(f.view.animationInterval, 0);

    // A level added in the editor then makes level 1 playable.
    session->levelEditorClosed(true);
    EXPECT_EQ(session->game().state().currentLevel, 1);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是1关");
    session->saveSettingsAndQuit();
    EXPECT_EQ(settings().getInt("score", "lastscore", -1), 1);
}

TEST_F(GameSessionTest, leavingTheEditorWhileALevelIsPlayedKeepsTheBoard) {
    settings().writeString("score", "lastscore", "2");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const Board before = session->game().state().board;
    session->levelEditorClosed(true);
    EXPECT_EQ(session->game().state().currentLevel, 2);
    EXPECT_EQ(session->game().state().board, before);
}

TEST_F(GameSessionTest, aManSchemeThatCannotBeLoadedEndsTheStartWithoutSaving) {
    {
        SchemeStore store;
        ASSERT_TRUE(store.openSchemeStore());
        std::vector<Bytes> sevenPictures(7, Bytes{1, 2, 3});
        sevenPictures.push_back(Bytes{});  // "数据8" empty
        ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "broken", sevenPictures));
        store.closeTable();
    }
    settings().writeString("config", "ren", "broken");
    auto session = makeSession();
    EXPECT_FALSE(session->startUp());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "小人图片载入失败!");
    EXPECT_EQ(f.dialogs.messages[0].title, "退出");
    EXPECT_EQ(settings().getString("config", "ren", ""), "broken");
    EXPECT_EQ(settings().getString("score", "lastscore", "none"), "none");
}

TEST_F(GameSessionTest, aSceneSchemeThatCannotBeLoadedIsTheSecondCheck) {
    {
        SchemeStore store;
        ASSERT_TRUE(store.openSchemeStore());
        ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "empty", std::vector<Bytes>(6)));
        store.closeTable();
    }
    settings().writeString("config", "gui", "empty");
    auto session = makeSession();
    EXPECT_FALSE(session->startUp());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "场景图片载入失败!");
}

TEST_F(GameSessionTest, aStoreFileThatIsNotOursIsLeftAloneAndNoLevelLoads) {
    {
        std::ofstream garbage(dir / "Z-VEK.edb", std::ios::binary);
        garbage << "not a store at all";
    }
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());  // built-in pictures stand in
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "没有可以过的关!");
    std::ifstream in(dir / "Z-VEK.edb", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "not a store at all");
}

TEST_F(GameSessionTest, confirmingTheChooserReloadsAndRedraws) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const PictureHandle wallBefore = session->tilePicture(CELL_WALL);
    f.view.draws.clear();
    session->schemeChooserClosed(false);
    EXPECT_TRUE(f.view.draws.empty());
    session->schemeChooserClosed(true);
    EXPECT_EQ(f.view.draws.size(), std::size_t(BOARD_CELLS));
    EXPECT_NE(session->tilePicture(CELL_WALL), wallBefore);
    EXPECT_EQ(pictures.live.count(wallBefore), 0u);
}

}  // namespace
}  // namespace tarrik

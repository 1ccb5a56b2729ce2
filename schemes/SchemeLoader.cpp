#include "schemes/SchemeLoader.h"

#include <algorithm>
#include <set>
#include <vector>

#include "assets/BuiltInAssets.h"
#include "core/CellCode.h"

namespace tarrik {

namespace {

// Cell code filled from each picture field, "数据1" first.
constexpr std::array<CellCode, 6> SCENE_CODES{CELL_EMPTY, CELL_WALL, CELL_FLOOR, CELL_BOX, CELL_GOAL, CELL_BOX_ON_GOAL};
// The man scheme's fields go up, down, left, right; the cell codes go up,
// left, right, down.
constexpr std::array<CellCode, 8> MAN_CODES{51, 52, 57, 58, 53, 54, 55, 56};
constexpr int MAN_ON_GOAL_OFFSET = 10;

// The files a chosen scheme stands for, always `count` of them (missing
// ones empty). An empty name means the built-in set, not the store's
// "默认方案" record, which the player may have edited; the name is then
// filled in so that the settings keep it. A name the store lacks (deleted,
// or typed into the settings by hand) also gets the built-in set, and the
// name is kept for the next time.
std::vector<Bytes> chosenFiles(SchemeStore& store, std::string_view kind, GbkText& name, std::size_t count,
                               std::vector<Bytes> (*builtIn)()) {
    std::vector<Bytes> files;
    if (name.empty()) {
        name = GbkText(DEFAULT_SCHEME_NAME);
        files = builtIn();
    } else if (store.findScheme(kind, name)) {
        for (std::size_t i = 0; i < count; ++i)
            files.push_back(store.table().readBytes(payloadField(static_cast<int>(i) + 1)));
    } else {
        files = builtIn();
    }
    files.resize(count);
    return files;
}

// Loads file i into the entry of codes[i]; true when every file is a picture.
// A stored picture that does not decode whole (a file cut short, one too
// large to decode) is drawn with the built-in picture of its place, as a
// scheme missing from the store is; an empty field stays a missing picture.
template <std::size_t N>
bool loadPictures(PictureService& pictures, const std::vector<Bytes>& files, const std::vector<Bytes>& builtIn,
                  const std::array<CellCode, N>& codes, TilePictures& tiles) {
    bool all = true;
    for (std::size_t i = 0; i < N; ++i) {
        PictureHandle h = pictures.loadPicture(files[i]);
        if (h == 0 && !files[i].empty() && i < builtIn.size()) h = pictures.loadPicture(builtIn[i]);
        tiles.entries[static_cast<std::size_t>(codes[i])] = h;
        all = all && h != 0;
    }
    return all;
}

}  // namespace

bool SchemeLoader::loadPictureScheme(std::string_view kind, SchemeNames& names, TilePictures& tiles) {
    if (kind == KIND_SCENE_SCHEME) {
        const std::vector<Bytes> files =
            chosenFiles(store_, kind, names.sceneSchemeName, SCENE_CODES.size(), builtInScenePictures);
        return loadPictures(pictures_, files, builtInScenePictures(), SCENE_CODES, tiles);
    }
    if (kind == KIND_MAN_SCHEME) {
        const std::vector<Bytes> files =
            chosenFiles(store_, kind, names.manSchemeName, MAN_CODES.size(), builtInManPictures);
        const bool all = loadPictures(pictures_, files, builtInManPictures(), MAN_CODES, tiles);
        // A failed load leaves 61..68 as they were. Reloads release first,
        // and releasePictures clears the entries instead of leaving the
        // released handles behind; so after a release a failed load leaves
        // 61..68 at 0 and a man on a goal shows as nothing, rather than
        // being drawn with a picture that no longer exists.
        if (!all) return false;
        for (CellCode c = CELL_MAN_UP; c <= CELL_MAN_DOWN + 1; ++c)
            tiles.entries[static_cast<std::size_t>(c + MAN_ON_GOAL_OFFSET)] = tiles.entries[static_cast<std::size_t>(c)];
        return true;
    }
    return false;
}

bool SchemeLoader::loadMusicScheme(SchemeNames& names, SoundSlots& sounds) {
    const std::vector<Bytes> files =
        chosenFiles(store_, KIND_MUSIC_SCHEME, names.musicSchemeName, sounds.all.size(), builtInSounds);
    std::copy(files.begin(), files.end(), sounds.all.begin());
    return true;
}

void SchemeLoader::releasePictures(TilePictures& tiles) {
    std::set<PictureHandle> released;
    for (PictureHandle h : tiles.entries)
        if (h != 0 && released.insert(h).second) pictures_.releasePicture(h);
    tiles.entries.fill(0);
}

}  // namespace tarrik

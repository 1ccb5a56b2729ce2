#pragma once

// Turns the three chosen scheme names into the pictures the board is drawn
// with and the eight sounds the game plays, taking each scheme from the
// store and standing in the built-in set of its kind when it is not there.

#include <array>
#include <string_view>

#include "core/GameState.h"
#include "platform/Bytes.h"
#include "platform/Services.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

inline constexpr int TILE_PICTURE_COUNT = 256;

// The picture of each cell code, 0 for none (nothing is drawn). The man on a
// goal (61..68) looks as on the floor: those entries hold the very handles
// of 51..58, so a picture may appear twice and must be released once.
struct TilePictures {
    std::array<PictureHandle, TILE_PICTURE_COUNT> entries{};

    // 0 for a code outside 0..255, as a damaged level map may hold.
    PictureHandle operator[](int code) const {
        return code >= 0 && code < TILE_PICTURE_COUNT ? entries[static_cast<std::size_t>(code)] : 0;
    }
};

// The chosen schemes, as the settings file keeps them (GBK). An empty name
// means the built-in set and is replaced by "默认方案" when loaded.
struct SchemeNames {
    GbkText sceneSchemeName;
    GbkText manSchemeName;
    GbkText musicSchemeName;
};

class SchemeLoader {
public:
    SchemeLoader(SchemeStore& store, PictureService& pictures) : store_(store), pictures_(pictures) {}

    // Kind "场景方案" fills entries 0, 1, 2, 3, 4 and 7; kind "小人方案"
    // fills 51..58 and, only when all eight loaded, 61..68; any other kind
    // does nothing and returns false. True when every entry of the kind holds
    // a picture. A field that is empty or no picture leaves its entry 0.
    // Loading writes over the entries without releasing what they held:
    // call releasePictures before a reload.
    bool loadPictureScheme(std::string_view kind, SchemeNames& names, TilePictures& tiles);

    // Fills the eight slots from the music scheme; an empty or unplayable
    // sound is simply silent, so this cannot fail.
    bool loadMusicScheme(SchemeNames& names, SoundSlots& sounds);

    // Releases every distinct picture once and leaves every entry 0.
    void releasePictures(TilePictures& tiles);

private:
    SchemeStore& store_;
    PictureService& pictures_;
};

}  // namespace tarrik

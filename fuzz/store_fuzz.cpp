// Any bytes found as the store file at start-up.
// Properties: a file that is not a store of ours is left byte for byte as
// it was, then moved aside as it was, and a new store that opens as ours
// takes its place; one a newer version made and this one cannot safely
// write is left where and as it is; a file taken as ours serves every lookup, listing,
// saved position and level load, and takes the levels and default schemes it lacks, unless
// it refuses every write (the game then plays from its built-in levels); a
// level larger than the board is handed on only whole.

#include <unistd.h>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "fuzz/FuzzSupport.h"
#include "platform/testing/Fakes.h"
#include "schemes/SchemeStore.h"

using namespace tarrik;

namespace {

// The store lives in the current directory, as in the game. The fuzzer
// reads its corpus by relative paths, so each input goes back to where the
// run started.
class InScratchDir {
public:
    InScratchDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(fuzz::scratchDir()); }
    ~InScratchDir() { std::filesystem::current_path(old_); }
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InScratchDir inScratch;
    const std::string path = "Z-VEK.edb";
    // What the last input left (a new store, a file moved aside) goes.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchDir()))
        std::filesystem::remove_all(entry.path());
    fuzz::putFile(path, data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);

    SchemeStore store;
    const OpenResult found = store.openExisting();
    FUZZ_CHECK(found == OpenResult::Opened || found == OpenResult::NotOurs || found == OpenResult::Newer);
    if (found == OpenResult::Newer) {
        // Made by a newer version in a way this one cannot safely write:
        // start-up leaves it where and as it is.
        FUZZ_CHECK(!store.openSchemeStore() && store.leftForNewerVersion() && store.setAsidePath().empty());
        FUZZ_CHECK(fuzz::fileContent(path) == before);
        return 0;
    }
    if (found == OpenResult::NotOurs) {
        FUZZ_CHECK(fuzz::fileContent(path) == before);
        // Start-up then moves the file aside as it is and starts afresh;
        // one input in sixteen goes that whole way, which costs a new store.
        if (size % 16 != 0) return 0;
        FUZZ_CHECK(store.openSchemeStore());
        FUZZ_CHECK(store.table().recordCount() == 0);
        if (size != 0) FUZZ_CHECK(fuzz::fileContent(store.setAsidePath()) == before);
        return 0;
    }

    FUZZ_CHECK(store.table().fields() == schemeTableFields());
    for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME, KIND_LEVEL}) {
        for (const ListedRecord& r : store.listRecords(kind).items) {
            FUZZ_CHECK(store.table().gotoRecord(r.recordNumber));
            FUZZ_CHECK(store.table().readText(FIELD_KIND) == kind);
            for (int n = 1; n <= PAYLOAD_FIELD_COUNT; ++n) (void)store.table().readBytes(payloadField(n));
        }
    }
    (void)store.listLevelRecords();
    // A saved position's row that does not hold one is counted, never handed on.
    for (int level : {1, 2, 101})
        for (const SavedPosition& p : store.savedPositions(level).positions)
            FUZZ_CHECK(p.level == level && p.board.size() == LEVEL_MAP_BYTES &&
                       p.moves.size() == static_cast<std::size_t>(p.steps) && p.madeBy.size() == p.moves.size());

    // A level larger than the board comes back only as the store writes
    // one: within 64 x 64, its squares of its size, and a man to play it.
    const LargeLevelSizes large = store.largeLevelSizes();
    for (const auto& [level, size] : large.levels) {
        const std::optional<LargeLevel> found = store.findLargeLevel(level);
        FUZZ_CHECK(found && found->rows() == size.rows && found->cols() == size.cols);
        FUZZ_CHECK(size.rows >= 1 && size.rows <= MAX_LEVEL_ROWS && size.cols >= 1 && size.cols <= MAX_LEVEL_COLS);
        FUZZ_CHECK(found->squares.size() == static_cast<std::size_t>(size.rows) && found->start.hasMan());
        for (const std::string& row : found->squares) FUZZ_CHECK(row.size() == static_cast<std::size_t>(size.cols));
    }

    testing::FakeServices f;
    Game game({f.view, f.sound, f.dialogs, store, f.scores});
    // Every level loads, from the store or, when the store cannot take it
    // (a file whose header says it may only be read), from the program,
    // and the player hears that once. Only a level record whose map is not
    // a map at all fails the load.
    for (int level : {1, 2, 101}) {
        if (game.loadLevel(level) == 1) continue;
        FUZZ_CHECK(store.findLevelRecord(game.state().currentLevel));
        FUZZ_CHECK(store.readCurrentLevelMap().size() != LEVEL_MAP_BYTES);
    }
    FUZZ_CHECK(f.dialogs.messages.size() <= 1);
    const bool refusedWrites = !f.dialogs.messages.empty();
    if (refusedWrites) FUZZ_CHECK(f.dialogs.messages[0].text.rfind("无法写入存档文件", 0) == 0);
    for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME}) {
        store.ensureDefaultScheme(kind);
        FUZZ_CHECK(store.findScheme(kind, DEFAULT_SCHEME_NAME) || refusedWrites);
    }
    return 0;
}

// The collection reader and the move notation reader. Properties: reading a
// collection takes memory within a fixed factor of the text (counted by the
// operator new below); every playable board written out
// reads back as the same board under the same title; moves that read
// without a problem, written out plainly or run-length encoded, read back
// as the same moves, and a problem names a place that holds one.

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "levels/LevelText.h"

using namespace tarrik;

namespace {

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* counted(void* p) noexcept {
    if (p == nullptr) return nullptr;
    liveBytes += malloc_usable_size(p);
    peakBytes = std::max(peakBytes, liveBytes);
    return p;
}

void* allocate(std::size_t n) noexcept { return counted(std::malloc(n ? n : 1)); }

void* allocateAligned(std::size_t n, std::align_val_t a) noexcept {
    const auto align = static_cast<std::size_t>(a);
    return counted(std::aligned_alloc(align, (std::max<std::size_t>(n, 1) + align - 1) / align * align));
}

void* orThrow(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

// Every form of operator new and delete, so that none is left to the
// sanitizer's own (which would not count, and would not pair with ours).
void* operator new(std::size_t n) { return orThrow(allocate(n)); }
void* operator new[](std::size_t n) { return orThrow(allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace {

// The memory property reads the input over and over up to this length, so
// that a cost per board would show above the reader's fixed needs.
constexpr std::size_t REPEATED_BYTES = 32 * 1024;
// Bytes a reader may hold per byte of text: a line and its copies as a
// comment and a title, a UTF-16 text turned into UTF-8.
constexpr std::size_t BYTES_PER_BYTE = 8;
// What one board may take whatever the text: MAX_LEVEL_LINE_BYTES rows of
// as many cells (run-length rows are short), with room for growth.
constexpr std::size_t FIXED_BYTES = 256 * 1024;

void checkCollectionMemory(std::string_view text) {
    if (text.empty()) return;
    std::string repeated;
    while (repeated.size() < REPEATED_BYTES) repeated += text;
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    std::size_t boards = 0;
    readLevelCollection(repeated, [&boards](const CollectionLevel&) { ++boards; });
    const std::size_t used = peakBytes - before;
    const bool withinFactor = used <= BYTES_PER_BYTE * repeated.size() + FIXED_BYTES;
    if (!withinFactor)
        std::fprintf(stderr, "%zu bytes of text, %zu boards: %zu bytes at the peak\n", repeated.size(), boards, used);
    FUZZ_CHECK(withinFactor);
}

void checkCollectionRoundTrip(std::string_view text) {
    readLevelCollection(text, [](const CollectionLevel& level) {
        if (level.refusal != LevelRefusal::None) {
            FUZZ_CHECK(level.board == Board{} && !level.largerThanBoard);
            return;
        }
        if (level.largerThanBoard) {
            // Kept as written: within the largest level, on no board of 14 x 16
            // either way, and read back the same from what an export writes.
            const TextLevel& written = level.written;
            FUZZ_CHECK(level.board == Board{});
            FUZZ_CHECK(written.height <= MAX_LEVEL_ROWS && written.width <= MAX_LEVEL_COLS);
            FUZZ_CHECK(written.height > BOARD_ROWS || written.width > BOARD_COLS);
            FUZZ_CHECK(written.width > BOARD_ROWS || written.height > BOARD_COLS);
            FUZZ_CHECK(largeLevelProblem(written).empty());
            int boards = 0;
            readLevelCollection(collectionEntry(written, level.title), [&](const CollectionLevel& again) {
                ++boards;
                FUZZ_CHECK(again.refusal == LevelRefusal::None && again.largerThanBoard);
                FUZZ_CHECK(again.title == level.title);
                FUZZ_CHECK(again.written.height == written.height && again.written.width == written.width &&
                           again.written.cells == written.cells);
            });
            FUZZ_CHECK(boards == 1);
            return;
        }
        int boards = 0;
        readLevelCollection(collectionEntry(textLevelFromBoard(level.board), level.title),
                            [&](const CollectionLevel& again) {
                                ++boards;
                                FUZZ_CHECK(again.refusal == LevelRefusal::None);
                                FUZZ_CHECK(again.title == level.title);
                                FUZZ_CHECK(again.board == level.board);
                            });
        FUZZ_CHECK(boards == 1);
    });
}

char letterOf(std::int32_t key) { return lurdLetter(*directionOfKey(key), false); }

void checkMoves(std::string_view text) {
    const LurdMoves moves = readLurd(text);
    FUZZ_CHECK(moves.keys.size() <= MAX_LURD_MOVES);
    switch (moves.problem) {
        case LurdProblem::None: break;
        case LurdProblem::ForeignCharacter:
            FUZZ_CHECK(moves.offset < text.size());
            FUZZ_CHECK(std::string_view("lurdLURD0123456789").find(text[moves.offset]) == std::string_view::npos);
            [[fallthrough]];
        default: FUZZ_CHECK(moves.keys.empty()); return;
    }
    std::string plain, runs;
    for (std::size_t i = 0; i < moves.keys.size();) {
        std::size_t j = i;
        while (j < moves.keys.size() && moves.keys[j] == moves.keys[i]) ++j;
        plain.append(j - i, letterOf(moves.keys[i]));
        if (j - i > 1) runs += std::to_string(j - i);
        runs += static_cast<char>(letterOf(moves.keys[i]) - 'a' + 'A');
        i = j;
    }
    FUZZ_CHECK(readLurd(plain).keys == moves.keys);
    FUZZ_CHECK(readLurd(runs).keys == moves.keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkCollectionMemory(text);
    checkCollectionRoundTrip(text);
    checkMoves(text);
    return 0;
}

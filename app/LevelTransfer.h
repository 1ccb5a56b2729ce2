#pragma once

// Levels and moves in the text notation players exchange: collections
// imported into the store as levels of the player's own, every level
// exported, the position on the board and the moves of the attempt as text.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameState.h"
#include "levels/LevelText.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

// Far beyond any collection (100,000 levels take some 20 MB), and small
// enough to read whole: a longer file or clipboard text is not read.
inline constexpr std::size_t MAX_COLLECTION_BYTES = 64u << 20;

struct ImportOutcome {
    std::size_t found = 0;    // boards in the text
    // Playable boards whose map the game already has (a stored level, or a
    // built-in one not stored yet).
    std::size_t known = 0;
    // The numbers given, in the text's order: of the levels that fit the
    // 14 x 16 board in `added`, of the larger ones in `addedLarger`.
    std::vector<int> added;
    std::vector<int> addedLarger;
    // A playable board the store refused to take: it and the ones after it
    // were not added (the ones before stay).
    bool stopped = false;
    std::string message;     // the summary for the player
};

// Asked before anything is added when `known` of the playable boards are
// levels the game already has and `fresh` are not: true adds those as
// copies too, false only the fresh ones. No question adds no copies.
using CopiesQuestion = std::function<bool(std::size_t known, std::size_t fresh)>;
// The question put to the player.
std::string copiesQuestionText(std::size_t known, std::size_t fresh);

// Adds the playable boards of the text as levels of the player's, under
// the smallest free numbers from 101 up, in the text's order (one that
// fits the board neither way is kept as written, up to 64 x 64): every one,
// or only those the game does not have yet, as `addCopies` answers. Memory
// stays within a small factor of the text, however many boards it holds.
// Each level keeps its title and author, and `collection` as the name of
// the collection it came from.
ImportOutcome importLevelCollection(SchemeStore& store, std::string_view text, const CopiesQuestion& addCopies,
                                    const std::string& collection = {});

// The same for a file of at most MAX_COLLECTION_BYTES, the collection
// named by the file's name. A file that cannot be read or is larger adds
// nothing, and the message says which.
ImportOutcome importLevelCollectionFile(SchemeStore& store, const std::string& path, const CopiesQuestion& addCopies);

// How many characters of a title a message or tooltip shows: a title may
// be a whole line of any length, and Qt lays out all it is given.
inline constexpr std::size_t TITLE_CHARS_SHOWN = 24;
// The title's first TITLE_CHARS_SHOWN characters (UTF-8), "…" after a cut.
std::string shortTitle(std::string_view title);
// Where an imported level came from, as its tooltips say it: title,
// author and collection, a line each, cut short; empty when none is known.
std::string originNote(const LevelOrigin& origin);

// What the player is told of a text over MAX_COLLECTION_BYTES (`what` says
// whose: "这个文件", "剪贴板里的文字").
std::string overCapMessage(const std::string& what);

struct ExportedCollection {
    std::string text;
    int levels = 0;
};

// Levels 1 to 100 (as stored, or built in when not stored yet) and the
// player's in increasing number (the larger ones as they are kept), each
// under a "; N" title line; an imported level with its "Title:" and
// "Author:" lines.
ExportedCollection exportLevelCollection(SchemeStore& store);

// The folder the collection dialogs last opened a file in, as box.ini at
// `settingsPath` keeps it (section "folders", key "collections", the path's
// bytes as they are); empty when none is kept.
std::string rememberedCollectionFolder(const std::string& settingsPath);
void rememberCollectionFolder(const std::string& settingsPath, const std::string& folder);

// Why pasted moves cannot be played, naming the place of a foreign
// character by line and character (not byte); empty when they can.
std::string lurdProblemMessage(std::string_view text, const LurdMoves& moves);

// The position on the board with a "Title: Tarrik N" line.
std::string positionText(const GameState& state);

// The steps of the attempt (refused ones left out), walks in lower case
// and pushes in upper case.
std::string attemptMoves(const GameState& state);

}  // namespace tarrik

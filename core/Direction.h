#pragma once

// The four ways the man can step, and every form a step takes outside the
// rules: the arrow-key code of keys and .REC files, the (row, column) step
// on a board, and the LURD letter of solutions and pasted moves.

#include <array>
#include <cstdint>
#include <optional>

namespace tarrik {

// Numbered in the solver's order, so that d ^ 1 is the opposite of d.
enum class Direction : std::uint8_t { up, down, left, right };

inline constexpr std::array<Direction, 4> ALL_DIRECTIONS = {Direction::up, Direction::down, Direction::left,
                                                            Direction::right};

// Arrow-key codes: the one currency of movement for keys, mouse and playback.
inline constexpr std::int32_t KEY_LEFT = 37;
inline constexpr std::int32_t KEY_UP = 38;
inline constexpr std::int32_t KEY_RIGHT = 39;
inline constexpr std::int32_t KEY_DOWN = 40;

struct DirectionForms {
    std::int32_t key;
    int dRow;
    int dCol;
    char letter;  // the walk's LURD letter; a push is its upper case
};

inline constexpr std::array<DirectionForms, 4> DIRECTION_FORMS = {{
    {KEY_UP, -1, 0, 'u'},
    {KEY_DOWN, 1, 0, 'd'},
    {KEY_LEFT, 0, -1, 'l'},
    {KEY_RIGHT, 0, 1, 'r'},
}};

constexpr int indexOf(Direction d) { return static_cast<int>(d); }
constexpr const DirectionForms& formsOf(Direction d) { return DIRECTION_FORMS[static_cast<std::size_t>(d)]; }
constexpr std::int32_t keyOf(Direction d) { return formsOf(d).key; }
constexpr int dRowOf(Direction d) { return formsOf(d).dRow; }
constexpr int dColOf(Direction d) { return formsOf(d).dCol; }
constexpr Direction opposite(Direction d) { return static_cast<Direction>(indexOf(d) ^ 1); }
constexpr char lurdLetter(Direction d, bool pushed) {
    const char c = formsOf(d).letter;
    return pushed ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::optional<Direction> directionOfKey(std::int32_t key) {
    for (Direction d : ALL_DIRECTIONS)
        if (keyOf(d) == key) return d;
    return std::nullopt;
}

// Either case: the letter's case says whether the step pushed, not where it goes.
constexpr std::optional<Direction> directionOfLetter(char c) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (Direction d : ALL_DIRECTIONS)
        if (formsOf(d).letter == lower) return d;
    return std::nullopt;
}

// The direction of a one-square step; nullopt for any other (none, diagonal, longer).
constexpr std::optional<Direction> directionOfStep(int dRow, int dCol) {
    for (Direction d : ALL_DIRECTIONS)
        if (dRowOf(d) == dRow && dColOf(d) == dCol) return d;
    return std::nullopt;
}

}  // namespace tarrik

/*
 * Parses a level number by hand in one pass over blanks, sign, digits and fraction, and clamps the
 * result to the int32 range instead of letting it wrap.
 */
#include "levels/LevelNumber.h"

#include <cstdint>
#include <limits>

namespace tarrik {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int levelNumberFromText(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past the int32 magnitude is enough to know the value must be
    // clamped; accumulating further could overflow the accumulator itself.
    constexpr std::int64_t LIMIT = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        if (magnitude < LIMIT) magnitude = magnitude * 10 + (text[i] - '0');
    // Fraction digits count toward `digits` but not toward the value, so ".5" is a number and
    // reads 0, while "." alone is no number.
    if (i < n && text[i] == '.') {
        ++i;
        for (; i < n && isDigit(text[i]); ++i) ++digits;
    }
    while (i < n && isBlank(text[i])) ++i;
    if (digits == 0 || i != n) return 0;
    // For "-2147483649", accumulating stops at 2147483649, which is clamped to 2147483648 and
    // negated to INT_MIN. "2147483648" passes this step and is caught by the next test, becoming
    // INT_MAX.
    if (magnitude > LIMIT) magnitude = LIMIT;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(value);
}

}  // namespace tarrik

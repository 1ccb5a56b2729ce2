#include "levels/LevelNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace tarrik {
namespace {

struct Case {
    std::string text;
    int expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << "\" -> " << c.expected; }

class LevelNumberFromText : public ::testing::TestWithParam<Case> {};

TEST_P(LevelNumberFromText, ReadsTheNumberThePlayerMeant) {
    EXPECT_EQ(levelNumberFromText(GetParam().text), GetParam().expected) << "text: \"" << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelNumberFromText,
    ::testing::Values(
        // Plain numbers, as the dialog starts out and as the store names levels.
        Case{"1", 1}, Case{"101", 101}, Case{"0", 0}, Case{"007", 7}, Case{"+5", 5},
        // The fraction is dropped toward zero, on either side of zero.
        Case{"12.9", 12}, Case{"-3.7", -3}, Case{"-0.9", 0}, Case{"5.", 5}, Case{".5", 0},
        // Blanks around the number are no part of it.
        Case{" 7 ", 7}, Case{"\t42\n", 42},
        // Anything that is not a number reads as 0.
        Case{"", 0}, Case{"   ", 0}, Case{"abc", 0}, Case{"12abc", 0}, Case{"1 2", 0}, Case{"-", 0},
        Case{".", 0}, Case{"1.2.3", 0}, Case{"0x10", 0}, Case{"--3", 0}, Case{"\xD6\xD0", 0},
        // The int32 ends are kept exactly; beyond them the number is clamped,
        // never wrapped into a small or negative one.
        Case{"2147483647", INT_MAX}, Case{"2147483648", INT_MAX}, Case{"99999999999", INT_MAX},
        Case{"99999999999999999999999999999999.5", INT_MAX}, Case{"-2147483648", INT_MIN},
        Case{"-2147483649", INT_MIN}, Case{"-99999999999999999999999", INT_MIN},
        Case{"4294967397", INT_MAX}));

}  // namespace
}  // namespace tarrik

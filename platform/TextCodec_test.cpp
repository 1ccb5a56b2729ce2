#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace tarrik {
namespace {

TEST(TextCodec, convertsBothWays) {
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"默认方案", "\xC4\xAC\xC8\xCF\xB7\xBD\xB0\xB8"},
        {"场景方案", "\xB3\xA1\xBE\xB0\xB7\xBD\xB0\xB8"},
        {"box7 推箱子!", "box7 \xCD\xC6\xCF\xE4\xD7\xD3!"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(TextCodec, characterGbkLacksSurvivesTheRoundTrip) {
    const std::string text = "方案\xF0\x9F\x98\x80x";  // an emoji between Chinese and ASCII
    const GbkText stored = utf8ToGbk(text);
    EXPECT_EQ(stored.size(), 2u + 2u + 4u + 1u) << "four GB18030 bytes for the emoji, none dropped";
    EXPECT_EQ(stored.substr(0, 4), "\xB7\xBD\xB0\xB8");
    EXPECT_EQ(gbkToUtf8(stored), text);
}

TEST(TextCodec, undecodableBytesBecomeReplacementCharactersAndDecodingGoesOn) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"\xC4\xAC\xFF\xB3\xA1", "默" + r + "场"},
        {"\x80" "abc", r + "abc"},
        {"\xC4" "12", r + "12"},  // a lead byte must not swallow the ASCII after it
        {"ab\xC4", "ab" + r},     // cut in the middle of a character
        {"\xFF\xFF", r + r},
    };
    for (const Case& c : cases) EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << c.utf8;
}

TEST(TextCodec, invalidUtf8BecomesQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"a\xFF" "b", "a?b"},
        {"\xE9\xBB" "c", "?c"},                         // a character cut short: one mark
        {"\xC0\xAF", "??"},                             // overlong form
        {"\xED\xA0\x80", "???"},                        // a surrogate
        {"\xE5\x9C\xBA\x80", "\xB3\xA1?"},              // stray continuation byte after "场"
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.gbk;
}

}  // namespace
}  // namespace tarrik

// CP932 text converts to UTF-8 and back to the same bytes, including bytes that are no CP932
// character; UTF-8 that CP932 cannot hold is reported, never dropped silently.
#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

namespace kx::platform {
namespace {
using kx::testing_support::operator<<;

struct TextCase
{
    const char *name;
    std::string cp932;
    std::string utf8;
};

class Cp932Text : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(Cp932Text, ConvertsBothWays)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8);
    std::size_t bad = 99;
    EXPECT_EQ(utf8ToCp932(c.utf8, &bad), c.cp932);
    EXPECT_EQ(bad, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932Text,
    ::testing::Values(
        TextCase{"empty", "", ""}, TextCase{"ascii", "Quiva.DAT 1.5", "Quiva.DAT 1.5"},
        // 0x5C is the backslash in CP932 (the yen sign in plain Shift_JIS).
        TextCase{"backslash", "C:\\tmp", "C:\\tmp"},
        TextCase{"hiragana and kanji",
                 "\x89\xf0\x90\xcd\x82\xf0\x92\x86\x8e\x7e\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48",
                 "解析を中止しますか？"},
        TextCase{"full-width font name", "\x82\x6c\x82\x72 \x96\xbe\x92\xa9", "ＭＳ 明朝"},
        TextCase{"half-width katakana", "\xb6\xc0\xb6\xc5", "ｶﾀｶﾅ"},
        TextCase{"NEC row 13", "\x87\x40\x87\x41", "①②"},
        TextCase{"user-defined area", "\xf0\x40", "\xee\x80\x80"},
        TextCase{"tilde stays ascii", "~TWF", "~TWF"}),
    kx::testing_support::CaseName{});

TEST(Cp932Bytes, BytesThatAreNoCharacterRoundTrip)
{
    const std::string cases[] = {
        "\x80", // undefined single bytes
        "\xa0",
        "\xfd\xfe\xff",
        "a\x82", // a lead byte at the end
        "\x81\x7f"
        "b", // a lead byte with a trail byte that is not one
        "\x81 x",
        "\x82\xa0\x80\x82\xa0", // good, bad, good
    };
    for (const std::string &bytes : cases) {
        std::string text = cp932ToUtf8(bytes);
        EXPECT_TRUE(isValidUtf8(text));
        std::size_t bad = 99;
        EXPECT_EQ(utf8ToCp932(text, &bad), bytes);
        EXPECT_EQ(bad, 0u);
    }
    // The raw byte shows as its private-use code point U+10FF80.
    EXPECT_EQ(cp932ToUtf8("\x80"), "\xf4\x8f\xbe\x80");
}

TEST(Cp932Bytes, DoublyDefinedCharactersKeepTheirBytes)
{
    // 0x8790 (NEC row 13) and 0x81E0 are both U+2252; the encoder writes 0x81E0, so 0x8790
    // stays two raw bytes. A neighbouring raw byte cannot join a re-encoded form into another
    // character: 0xEE 0xEE is no character, 0xEE 0xC2 is one written back as 0xFB 0xDE, and
    // 0xEE 0xFB would be a third character.
    const std::string cases[] = {"\x87\x90", "\xee\xee\xc2", "\xed\x40\x81\xe0",
                                 "\xfe\x89\x89\xee\xee\xc2\xee\xee"};
    for (const std::string &bytes : cases)
        EXPECT_EQ(utf8ToCp932(cp932ToUtf8(bytes)), bytes);
    EXPECT_EQ(cp932ToUtf8("\x81\xe0"), "≒");
    EXPECT_EQ(cp932ToUtf8("\xfa\x5c"), "纊"); // the IBM form is the one written
    EXPECT_EQ(utf8ToCp932("≒纊"), "\x81\xe0\xfa\x5c");
}

TEST(Cp932Encode, CharactersWithoutCp932FormAreCounted)
{
    struct Case
    {
        std::string utf8;
        std::string cp932;
        std::size_t unmappable;
    };
    const Case cases[] = {
        {"a😀b", "a?b", 1},
        {"한글", "??", 2},
        {"\xff"
         "a",
         "?a", 1},                       // not UTF-8
        {"\xe3\x81", "??", 2},           // cut sequence
        {"\xf4\x8f\xbc\x81", "\x01", 0}, // a raw-byte code point is its byte
        {"日本", "\x93\xfa\x96\x7b", 0},
    };
    for (const Case &c : cases) {
        std::size_t bad = 99;
        EXPECT_EQ(utf8ToCp932(c.utf8, &bad), c.cp932) << c.utf8;
        EXPECT_EQ(bad, c.unmappable) << c.utf8;
    }
}

} // namespace
} // namespace kx::platform

// UTF-8 sequences are taken only in their well-formed shortest form; UTF-16 round trips.

#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace kx::platform {
namespace {

struct SequenceCase
{
    const char *name;
    std::string_view bytes;
    std::size_t length; // 0: ill-formed
    char32_t cp;
};

// The ill-formed cases each break one rule: E0 80 AF would decode to 0x2F, which needs one byte,
// ED A0 80 to the surrogate D800, and F4 90 80 80 to 0x110000, one past the last code point.
const SequenceCase kSequences[] = {
    {"ascii", "A", 1, U'A'},
    {"two_bytes", "\xC3\xA9", 2, 0xE9},
    {"three_bytes", "\xE6\x97\xA5", 3, 0x65E5},
    {"four_bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
    {"overlong_nul", std::string_view("\xC0\x80", 2), 0, 0},
    {"overlong_three", "\xE0\x80\xAF", 0, 0},
    {"surrogate", "\xED\xA0\x80", 0, 0},
    {"beyond_unicode", "\xF4\x90\x80\x80", 0, 0},
    {"truncated", "\xE6\x97", 0, 0},
    {"lone_continuation", "\x80", 0, 0},
};

TEST(Utf8, SequencesAreWellFormedShortestForms)
{
    for (const auto &c : kSequences) {
        SCOPED_TRACE(c.name);
        char32_t cp = 0;
        const std::size_t n = utf8Sequence(c.bytes, 0, cp);
        EXPECT_EQ(n, c.length);
        // After a failure cp may hold partial bits, so it is compared only on success.
        if (n != 0) {
            EXPECT_EQ(cp, c.cp);
        }
    }
}

TEST(Utf8, Utf16RoundTripsAndLoneSurrogatesBecomeReplacement)
{
    // One character of each UTF-8 length from one to four bytes.
    const std::string text = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
    std::u16string wide;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = utf8Sequence(text, i, cp);
        // Must stop the test: a length of 0 would keep the loop at the same i forever.
        ASSERT_NE(n, 0u);
        appendUtf16(wide, cp);
        i += n;
    }
    EXPECT_EQ(wide, u"a\u00E9\u65E5\U0001F600");
    EXPECT_EQ(utf16ToUtf8(wide), text);
    // 'x' is no low surrogate, so D800 alone is replaced and the 'x' survives.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

} // namespace
} // namespace kx::platform

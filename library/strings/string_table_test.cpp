// Texts come from the table of their module, never longer than 255 characters and never cut
// inside a character.

#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continuation bytes
// have. "解" is E8 A7 A3 and counts as one.
std::size_t codePoints(const std::string &s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

class StringTables : public ::testing::Test
{
protected:
    // The registry outlives a test, so the program's table is removed to keep its texts out of the
    // next one.
    void TearDown() override { unregisterStringTable(ProgramModule); }
};

TEST_F(StringTables, LongTextsAreCutOnACharacterBoundary)
{
    // The texts are static because the registry keeps pointers to them rather than copies.
    static const std::string ascii(300, 'a');
    static std::string japanese;
    // The static string survives a repeated run in the same process; without clearing it would
    // grow past 300 characters.
    japanese.clear();
    for (int i = 0; i < 300; ++i)
        japanese += "解";
    // E8 announces three bytes but only two follow in all, so the cut sequence is dropped and ten
    // letters remain.
    static const std::string brokenTail = std::string(10, 'b') + "\xE8\xA7"; // cut sequence
    static const StringEntry table[] = {
        {1, ascii.c_str()}, {2, japanese.c_str()}, {3, brokenTail.c_str()}, {4, "短い"}};
    registerStringTable(ProgramModule, table);

    const struct
    {
        int id;
        std::string expected;
    } cases[] = {{1, std::string(255, 'a')},
                 {2, japanese.substr(0, 255 * 3)},
                 {3, std::string(10, 'b')},
                 {4, "短い"},
                 {5, ""}};
    for (const auto &c : cases) {
        std::string s = LoadStringFrom(c.id);
        EXPECT_EQ(s, c.expected) << c.id;
        // Old content shows that the output is cleared even when the id is missing, as with 5.
        std::string to = "old";
        EXPECT_EQ(LoadStringTo(ProgramModule, c.id, to), codePoints(c.expected)) << c.id;
        EXPECT_EQ(to, c.expected) << c.id;
    }
    EXPECT_EQ(codePoints(LoadStringFrom(2)), 255u);
}

TEST_F(StringTables, ModulesAreSeparate)
{
    static const StringEntry table[] = {{5, "プログラムの文字列"}};
    registerStringTable(ProgramModule, table);
    EXPECT_EQ(LoadStringFrom(5, ProgramModule), "プログラムの文字列");
    // Id 5 is in both tables, so the module alone decides the text.
    EXPECT_EQ(LoadStringFrom(5, GetResourceModule()), "原因不明のエラーが発生しました。");
    EXPECT_EQ(LoadStringFrom(5, 77), ""); // no such module
    unregisterStringTable(ProgramModule);
    EXPECT_EQ(LoadStringFrom(5, ProgramModule), "");
    EXPECT_TRUE(LoadResourceModule());
}

TEST(LibraryStrings, EveryIdTheLibraryUsesHasAText)
{
    for (int id = 3; id <= 60; ++id) {
        // The gaps 41 to 45 and 54 must stay without a text.
        bool used = (id <= 40) || (id >= 46 && id <= 53) || id >= 55;
        EXPECT_EQ(!LoadStringFrom(id, LibraryModule).empty(), used) << id;
    }
}

} // namespace
} // namespace kx

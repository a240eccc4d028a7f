// The grid's text goes out as the copy options say, and pasted text comes back into the rows its
// key column names, whatever order the lines arrive in; hostile text never overruns anything.
#include "library/grid/grid_clipboard.h"

#include "library/host/scripted_host.h"
#include "library/strings/library_strings.h"

#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

// One text and the tokens expected from it, with line ends made visible as entries of their own so
// that a wrong endOfLine fails the comparison.
struct TokenCase
{
    const char *name;
    const char *text;
    std::vector<std::string> tokens; // "|" marks the end of a line after the token before it
};

class PasteTokens : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(PasteTokens, SplitsAsTheSeparatorsAndQuotesSay)
{
    const TokenCase &c = GetParam();
    std::string_view text = c.text;
    std::vector<std::string> got;
    std::size_t pos = 0;
    // The guard turns a tokenizer that stops advancing into a failed comparison instead of an
    // endless test.
    for (int guard = 0; pos < text.size() && guard < 100; ++guard) {
        bool end = false;
        got.push_back(NextPasteToken(text, pos, end));
        if (end)
            got.push_back("|");
    }
    EXPECT_EQ(got, c.tokens);
}

// Lines mixes CR LF, LF and CR and ends without a terminator, yet each gives exactly one mark. In
// SingleQuotes the blank inside the quotes stays in the token while the one outside separates.
const TokenCase Tokens[] = {
    {"QuotedComma", "1,\"2,5\",3", {"1", "2,5", "3", "|"}},
    {"DoubleComma", "1,,3", {"1", "3", "|"}},
    {"Blanks", "  1 \t 2 ,3", {"1", "2", "3", "|"}},
    {"SingleQuotes", "'a b' \"c'", {"a b", "c", "|"}},
    {"UnclosedQuote", "1,\"abc", {"1", "abc", "|"}},
    {"Lines", "1,2\r\n3\n4\r5", {"1", "2", "|", "3", "|", "4", "|", "5", "|"}},
    {"Japanese", "弾性,\"ポアソン比\"", {"弾性", "ポアソン比", "|"}},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Tokens, PasteTokens, ::testing::ValuesIn(Tokens),
                         kx::testing_support::CaseName{});

// Loops that run until endOfLine, such as skipLine, rely on this to finish when the text is used
// up.
TEST(PasteTokensAtEnd, EndOfTextIsSticky)
{
    std::size_t pos = 3;
    bool end = false;
    EXPECT_EQ(NextPasteToken("1,2", pos, end), "");
    EXPECT_TRUE(end);
    EXPECT_EQ(pos, 3u);
}

TEST(PasteTokensLong, ThousandByteTokenComesWhole)
{
    // Not `+` on a temporary: GCC 12 takes the literal's copy for an overflow (its bug 105329).
    std::string text(1000, 'x');
    text += ",1";
    std::size_t pos = 0;
    bool end = false;
    EXPECT_EQ(NextPasteToken(text, pos, end).size(), 1000u);
}

// The row number column ignores `no`, which is 0 in each row here while the copy text shows 1, 2
// and 3.
struct Material
{
    int32_t no;
    float e;
    uint32_t colour;
    float nu;
};

class GridPaste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four columns, but Colour is a swatch and takes no token, so a full line in these tests
        // has three.
        grid.SetColumns({{coltype::RowNumber, 0, 3, 0, 0, 0, "No"},
                         {coltype::Float, offsetof(Material, e), 10, 1, 0, 0, "E"},
                         {coltype::Colour, offsetof(Material, colour), 4, 0, 0, 0, "Colour"},
                         {coltype::Float, offsetof(Material, nu), 6, 2, 0, 0, "Nu"},
                         {coltype::End, sizeof(Material), 0, 0, 0, 0, ""}});
        grid.SetData(rows, 3, false);
    }
    // The grid works on this array itself, so the tests check a paste by looking at rows directly.
    Material rows[3] = {{0, 100.f, 0xFF, 0.3f}, {0, 200.f, 0xFF00, 0.25f}, {0, 300.f, 0, 0.2f}};
    CGridExCore grid;
    ScriptedHost host;
    // Members are destroyed in reverse order, so scope goes before the host it refers to.
    HostScope scope{host};
};

TEST_F(GridPaste, CopyLeavesSwatchesOutWithTheirSeparators)
{
    grid.SetStyle(gxstyle::Quote | gxstyle::Comma | gxstyle::CopyHeader);
    // Cells keep their padding inside the quotes: widths 3, 10 and 6 give "  1", "     100.0" and
    // "  0.30".
    EXPECT_EQ(BuildClipboardText(grid), "\" No\",\"         E\",\"    Nu\"\r\n"
                                        "\"  1\",\"     100.0\",\"  0.30\"\r\n"
                                        "\"  2\",\"     200.0\",\"  0.25\"\r\n"
                                        "\"  3\",\"     300.0\",\"  0.20\"\r\n");
}

TEST_F(GridPaste, ShuffledRowsWithHeaderLandInTheirRows)
{
    // The captions match, so the first line is skipped without a question. The line for row 9
    // finds no row and is dropped silently, while the lines for 3 and 1 are matched by number and
    // not by position.
    ASSERT_TRUE(PasteText(grid, "No\tE\tNu\r\n3\t30.5\t0.1\r\n1\t10.5\t0.4\r\n9\t99\t0.9\r\n"));
    EXPECT_EQ(rows[0].e, 10.5f);
    EXPECT_EQ(rows[0].nu, 0.4f);
    EXPECT_EQ(rows[1].e, 200.f); // no line for row 2
    EXPECT_EQ(rows[2].e, 30.5f);
    EXPECT_EQ(rows[2].nu, 0.1f);
    EXPECT_EQ(rows[0].colour, 0xFFu);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(GridPaste, RoundTripOfTheCopyText)
{
    grid.SetStyle(gxstyle::Quote | gxstyle::Comma | gxstyle::CopyHeader);
    const std::string text = BuildClipboardText(grid);
    Material copy[3] = {};
    CGridExCore other;
    other.SetColumns({{coltype::RowNumber, 0, 3, 0, 0, 0, "No"},
                      {coltype::Float, offsetof(Material, e), 10, 1, 0, 0, "E"},
                      {coltype::Colour, offsetof(Material, colour), 4, 0, 0, 0, "Colour"},
                      {coltype::Float, offsetof(Material, nu), 6, 2, 0, 0, "Nu"},
                      {coltype::End, sizeof(Material), 0, 0, 0, 0, ""}});
    other.SetData(copy, 3, false);
    ASSERT_TRUE(PasteText(other, text));
    for (int i = 0; i < 3; ++i) {
        // Exact comparison works because these values survive their printed precision: 0.3f goes
        // out as 0.30 and reads back as the same float.
        EXPECT_EQ(copy[i].e, rows[i].e);
        EXPECT_EQ(copy[i].nu, rows[i].nu);
    }
}

TEST_F(GridPaste, DataWithoutHeaderStartsAtTheFirstLine)
{
    // Three tokens that fit their columns but aren't the captions make the first line data. Its
    // key 2 selects rows[1].
    ASSERT_TRUE(PasteText(grid, "2 222 0.5\n"));
    EXPECT_EQ(rows[1].e, 222.f);
}

TEST_F(GridPaste, ColumnCountMismatchAsksAndNoStops)
{
    host.boxAnswers = {id::No};
    // Two tokens meet three columns, so the count question comes up. No must end the paste before
    // row 1 is touched, and without a second question.
    EXPECT_FALSE(PasteText(grid, "1,5\r\n2,6\r\n"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, kx::text(libstr::PasteColumnsQuestion));
    EXPECT_EQ(host.shown[0].style, mb::YesNo | mb::IconExclamation);
    EXPECT_EQ(rows[0].e, 100.f);
}

TEST_F(GridPaste, InvalidFirstLineAsksAndYesSkipsIt)
{
    host.boxAnswers = {id::Yes};
    // The count is right but "x,y,z" holds no numbers, so the other question appears. Yes drops
    // that line only, and the next one is pasted.
    EXPECT_TRUE(PasteText(grid, "x,y,z\r\n1,5,0.5\r\n"));
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(rows[0].e, 5.f);
}

TEST_F(GridPaste, UnknownKeyGoesThroughTheConverter)
{
    grid.SetPasteConverter([](std::string &token, int) {
        if (token != "A")
            return false;
        token = "3";
        return true;
    });
    // "A" becomes 3 and its line lands in the third row. "B" is refused by the converter, so its
    // line is dropped while the paste still succeeds.
    ASSERT_TRUE(PasteText(grid, "1,1,0.1\r\nA,7,0.7\r\nB,8,0.8\r\n"));
    EXPECT_EQ(rows[2].e, 7.f);
    EXPECT_EQ(rows[1].e, 200.f);
}

TEST_F(GridPaste, ReadOnlyCopyTakesNoPaste)
{
    Material local[1] = {{0, 1.f, 0, 0.f}};
    // The last argument makes the grid a read-only copy, which PasteText refuses before it looks
    // at the text.
    grid.SetData(local, 1, true);
    EXPECT_FALSE(PasteText(grid, "1,5,0.5\r\n"));
}

TEST(GridCopyOptions, ChangingThemKeepsThePrintOptions)
{
    // Default is expected to include the header bit and no separator bit, which is why the options
    // read back as header and Blank.
    const unsigned style = gxstyle::Default | gxstyle::Quote;
    CopyOptions o = copyOptionsOfStyle(style);
    EXPECT_TRUE(o.header);
    EXPECT_TRUE(o.quotes);
    EXPECT_EQ(o.separator, separator::Blank);
    o.separator = separator::Tab;
    o.quotes = false;
    const unsigned next = styleWithCopyOptions(style, o);
    // Only the copy bits may differ: Quote is gone, Tab has been added and the header stays.
    EXPECT_EQ(next & gxstyle::PrintMask, style & gxstyle::PrintMask);
    EXPECT_EQ(next & gxstyle::CopyMask, gxstyle::Tab | gxstyle::CopyHeader);
}

} // namespace
} // namespace kx

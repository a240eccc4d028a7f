// The list-box grid reads its columns from its column string, shows each record's cells in the
// column's format, stores edits within the cell type's range and copies the table as the options
// say.
#include "library/grid/grid_core.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cstring>
#include <vector>

namespace kx {
namespace {

// One row of the spec table. A refused spec is expected to leave no columns and a record size of
// 0, and its firstEditable is not checked.
struct SpecCase
{
    const char *name;
    const char *spec;
    bool accepted;
    int columns;
    int recordSize;
    int firstEditable;
};

class GridSpecTable : public ::testing::TestWithParam<SpecCase>
{
};

TEST_P(GridSpecTable, ParsesColumnsAndRecordSize)
{
    const SpecCase &c = GetParam();
    CGridCore grid;
    // No records are passed, since the column list and the record size come from the spec alone.
    EXPECT_EQ(grid.SetTable(nullptr, 0, c.spec, 0), c.accepted);
    EXPECT_EQ(grid.columnCount(), c.columns);
    EXPECT_EQ(grid.recordSize(), c.recordSize);
    if (c.accepted) {
        EXPECT_EQ(grid.firstEditableColumn(), c.firstEditable);
    }
}

// Record sizes are the plain sum of the cell bytes, with no alignment padding: "6w|10u" is 2 + 4 =
// 6. Row numbers and the b and B swatches take no bytes, so "4b|4B|5d" is 4. In NotEditable the
// expected 0 is the fallback for "no editable column", not a claim that column 0 can be edited.
const SpecCase Specs[] = {
    {"RowNumberAndFloat", "3n|10.6f", true, 2, 4, 1},
    {"EmptyPiecesSkipped", "||5d||8.2f|", true, 2, 8, 0},
    {"ShortAndUnsigned", "6w|10u", true, 2, 6, 0},
    {"NotEditable", "8.2f!", true, 1, 4, 0},
    {"HiddenKeepsBytes", "5d*|8.2f", true, 2, 8, 1},
    {"Swatches", "4b|4B|5d", true, 3, 4, 2},
    {"UnknownLetter", "3n|10.6x", false, 0, 0, 0},
    {"NoWidth", "f", false, 0, 0, 0},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Specs, GridSpecTable, ::testing::ValuesIn(Specs),
                         kx::testing_support::CaseName{});

TEST(GridSpec, ColumnFormatsAndFlags)
{
    std::vector<GridItem> items;
    int size = 0;
    ASSERT_TRUE(parseGridSpec("3n|10.6f|8.2f!|5d*", items, size));
    // The parentheses come on top of the three digits, which is why extra is 2 and the shown text
    // is five characters.
    EXPECT_EQ(items[0].format, "(%3d)");
    EXPECT_EQ(items[0].extra, 2);
    EXPECT_EQ(items[0].bytes, 0);
    // The Editable bit is missing although the spec has no '!', because a row number is never
    // stored in a record.
    EXPECT_EQ(items[0].flags, gridflag::Shown | gridflag::Sortable);
    EXPECT_EQ(items[1].format, "%10.6f");
    EXPECT_EQ(items[1].precision, 6);
    EXPECT_EQ(items[2].flags & gridflag::Editable, 0u);
    EXPECT_EQ(items[3].flags & gridflag::Shown, 0u);
    // A hidden column still occupies its bytes, otherwise the cells after it would be read from
    // the wrong place.
    EXPECT_EQ(items[3].bytes, 4);
}

struct Load
{
    float value;
};

TEST(GridCore, CopyQuotedCommaRowNumberAndValue)
{
    Load rows[] = {{1.5f}, {-0.25f}};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(rows, 2, "3n|10.6f", gridstyle::SepComma | gridstyle::Quote));
    // The padding of the column format stays inside the quotes: 1.500000 has eight characters and
    // is filled to ten. The last line ends in CR LF too.
    EXPECT_EQ(grid.copyText(), "\"(  1)\",\"  1.500000\"\r\n\"(  2)\",\" -0.250000\"\r\n");
}

TEST(GridCore, HiddenColumnIsNotCopiedAndHeaderIsPadded)
{
    struct Rec
    {
        int32_t a, b;
    } rows[] = {{7, 8}};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(rows, 1, "5d*|4d", gridstyle::Header));
    grid.setTitles({"A", "B"});
    // The title is right-aligned to the four characters of its column like the value below it. The
    // 8 shows that the hidden first integer is skipped in the text but still counted in the
    // record.
    EXPECT_EQ(grid.copyText(), "   B\r\n   8\r\n");
}

// One edit of a single-cell record. When stored is false the shown text is not used; the cell must
// then read as it did before the edit.
struct EditCase
{
    const char *name;
    const char *spec;
    const char *text;
    bool stored;
    const char *shown;
};

class GridEditTable : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(GridEditTable, StoresWithinTheCellType)
{
    const EditCase &c = GetParam();
    // Eight zero bytes are enough for any one-column spec in the table, and give each case the
    // same starting value.
    unsigned char record[8] = {};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(record, 1, c.spec, 0));
    const std::string before = grid.cellText(0, 0);
    EXPECT_EQ(grid.setCellText(0, 0, c.text), c.stored);
    EXPECT_EQ(grid.cellText(0, 0), c.stored ? std::string(c.shown) : before);
}

// Out-of-range numbers are limited, not refused: 40000 in a 2-byte cell becomes 32767. 16777217 is
// 2^24 + 1, the first whole number a 4-byte float can't hold, so it would come back changed if
// integers were read through a float. 4000000000 is above the signed 32-bit limit, and 12.9 loses
// its fraction instead of being rounded to 13.
const EditCase Edits[] = {
    {"ShortAboveRange", "6w", "40000", true, " 32767"},
    {"ShortBelowRange", "6w", "-40000", true, "-32768"},
    {"IntLargest", "11d", "2147483647", true, " 2147483647"},
    {"IntBeyondFloatPrecision", "9d", "16777217", true, " 16777217"},
    {"IntFromReal", "5d", "12.9", true, "   12"},
    {"UnsignedLarge", "10u", "4000000000", true, "4000000000"},
    {"UnsignedNegative", "5u", "-5", true, "    0"},
    {"FullWidthDigits", "5d", "１２", true, "   12"},
    {"NoNumber", "5d", "abc", false, ""},
    {"FloatValue", "8.3f", "2.5", true, "   2.500"},
};

INSTANTIATE_TEST_SUITE_P(Edits, GridEditTable, ::testing::ValuesIn(Edits),
                         kx::testing_support::CaseName{});

TEST(GridCore, EditsReachTheOwnersRecords)
{
    struct Rec
    {
        int32_t n;
        float v;
    } rows[] = {{1, 1.0f}, {2, 2.0f}};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(rows, 2, "5d|8.2f", 0));
    ASSERT_TRUE(grid.setCellText(1, 1, "7.25"));
    Rec out[2];
    grid.GetCells(out);
    // 7.25 has an exact float form, so comparing with == is sound here.
    EXPECT_EQ(out[1].v, 7.25f);
    EXPECT_EQ(rows[1].v, 2.0f); // a copy unless used in place
}

TEST(GridCore, SecondClickSortsDescendingAndRowNumbersFollowRecords)
{
    float rows[] = {2.0f, 3.0f, 1.0f};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(rows, 3, "3n|8.1f", 0));
    ASSERT_TRUE(grid.sortByColumn(1));
    // Ascending order is 1.0, 2.0, 3.0, and 1.0 is the third record, so the first list row shows
    // number 3.
    EXPECT_EQ(grid.cellText(0, 0), "(  3)");
    ASSERT_TRUE(grid.sortByColumn(1));
    EXPECT_TRUE(grid.sortDescending());
    EXPECT_EQ(grid.cellText(0, 1), "     3.0");
    EXPECT_EQ(grid.cellText(0, 0), "(  2)");
    // The record numbers now run 2, 1, 3 for the values 3.0, 2.0, 1.0.
    EXPECT_EQ(grid.cellText(2, 0), "(  3)");
}

TEST(GridCore, MoreColumnsOnReloadAreAllShown)
{
    int32_t one[1] = {5};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(one, 1, "4d", 0));
    int32_t three[3] = {1, 2, 3};
    // Loading a second table into the same grid must replace the column list as a whole, with
    // nothing kept from the one-column table. The record is now three 4-byte cells, 12 bytes.
    ASSERT_TRUE(grid.SetTable(three, 1, "4d|4d|4d", 0));
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.cellText(0, 2), "   3");
}

TEST(GridCore, SwatchRowWithoutTableEntryIsBlack)
{
    int32_t rows[2] = {1, 2};
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(rows, 2, "4b|4d", 0));
    grid.setColourTable({0x0000FF});
    EXPECT_EQ(grid.swatch(0, 0)->colour, 0x0000FFu);
    // The table has one colour and the grid two rows, so row 1 is past its end. A swatch is still
    // returned, with colour 0.
    EXPECT_EQ(grid.swatch(1, 0)->colour, 0u);
}

// One key press: the place before it and the place expected after it, each written as row, column,
// top.
struct KeyCase
{
    const char *name;
    unsigned style;
    GridPlace at;
    GridKey key;
    GridPlace expected;
};

class GridKeyTable : public ::testing::TestWithParam<KeyCase>
{
};

// 20 rows, a page of 5 rows; column 2 is not editable.
TEST_P(GridKeyTable, MovesTheCursorOrScrolls)
{
    const KeyCase &c = GetParam();
    // The row number takes no bytes, so a record is three 4-byte cells, 12 bytes.
    std::vector<unsigned char> records(20 * 12);
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(records.data(), 20, "3n|8.2f|5d!|6d", c.style));
    const GridPlace got = gridKeyMove(grid, c.at, c.key, 5);
    EXPECT_EQ(got.row, c.expected.row);
    EXPECT_EQ(got.column, c.expected.column);
    EXPECT_EQ(got.top, c.expected.top);
}

constexpr unsigned kNoCursor = gridstyle::NoCursor;
// With 20 rows and a page of 5 the largest top is 15. Down from row 4 with top 0 reaches row 5,
// just below the view, so top becomes 5 - 5 + 1 = 1. PageDown from row 18 would reach 22 and stops
// at 19. PageUp from row 6 reaches 2, above top 5, so top follows to 2.
const KeyCase Keys[] = {
    {"DownBelowTheViewScrollsIt", 0, {4, 1, 0}, GridKey::Down, {5, 1, 1}},
    {"DownOnTheLastRowStays", 0, {19, 1, 15}, GridKey::Down, {19, 1, 15}},
    {"UpOnTheFirstRowStays", 0, {0, 1, 0}, GridKey::Up, {0, 1, 0}},
    {"PageDownMovesAPageLessOne", 0, {0, 1, 0}, GridKey::PageDown, {4, 1, 0}},
    {"PageDownStopsAtTheLastRow", 0, {18, 1, 14}, GridKey::PageDown, {19, 1, 15}},
    {"PageUpAboveTheViewScrollsIt", 0, {6, 1, 5}, GridKey::PageUp, {2, 1, 2}},
    {"PageUpStopsAtTheFirstRow", 0, {2, 1, 0}, GridKey::PageUp, {0, 1, 0}},
    {"RightSkipsAColumnThatIsNotEditable", 0, {0, 1, 0}, GridKey::Right, {0, 3, 0}},
    {"LeftWithoutAnEditableColumnStays", 0, {0, 1, 0}, GridKey::Left, {0, 1, 0}},
    {"NoCursorDownScrollsAndTheRowStays", kNoCursor, {3, 1, 0}, GridKey::Down, {3, 1, 1}},
    {"NoCursorDownStopsAtTheLastPage", kNoCursor, {0, 1, 15}, GridKey::Down, {0, 1, 15}},
    {"NoCursorUpAtTheTopStays", kNoCursor, {0, 1, 0}, GridKey::Up, {0, 1, 0}},
    {"NoCursorPageDownScrollsAPageLessOne", kNoCursor, {0, 1, 0}, GridKey::PageDown, {0, 1, 4}},
    {"NoCursorPageDownNeverPassesTheLastPage",
     kNoCursor,
     {0, 1, 14},
     GridKey::PageDown,
     {0, 1, 15}},
    {"NoCursorPageUp", kNoCursor, {0, 1, 6}, GridKey::PageUp, {0, 1, 2}},
    {"NoCursorRightStillMovesTheColumn", kNoCursor, {0, 1, 0}, GridKey::Right, {0, 3, 0}},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Keys, GridKeyTable, ::testing::ValuesIn(Keys),
                         kx::testing_support::CaseName{});

TEST(GridCore, HighlightFollowsTheCursorStyle)
{
    struct Case
    {
        unsigned style;
        bool focus, selected, highlighted;
    };
    // Row selection looks only at whether the row is selected, while the cell cursor also needs
    // the focus.
    for (const Case &c : {
             Case{0, true, true, true},                      // the current cell, focused
             Case{0, false, true, false},                    // no highlight without the focus
             Case{0, true, false, false},                    // another cell
             Case{gridstyle::NoCursor, true, true, false},   // never a cell cursor
             Case{gridstyle::RowSelect, false, true, true},  // a selected row, even unfocused
             Case{gridstyle::RowSelect, true, false, false}, // a row not selected
         }) {
        EXPECT_EQ(gridCellHighlighted(c.style, c.focus, c.selected), c.highlighted)
            << "style " << c.style << " focus " << c.focus << " selected " << c.selected;
    }
}

TEST(GridCore, ClickMovesTheCursorOnlyToEditableColumnsInCellMode)
{
    int32_t records[4] = {}; // two rows of two integers
    CGridCore grid;
    ASSERT_TRUE(grid.SetTable(records, 2, "3n|5d|5d!", 0));
    EXPECT_FALSE(gridClickMovesCursor(grid, 0)); // the row number
    EXPECT_TRUE(gridClickMovesCursor(grid, 1));
    EXPECT_FALSE(gridClickMovesCursor(grid, 2));
    // Column 1 accepted the click in cell mode, so the refusal here can come only from the style.
    for (unsigned style : {gridstyle::NoCursor, gridstyle::RowSelect}) {
        ASSERT_TRUE(grid.SetTable(records, 2, "3n|5d|5d!", style));
        EXPECT_FALSE(gridClickMovesCursor(grid, 1)) << style;
    }
}

} // namespace
} // namespace kx

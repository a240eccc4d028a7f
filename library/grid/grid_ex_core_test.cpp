// The editable grid shows cells in their column's format, stores typed text exactly (integers
// never pass through a float, text without a number changes nothing), sorts by several keys
// and keeps its column information through a save and a load, refusing damaged values.
#include "library/grid/grid_ex_core.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <cstring>

namespace kx {
namespace {

// The members pack without gaps: s at 0, us at 2, l at 4, ul at 8, f at 12 and colour at 16, 20
// bytes in all. The descriptors reach the cells by byte offset and type alone, so a member whose
// type changes here needs the matching type in recColumns.
struct Rec
{
    int16_t s;
    uint16_t us;
    int32_t l;
    uint32_t ul;
    float f;
    uint32_t colour;
};

// Other cases address these columns by position (3 is L, 4 is UL, 5 is F, 6 is the swatch), so a
// new column belongs just before the end record. That last entry gives sizeof(Rec) as its offset,
// which the grid takes as the step from one record to the next.
std::vector<GridColumnDesc> recColumns()
{
    return {
        {coltype::RowNumber, 0, 3, 0, 0, 0, "No"},
        {coltype::Short, offsetof(Rec, s), 6, 0, 0, 0, "S"},
        {coltype::UShort, offsetof(Rec, us), 6, 0, 0, 0, "US"},
        {coltype::Long, offsetof(Rec, l), 11, 0, 0, 0, "L"},
        {coltype::ULong, offsetof(Rec, ul), 10, 0, 0, 0, "UL"},
        {coltype::Float, offsetof(Rec, f), 10, 3, 0, 0, "F"},
        {coltype::Colour, offsetof(Rec, colour), 4, 0, 0, 0, "C"},
        {coltype::End, sizeof(Rec), 0, 0, 0, 0, ""},
    };
}

TEST(GridExColumns, RecordSizeAndFirstEditableColumn)
{
    CGridExCore grid;
    grid.SetColumns({{coltype::Long, 0, 5, 0, 0, 0, "A"},
                     {coltype::Float, 4, 10, 3, 0, 0, "B"},
                     {coltype::End, 8, 0, 0, 0, 0, ""}});
    EXPECT_EQ(grid.recordSize(), 8);
    EXPECT_EQ(grid.columnCount(), 2);
    // SetColumns itself places the cursor, on the first column that can be edited: here column 0,
    // and after the second call column 1.
    EXPECT_EQ(grid.currentColumn(), 0);
    grid.SetColumns(recColumns());
    EXPECT_EQ(grid.currentColumn(), 1); // the row number is read-only
    // Neither descriptor carries the ReadOnly flag; the state follows from the column type. A row
    // number still counts as a signed number, while a colour cell has no number kind.
    EXPECT_EQ(grid.cellState(0), cellstate::ReadOnly | cellstate::Signed);
    EXPECT_EQ(grid.cellState(6), cellstate::Swatch | cellstate::ReadOnly);
}

struct TextCase
{
    const char *name;
    GridColumnDesc column;
    float value;
    const char *text;
};

class GridExCellText : public ::testing::TestWithParam<TextCase>
{
};

// The record is a single four-byte float, so the end record's offset is 4 and the column under
// trial reads the local variable in place.
TEST_P(GridExCellText, FormatsByTypeAndFlags)
{
    const TextCase &c = GetParam();
    float cell = c.value;
    CGridExCore grid;
    grid.SetColumns({c.column, {coltype::End, 4, 0, 0, 0, 0, ""}});
    grid.SetData(&cell, 1, false);
    EXPECT_EQ(grid.CellText(0, 0), c.text);
}

// The width is a minimum, not a limit: 1.50e+03 has eight characters and gets two blanks to fill
// ten, while BlankSign gives four characters in a column of width 1. The row number comes from the
// record's position, so record 0 shows 1 whatever the cell holds. CellOutsideRecord needs bytes 2
// to 5 of a four-byte record and therefore shows nothing.
const TextCase Texts[] = {
    {"Fixed", {coltype::Float, 0, 8, 2, 0, 0, ""}, 1.5f, "    1.50"},
    {"Exponent", {coltype::Float, 0, 10, 2, 1, 0, ""}, 1500.0f, "  1.50e+03"},
    {"General", {coltype::Float, 0, 6, 3, 2, 0, ""}, 0.5f, "   0.5"},
    {"LeftAligned", {coltype::Float, 0, 6, 1, 0, colflag::Left, ""}, 2.0f, "2.0   "},
    {"PlusSign", {coltype::Float, 0, 6, 1, 0, colflag::Plus, ""}, 2.0f, "  +2.0"},
    {"BlankSign", {coltype::Float, 0, 1, 1, 0, colflag::Blank, ""}, 2.0f, " 2.0"},
    {"RowNumber", {coltype::RowNumber, 0, 3, 0, 0, 0, ""}, 0.0f, "  1"},
    {"CellOutsideRecord", {coltype::Float, 2, 6, 1, 0, 0, ""}, 1.0f, ""},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Texts, GridExCellText, ::testing::ValuesIn(Texts),
                         kx::testing_support::CaseName{});

struct StoreCase
{
    const char *name;
    int column;
    const char *text;
    bool stored;
    // Not looked at when stored is false; the number read before the attempt is expected instead.
    double value; // the cell's number afterwards
};

class GridExStore : public ::testing::TestWithParam<StoreCase>
{
};

TEST_P(GridExStore, StoresTheTypedNumberExactly)
{
    const StoreCase &c = GetParam();
    // The numeric cells start with values other than zero, so a refused text that still wrote 0
    // would show up as a change.
    Rec rec{1, 2, 3, 4, 5.0f, 0};
    CGridExCore grid;
    grid.SetColumns(recColumns());
    grid.SetData(&rec, 1, false);
    int notes = 0;
    // Counts cell changes only: one is due for a stored text, and none for a refused one.
    grid.setNotify([&](int code) { notes += code == gridnote::CellChanged; });
    const double before = grid.numericValue(0, c.column);
    EXPECT_EQ(grid.SetCellText(0, c.column, c.text), c.stored);
    EXPECT_EQ(grid.numericValue(0, c.column), c.stored ? c.value : before);
    EXPECT_EQ(notes, c.stored ? 1 : 0);
}

// 16777217 is 2^24 + 1, the first whole number a float cannot hold; passing through one would give
// 16777216. Out-of-range numbers stop at the type's limit instead of wrapping, so 40000 becomes
// 32767 in a short, and -7.9 is cut towards zero to -7. The expected 0.1 is first narrowed to
// float because the cell holds that rounded value. In "x1" a digit is present but does not lead,
// so the text counts as having no number.
const StoreCase Stores[] = {
    {"LongLargest", 3, "2147483647", true, 2147483647.0},
    {"LongBeyondFloatPrecision", 3, "16777217", true, 16777217.0},
    {"LongSmallest", 3, "-2147483648", true, -2147483648.0},
    {"LongAboveRangeClamps", 3, "3000000000", true, 2147483647.0},
    {"LongFromRealTruncates", 3, "-7.9", true, -7.0},
    {"LongFullWidth", 3, "１２３", true, 123.0},
    {"LongNoNumber", 3, "abc", false, 0},
    {"LongEmpty", 3, "", false, 0},
    {"ULongLargest", 4, "4294967295", true, 4294967295.0},
    {"ULongNegativeClampsToZero", 4, "-1", true, 0.0},
    {"ShortAboveRangeClamps", 1, "40000", true, 32767.0},
    {"UShortLargest", 2, "65535", true, 65535.0},
    {"FloatValue", 5, "0.1", true, static_cast<double>(0.1f)},
    {"FloatFullWidthMinus", 5, "－２．５", true, -2.5},
    {"FloatNoNumber", 5, "x1", false, 0},
    {"RowNumberNotWritten", 0, "5", false, 0},
    {"SwatchNotWritten", 6, "5", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Stores, GridExStore, ::testing::ValuesIn(Stores),
                         kx::testing_support::CaseName{});

struct AB
{
    float a;
    float b;
};

// The grid works directly on the rows array. Members are destroyed in reverse order, so declaring
// rows before grid keeps the records alive for as long as the grid exists.
class GridExSort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.SetColumns({{coltype::Float, 0, 6, 1, 0, 0, "A"},
                         {coltype::Float, 4, 6, 1, 0, 0, "B"},
                         {coltype::End, 8, 0, 0, 0, 0, ""}});
        grid.SetData(rows, 4, false);
    }
    // Lists the record numbers from the top row down, one digit each, which stays unambiguous
    // while there are fewer than eleven records.
    std::string order() const
    {
        std::string s;
        for (int r = 0; r < grid.rowCount(); ++r)
            s += std::to_string(grid.recordOfRow(r));
        return s;
    }
    // A shows with one decimal, so 1.04 and 1.01 both show 1.0 and compare equal.
    AB rows[4] = {{2.0f, 1.0f}, {1.04f, 3.0f}, {1.01f, 2.0f}, {2.0f, 0.0f}};
    CGridExCore grid;
};

// Sorting by B gives 3, 0, 2, 1. Sorting by A then puts the two 1.0 rows first, and B decides
// inside each group: record 2 (B 2) before 1 (B 3), then 3 (B 0) before 0 (B 1), hence 2130. A
// third click on the same column turns the whole list round, ties included, to 0312.
TEST_F(GridExSort, SecondKeyDecidesBetweenEqualPrimaries)
{
    int sorted = 0;
    grid.setNotify([&](int code) { sorted += code == gridnote::Sorted; });
    ASSERT_TRUE(grid.Sort(1)); // B
    ASSERT_TRUE(grid.Sort(0)); // A, then B
    EXPECT_EQ(order(), "2130");
    // Priorities count from 1 and are indexed by column: A is now the first key and B, clicked
    // earlier, has moved down to second.
    EXPECT_EQ(grid.sortPriorities(), (std::vector<unsigned>{1, 2}));
    ASSERT_TRUE(grid.Sort(0)); // A again: the whole order reversed
    EXPECT_EQ(order(), "0312");
    EXPECT_EQ(sorted, 3);
}

// NoSort shuts out one column, NoRowOrder the whole grid. A refused sort leaves the rows in record
// order, so row 3 still shows record 3.
TEST_F(GridExSort, UnsortableColumnAndNoRowOrderRefuse)
{
    GridColumnDesc b = grid.GetColumn(1);
    b.flags |= colflag::NoSort;
    grid.SetColumn(1, b);
    EXPECT_FALSE(grid.Sort(1));
    grid.SetStyle(grid.GetStyle() | gxstyle::NoRowOrder);
    EXPECT_FALSE(grid.Sort(0));
    EXPECT_EQ(grid.recordOfRow(3), 3);
}

TEST(GridExFindRow, FloatKeyMatchesTheStoredFloat)
{
    AB rows[2] = {{0.1f, 0}, {0.2f, 0}};
    CGridExCore grid;
    grid.SetColumns({{coltype::Float, 0, 6, 1, 0, 0, "A"}, {coltype::End, 8, 0, 0, 0, 0, ""}});
    grid.SetData(rows, 2, false);
    // The double nearest to 0.2 differs from 0.2f, so comparing the parsed text with the cell
    // without rounding it to float would find nothing.
    EXPECT_EQ(grid.FindRow("0.2", 0), 1);
    EXPECT_EQ(grid.FindRow("0.3", 0), -1);
}

// Indexes count from 0, so the value 1 picks the second entry, 0x00FF00. Both 7, past the end, and
// -1, below the start, give colour 0.
TEST(GridExSwatch, TableIndexOutsideTheTableDrawsBlack)
{
    int32_t values[3] = {1, 7, -1};
    CGridExCore grid;
    grid.SetColumns({{coltype::Long, 0, 4, 0, 0, colflag::ColourIndex, "C"},
                     {coltype::End, 4, 0, 0, 0, 0, ""}});
    grid.SetData(values, 3, false);
    grid.SetValueTable({0x0000FF, 0x00FF00});
    EXPECT_EQ(grid.swatch(0, 0)->colour, 0x00FF00u);
    EXPECT_EQ(grid.swatch(1, 0)->colour, 0u);
    EXPECT_EQ(grid.swatch(2, 0)->colour, 0u);
}

// The numbers live in backing, not in the grid's record, which holds zeros. Showing 20 therefore
// proves that the text was fetched, and 77 arriving in backing proves that an edit was handed back
// through the same callback.
TEST(GridExComputed, ProviderFillsAndTakesTheCell)
{
    int32_t backing[2] = {10, 20};
    int32_t record[2] = {0, 0};
    CGridExCore grid;
    grid.SetColumns(
        {{coltype::Long, 0, 4, 0, 0, colflag::Computed, "V"}, {coltype::End, 4, 0, 0, 0, 0, ""}});
    grid.SetData(record, 2, false);
    grid.setCellProvider([&](int code, CellRequest &r) {
        if (code == cellcode::Fetch)
            std::memcpy(r.cell, &backing[r.record], 4);
        else
            std::memcpy(&backing[r.record], r.cell, 4);
    });
    EXPECT_EQ(grid.CellText(1, 0), "  20");
    ASSERT_TRUE(grid.SetCellText(0, 0, "77"));
    EXPECT_EQ(backing[0], 77);
}

TEST(GridExColumnInfo, SaveAndLoadRoundTrip)
{
    CGridExCore grid;
    std::vector<GridColumnDesc> cols = recColumns();
    cols[2].caption = ""; // saved as "@2"
    grid.SetColumns(cols);
    grid.SetStyle(gxstyle::Quote | gxstyle::PrintHeader | gxstyle::VLines);
    GridColumnDesc f = grid.GetColumn(5);
    f.width = 12;
    f.precision = 5;
    f.realForm = 1;
    f.flags |= colflag::Left | colflag::Plus;
    grid.SetColumn(5, f);
    grid.printLayout = {3, 10, 15, 5};
    grid.printFont.height = 105;
    // One pixel width for each of the seven columns, all different, so that a width landing on the
    // wrong column is noticed.
    const std::vector<int> widths{30, 40, 50, 60, 70, 80, 90};
    const std::vector<uint8_t> bytes = writeColumnInfo(grid.columnInfo(widths));
    const auto info = readColumnInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->columns[2].name, "@2");
    EXPECT_EQ(*info, grid.columnInfo(widths));

    CGridExCore other;
    other.SetColumns(cols);
    std::vector<int> loaded;
    other.applyColumnInfo(*info, &loaded);
    EXPECT_EQ(loaded, widths);
    // The saved bits replace the current ones and are not merged with them. A new grid's default
    // style also has CopyHeader and PrintPageNumbers set, and both must be gone after loading.
    EXPECT_EQ(other.GetStyle() & gxstyle::SavedMask, (gxstyle::Quote | gxstyle::PrintHeader));
    EXPECT_TRUE(other.GetStyle() & gxstyle::VLines); // not a saved bit: the default stays
    EXPECT_EQ(other.GetColumn(5).width, 12);
    EXPECT_EQ(other.GetColumn(5).realForm, 1);
    EXPECT_EQ(other.GetColumn(5).flags & colflag::Saved, colflag::Left | colflag::Plus);
    EXPECT_EQ(other.printLayout, (PrintLayout{3, 10, 15, 5}));
    EXPECT_EQ(other.printFont.height, 105);
}

// A stored width or precision beyond what the column's format dialog offers (0 to 20) is brought
// into that range: a settings file edited by hand or damaged never sets a format the grid
// cannot show.
struct StoredDigitsCase
{
    const char *name;
    uint8_t width, precision;
    int shownWidth, shownPrecision;
    const char *text; // of 1.5
};

class GridExStoredDigits : public ::testing::TestWithParam<StoredDigitsCase>
{
};

TEST_P(GridExStoredDigits, AreBroughtIntoTheFormatDialogsRange)
{
    const StoredDigitsCase &c = GetParam();
    float cell = 1.5f;
    CGridExCore grid;
    grid.SetColumns({{coltype::Float, 0, 10, 3, 0, 0, "F"}, {coltype::End, 4, 0, 0, 0, 0, ""}});
    grid.SetData(&cell, 1, false);
    // The digits are changed in the saved information, not through SetColumn, so they take the
    // same way through write, read and apply as values from a settings file.
    ColumnInfo stored = grid.columnInfo({80});
    stored.columns[0].width = c.width;
    stored.columns[0].precision = c.precision;
    const auto info = readColumnInfo(writeColumnInfo(stored));
    ASSERT_TRUE(info);
    grid.applyColumnInfo(*info, nullptr);
    EXPECT_EQ(grid.GetColumn(0).width, c.shownWidth);
    EXPECT_EQ(grid.GetColumn(0).precision, c.shownPrecision);
    EXPECT_EQ(grid.CellText(0, 0), c.text);
}

// 21 is the first value past the limit and gives the same result as 255. With 20 decimals the text
// is 22 characters long, already wider than the column, so no blanks are added. Precision 0 rounds
// 1.5 to 2.
const StoredDigitsCase kStoredDigits[] = {
    {"InRange", 8, 2, 8, 2, "    1.50"},
    {"Largest", 255, 255, 20, 20, "1.50000000000000000000"},
    {"JustBeyond", 21, 21, 20, 20, "1.50000000000000000000"},
    {"Zero", 0, 0, 0, 0, "2"},
};
INSTANTIATE_TEST_SUITE_P(Cases, GridExStoredDigits, ::testing::ValuesIn(kStoredDigits),
                         testing_support::CaseName{});

TEST(GridExColumnInfo, JapaneseCaptionsAreStoredAsCp932AndMatchedBack)
{
    CGridExCore grid;
    grid.SetColumns(
        {{coltype::Float, 0, 8, 2, 0, 0, "弾性係数"}, {coltype::End, 4, 0, 0, 0, 0, ""}});
    // The first column's name begins at byte 4, after a four-byte head. Names are converted from
    // UTF-8 when written and back when read, which lets them match the captions again.
    const auto bytes = writeColumnInfo(grid.columnInfo({77}));
    // "弾" is 0x92 0x65 in CP932.
    EXPECT_EQ(bytes[4], 0x92);
    EXPECT_EQ(bytes[5], 0x65);
    const auto info = readColumnInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->columns[0].name, "弾性係数");
}

// The size must fit exactly: each shorter prefix, down to no bytes at all, is refused, and so is a
// single extra byte. The untouched bytes are read first, since the refusals would prove nothing if
// those failed too.
TEST(GridExColumnInfo, DamagedValuesAreRefused)
{
    CGridExCore grid;
    grid.SetColumns(recColumns());
    const std::vector<uint8_t> good = writeColumnInfo(grid.columnInfo({}));
    ASSERT_TRUE(readColumnInfo(good));
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(readColumnInfo(std::span(good).first(n))) << "cut to " << n;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(readColumnInfo(longer));
    // Four zero bytes followed by a name that has no terminating zero: the reader has to stop at
    // the end of the data and refuse.
    std::vector<uint8_t> noNul(4, 0);
    noNul.insert(noNul.end(), 200, 'A');
    EXPECT_FALSE(readColumnInfo(noNul));
}

} // namespace
} // namespace kx

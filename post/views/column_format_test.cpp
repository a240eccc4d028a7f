// A result table column's format as the column dialog reads and writes it, the sample it shows,
// the format put on a grid column, and the table printed as text lines. Also the texts of the
// tables' own commands and dialogs as the string table holds them.

#include "post/views/column_format.h"

#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"
#include "post/resources/post_string_ids.h"
#include "post/views/result_tables.h"

#include <gtest/gtest.h>

namespace kx::post {
namespace {

using testing_support::operator<<;

struct ParseCase
{
    const char *name;
    const char *text;
    ColumnFormat parsed;
    const char *rebuilt;
};

using F = FormatFlag;
using T = FormatType;

const ParseCase kParses[] = {
    {"Fixed", "%10.4f", {F::Plain, 10, 4, false, T::Fixed}, "%10.4f"},
    {"SignedExponent", "%+8.3e", {F::Sign, 8, 3, false, T::Exponent}, "%+8.3e"},
    {"ZeroFilledInteger", "%06d", {F::ZeroFill, 6, 6, false, T::Integer}, "%06d"},
    {"LongReal", "%10.4lf", {F::Plain, 10, 4, true, T::Fixed}, "%10.4lf"},
    {"BlankAndHashSkipped", "% #10.4f", {F::Plain, 10, 4, false, T::Fixed}, "%10.4f"},
    {"WidthBeyondTheRange", "%99.0f", {F::Plain, 16, 1, false, T::Fixed}, "%16.1f"},
    {"NoTypeKeepsTheColumns", "%12.3", {F::Plain, 12, 3, false, T::Fixed}, "%12.3f"},
    {"OneDigitWidth", "%+7d", {F::Sign, 7, 6, false, T::Integer}, "%+7d"},
};

class ColumnFormatParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ColumnFormatParse, TakesTheFormatApartAndBuildsItAgain)
{
    const ParseCase &c = GetParam();
    const ColumnFormat f = parseColumnFormat(c.text);
    EXPECT_EQ(f, c.parsed);
    EXPECT_EQ(columnFormatText(f), c.rebuilt);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnFormatParse, ::testing::ValuesIn(kParses),
                         testing_support::CaseName{});

TEST(ColumnFormatSample, ShowsTheTestValueInTheFormat)
{
    EXPECT_EQ(formatSample(parseColumnFormat("%10.4f"), defaultTestValue(T::Fixed)), "123456.1235");
    EXPECT_EQ(formatSample(parseColumnFormat("%+12.2e"), "-0.5"), "   -5.00e-01");
    EXPECT_EQ(formatSample(parseColumnFormat("%08d"), defaultTestValue(T::Integer)), "00123456");
    EXPECT_EQ(formatSample(parseColumnFormat("%+8d"), "42"), "     +42");
    // Not a number: no sample rather than a wrong one.
    EXPECT_EQ(formatSample(parseColumnFormat("%10.4f"), "abc"), "");
}

struct Row
{
    std::int32_t label;
    float a, b;
};

class ColumnFormatGrid : public ::testing::Test
{
protected:
    ColumnFormatGrid()
    {
        std::vector<GridColumnDesc> d(3);
        d[0].type = coltype::Long;
        d[0].offset = offsetof(Row, label);
        d[0].width = 6;
        d[0].caption = "No.";
        d[1].type = coltype::Float;
        d[1].offset = offsetof(Row, a);
        d[1].width = 10;
        d[1].precision = 4;
        d[1].caption = "軸力";
        d[2] = d[1];
        d[2].offset = offsetof(Row, b);
        d[2].caption = "モーメント";
        GridColumnDesc end;
        end.offset = sizeof(Row);
        d.push_back(end);
        grid.SetColumns(d);
        grid.SetData(rows, 2, true);
    }

    Row rows[2] = {{1, 1.5f, -2.25f}, {2, 10.0f, 0.125f}};
    CGridExCore grid;
};

TEST_F(ColumnFormatGrid, AFormatChangesOnlyItsColumn)
{
    EXPECT_EQ(columnFormatOf(grid, 0).type, T::Integer);
    ColumnFormat f = columnFormatOf(grid, 2);
    EXPECT_EQ(columnFormatText(f), "%10.4f");
    f.flag = F::Sign;
    f.type = T::Exponent;
    f.precision = 2;
    f.width = 12;
    applyColumnFormat(grid, 2, f);
    EXPECT_EQ(grid.CellText(0, 2), "   -2.25e+00");
    EXPECT_EQ(grid.CellText(1, 2), "   +1.25e-01");
    EXPECT_EQ(grid.CellText(0, 1), "    1.5000");
    EXPECT_EQ(columnFormatOf(grid, 2), f);
    // Zero fill of the number column; its type stays an integer.
    ColumnFormat n = columnFormatOf(grid, 0);
    n.flag = F::ZeroFill;
    n.type = T::Fixed;
    applyColumnFormat(grid, 0, n);
    EXPECT_EQ(grid.CellText(1, 0), "000002");
    EXPECT_EQ(columnFormatOf(grid, 0).type, T::Integer);
}

TEST_F(ColumnFormatGrid, PrintedLinesStartWithTheTitlesAlignedToTheirColumns)
{
    const std::vector<std::string> lines = tablePrintLines(grid, true);
    ASSERT_EQ(lines.size(), 4u);
    // Wide characters take two columns of the fixed-pitch font.
    EXPECT_EQ(lines[0], "   No." + std::string(7, ' ') + "軸力 モーメント ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "     1     1.5000    -2.2500 ");
    EXPECT_EQ(tablePrintLines(grid, false).front(), lines[2]);
}

// What the settings file may hold for a column, read as the table reads it: digits beyond the
// column dialog's range (1 to 16) come into it, so the cells keep their numbers and a small
// negative value never shows as "-0".
struct StoredFormatCase
{
    const char *name;
    std::uint8_t width, precision;
    const char *format; // of the value column, as its dialog shows it
    const char *text;   // of -0.079
};

class ColumnFormatStored : public ::testing::TestWithParam<StoredFormatCase>
{
};

TEST_P(ColumnFormatStored, IsBroughtIntoTheDialogsRange)
{
    const StoredFormatCase &c = GetParam();
    CGridExCore grid;
    grid.SetColumns(resultGridColumns(resultColumns(ResultTableKind::Displacement)));
    ResultRecord row;
    row.label = 1;
    row.values = {1.0f, 2.0f, 0.5f, -0.079f};
    grid.SetData(&row, 1, true);
    ColumnInfo stored = grid.columnInfo({});
    stored.columns[4].width = c.width;
    stored.columns[4].precision = c.precision;
    const auto info = readColumnInfo(writeColumnInfo(stored));
    ASSERT_TRUE(info);
    grid.applyColumnInfo(*info, nullptr);
    keepFormatsInRange(grid);
    EXPECT_EQ(columnFormatText(columnFormatOf(grid, 4)), c.format);
    EXPECT_EQ(grid.CellText(0, 4), c.text);
    EXPECT_EQ(grid.CellText(0, 0), "     1") << "the number column as it was";
}

const StoredFormatCase kStoredFormats[] = {
    {"AsTheDialogLeftIt", 10, 3, "%10.3f", "    -0.079"},
    {"WidestAndLongest", 255, 255, "%16.16f", "-0.0790000036358833"},
    {"NoDecimals", 10, 0, "%10.1f", "      -0.1"},
    {"NoWidth", 0, 2, "%1.2f", "-0.08"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ColumnFormatStored, ::testing::ValuesIn(kStoredFormats),
                         testing_support::CaseName{});

class TableCommandTexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerStringTable(ProgramModule, poststr::table); }
};

// The ids and texts of the result tables' menu and dialogs, and of the value sheet.
TEST_F(TableCommandTexts, IdsAndTextsAsTheTablesUseThem)
{
    const std::pair<int, const char *> texts[] = {
        {20016, "列の書式設定"},
        {20021, "複写"},
        {20018, "印刷"},
        {20017, "複写時の設定"},
        {20020, "列の設定"},
        {20005, "先頭を０で埋める"},
        {20006, "必ず符号を付ける"},
        {20007, "通常"},
        {20008, "浮動小数点形式"},
        {20009, "指数形式"},
        {20010, "実数"},
        {10010, "数値の印刷"},
        {10012, "プリンタ設定(&P)"},
        {10013, "フォント設定(&F)"},
        {10014, "先頭に項目名を付ける"},
        {4525, "ｻﾝﾌﾟﾘﾝｸﾞ点での値"},
        {4526, "直応力"},
        {4527, "ひずみ"},
        {4528, "せん断応力と主応力"},
        {4529, "せん断ひずみと主ひずみ"},
        {736, "Mises 応力"},
        {743, "γmax"},
    };
    for (const auto &[id, text] : texts)
        EXPECT_EQ(LoadStringFrom(id), text) << id;
    // The sheet's principal columns by their symbols.
    EXPECT_EQ(sheetColumns(1, ResultMode::Stress, false)[3].title, "σ1");
    EXPECT_EQ(sheetColumns(1, ResultMode::Stress, false)[4].title, "σ2");
    EXPECT_EQ(sheetColumns(1, ResultMode::Strain, false)[3].title, "ε1");
    EXPECT_EQ(sheetColumns(1, ResultMode::Strain, false)[4].title, "ε2");
}

} // namespace
} // namespace kx::post

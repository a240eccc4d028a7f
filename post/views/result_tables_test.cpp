// The result tables: the number format of the format setter, cells formatted by it, and the
// copy text a spreadsheet reads (by default a title line, commas between fields, CR LF after
// each line).

#include "post/views/result_tables.h"

#include "library/grid/grid_clipboard.h"
#include "library/settings/settings_backend.h"
#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"
#include "platform/text/number_text.h"
#include "post/resources/post_string_ids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kx::post {
namespace {

// The grid core set up as a result window's table sets it up.
void fillResultGrid(CGridExCore &grid, const std::vector<ResultColumn> &columns,
                    std::vector<ResultRecord> rows)
{
    // The grid gets one column more than `columns` lists: column 0 shows the record number, so
    // value i of a record stands in grid column i + 1.
    grid.SetColumns(resultGridColumns(columns));
    grid.SetData(rows.data(), int(rows.size()), true);
    // Tests that need another copy status replace this one afterwards, starting from GetStyle so
    // that the rest of the style stays as set here.
    grid.SetStyle(styleWithCopyStatus(kResultGridStyle, kDefaultCopyStatus));
}

using testing_support::operator<<;

// One call of numericEditFormat with its result; an empty optional means that the arguments give
// no format at all.
struct FormatCase
{
    const char *name;
    int width, precision, kind;
    std::optional<std::string> expected;
};

// Kinds 0, 1 and 2 choose the conversions f, e and g, with width and precision put in front: 10, 3
// and kind 1 give "%10.3e". A kind on either side of that range, or a negative width, gives no
// format.
const FormatCase kFormatCases[] = {
    {"Fixed", 4, 6, 0, "%4.6f"},
    {"Exponent", 10, 3, 1, "%10.3e"},
    {"General", 8, 2, 2, "%8.2g"},
    {"NoConversionForKindThree", 4, 6, 3, std::nullopt},
    {"NoConversionForNegativeKind", 4, 6, -1, std::nullopt},
    {"NegativeWidth", -4, 6, 0, std::nullopt},
};

class EditFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(EditFormat, IsBuiltFromWidthPrecisionAndKind)
{
    const FormatCase &c = GetParam();
    // Optionals are compared here, so a refused case fails on any returned string, even an empty
    // one.
    EXPECT_EQ(numericEditFormat(c.width, c.precision, c.kind), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditFormat, ::testing::ValuesIn(kFormatCases),
                         testing_support::CaseName{});

struct StoredFormatCase
{
    const char *name;
    const char *stored; // null: nothing kept
    EditFormatParts expected;
};

// The test passes {4, 6, 0} as the fallback in every case. Both formats that can be taken apart
// differ from it, so a parsed result cannot be mistaken for the fallback.
const StoredFormatCase kStoredFormatCases[] = {
    {"NothingKeptGivesTheFallback", nullptr, {4, 6, 0}},
    {"AnExponentFormat", "%12.3e", {12, 3, 1}},
    {"AGeneralFormat", "%8.2g", {8, 2, 2}},
    {"AnIntegerFormatIsNoRealFormat", "%5d", {4, 6, 0}},
    {"TextThatIsNoFormat", "wide", {4, 6, 0}},
    {"TwoConversions", "%4.1f%s", {4, 6, 0}},
};

class StoredFormat : public ::testing::TestWithParam<StoredFormatCase>
{
protected:
    MemorySettings m_settings;
    // Declared after m_settings because it refers to it: members are built in this order and
    // destroyed in reverse, so the scope ends while the settings still exist.
    SettingsBackendScope m_scope{m_settings};
};

TEST_P(StoredFormat, IsTakenApartOrFallsBack)
{
    const StoredFormatCase &c = GetParam();
    const CRegProfile profile(RegRoot::CurrentUser, "Software\\Test");
    // A null pointer writes nothing, which leaves the entry absent instead of present but empty.
    if (c.stored)
        profile.WriteString("CVEditFormat\\Levels-708", c.stored);
    EXPECT_EQ(storedEditFormat(profile, "CVEditFormat\\Levels-708", {4, 6, 0}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredFormat, ::testing::ValuesIn(kStoredFormatCases),
                         testing_support::CaseName{});

TEST(ResultTable, CellsUseTheFormatSettersFormat)
{
    // One column for each of the three conversions, with widths and precisions that differ enough
    // to show a mix-up between columns.
    std::vector<ResultColumn> columns = {{"a", 10, 4, 0}, {"b", 12, 3, 1}, {"c", 8, 3, 2}};
    CGridExCore grid;
    fillResultGrid(grid, columns, {{7, {1.5f, -12345.678f, 0.000123f}}});
    ASSERT_EQ(grid.columnCount(), 4);
    // The record number is set right in six places: five blanks and the digit.
    EXPECT_EQ(grid.CellText(0, 0), "     7");
    for (int c = 0; c < 3; ++c) {
        const ResultColumn &col = columns[std::size_t(c)];
        std::string expected;
        // The expected text is made from the number the grid itself returns, so the rounding of a
        // literal such as -12345.678f to float cannot cause a difference. Dereferencing the format
        // relies on the columns above having kinds 0 to 2 only.
        ASSERT_TRUE(platform::formatValue(*numericEditFormat(col.width, col.precision, col.kind),
                                          double(grid.numericValue(0, c + 1)), expected));
        EXPECT_EQ(grid.CellText(0, c + 1), expected) << col.title;
    }
}

// The copy status every table shares: the default gives a title line and commas; each bit
// counts on its own, a comma before a TAB.
struct CopyStatusCase
{
    const char *name;
    unsigned status;
    const char *text;
};

// The bits can be read off the cases: 0x28 is 0x20 for the title line with 0x8 for TABs, 0x6 is
// 0x2 for quotes with 0x4 for commas, and 0xC sets comma and TAB together, where the comma wins.
// Without either separator a single blank stands between the fields. Fields keep their padding,
// inside the quotes too. The title 軸力 gets eight blanks, so it is padded to ten places by its two
// characters, not by its bytes.
const CopyStatusCase kCopyStatusCases[] = {
    {"DefaultTitlesAndCommas", kDefaultCopyStatus,
     "   No.,         x,         y,        軸力\r\n"
     "     1,    0.5000,   -2.0000,-19.600000\r\n"},
    {"TitlesAndTabs", 0x28,
     "   No.\t         x\t         y\t        軸力\r\n"
     "     1\t    0.5000\t   -2.0000\t-19.600000\r\n"},
    {"QuotedCommasWithoutTitles", 0x6,
     "\"     1\",\"    0.5000\",\"   -2.0000\",\"-19.600000\"\r\n"},
    {"CommaBeforeTab", 0xC, "     1,    0.5000,   -2.0000,-19.600000\r\n"},
    {"BlanksWithoutEither", 0x0, "     1     0.5000    -2.0000 -19.600000\r\n"},
};

class CopyStatus : public ::testing::TestWithParam<CopyStatusCase>
{
};

TEST_P(CopyStatus, GivesTheCopyText)
{
    const CopyStatusCase &c = GetParam();
    CGridExCore grid;
    fillResultGrid(grid, resultColumns(ResultTableKind::WireForces), {{1, {0.5f, -2.0f, -19.6f}}});
    // Replaces the default status set by fillResultGrid and leaves the other style bits alone.
    grid.SetStyle(styleWithCopyStatus(grid.GetStyle(), c.status));
    EXPECT_EQ(BuildClipboardText(grid), c.text);
    // The status must also come back out of the style unchanged, including 0xC, where one of the
    // two separator bits has no effect on the text.
    EXPECT_EQ(copyStatusOfStyle(grid.GetStyle()), c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyStatus, ::testing::ValuesIn(kCopyStatusCases),
                         testing_support::CaseName{});

TEST(ResultTable, RowsAreReadOnlyAndSortByAHeaderClick)
{
    CGridExCore grid;
    fillResultGrid(grid, resultColumns(ResultTableKind::Displacement),
                   {{1, {0, 0, 0.3f, 0}}, {2, {1, 0, -0.1f, 0}}, {3, {2, 0, 0.2f, 0}}});
    for (int c = 0; c < grid.columnCount(); ++c)
        EXPECT_FALSE(grid.isEditable(c)) << c;
    // Column 3 holds the third value, so the ascending order of -0.1, 0.2, 0.3 is records 2, 3, 1.
    // The record number moves with its row, which is what the two checks below read.
    ASSERT_TRUE(grid.Sort(3));
    EXPECT_EQ(grid.CellText(0, 0), "     2");
    EXPECT_EQ(grid.CellText(2, 0), "     1");
}

} // namespace
} // namespace kx::post

namespace kx::post {
namespace {

// Fixture for tests that compare column titles. It registers the string table they come from, and
// the parameterized fixtures further down derive from it for the same reason.
class SheetTitles : public ::testing::Test
{
protected:
    // GoogleTest calls this once for each test suite, before the suite's first test; derived
    // fixtures inherit it.
    static void SetUpTestSuite() { registerStringTable(ProgramModule, poststr::table); }

    // The titles in sheet order. They begin with x and y, as the record-number column is no part
    // of sheetColumns.
    static std::vector<std::string> titles(int page, ResultMode mode, bool axisymmetric)
    {
        std::vector<std::string> out;
        for (const ResultColumn &c : sheetColumns(page, mode, axisymmetric))
            out.push_back(c.title);
        return out;
    }
};

using Titles = std::vector<std::string>;

TEST_F(SheetTitles, FollowTheModeAndTheAnalysis)
{
    EXPECT_EQ(titles(0, ResultMode::Stress, false), (Titles{"x", "y", "σx", "σy", "σz"}));
    EXPECT_EQ(titles(0, ResultMode::Stress, true), (Titles{"x", "y", "σr", "σz", "σθ"}));
    EXPECT_EQ(titles(0, ResultMode::Strain, true), (Titles{"x", "y", "εr", "εz", "εθ"}));
    // No zz strain in a plane analysis: its column stays, untitled.
    EXPECT_EQ(titles(0, ResultMode::Strain, false), (Titles{"x", "y", "εx", "εy", ""}));
    // Component numbers follow the order of the titles after x and y but need not be consecutive:
    // page 0 takes 2, 3 and 5, while 4 is the shear component on page 1. The untitled zz column
    // keeps its number 5.
    EXPECT_EQ(sheetComponents(0, ResultMode::Strain, false), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(sheetComponents(1, ResultMode::Stress, false), (std::vector<int>{4, 6, 7, 9}));
}

struct ShearPageCase
{
    const char *name;
    ResultMode mode;
    bool axisymmetric;
    Titles titles;
};

// The principal values go by their symbols, in both kinds of analysis.
const ShearPageCase kShearPages[] = {
    {"PlaneStress", ResultMode::Stress, false, {"x", "y", "τxy", "σ1", "σ2", "Theta"}},
    {"AxisymmetricStress", ResultMode::Stress, true, {"x", "y", "τrz", "σ1", "σ2", "Theta"}},
    {"PlaneStrain", ResultMode::Strain, false, {"x", "y", "γxy", "ε1", "ε2", "Theta"}},
    {"AxisymmetricStrain", ResultMode::Strain, true, {"x", "y", "γrz", "ε1", "ε2", "Theta"}},
};

// WithParamInterface adds only the parameter to SheetTitles. TestWithParam would bring in a second
// ::testing::Test base and make the class ambiguous.
class SheetShearPage : public SheetTitles, public ::testing::WithParamInterface<ShearPageCase>
{
};

TEST_P(SheetShearPage, TitlesThePrincipalValuesBySymbol)
{
    const ShearPageCase &c = GetParam();
    EXPECT_EQ(titles(1, c.mode, c.axisymmetric), c.titles);
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetShearPage, ::testing::ValuesIn(kShearPages),
                         testing_support::CaseName{});

// In plane strain the zz column is there, with blank cells that neither sort nor copy a value;
// in stress mode it holds σz.
TEST_F(SheetTitles, PlaneStrainKeepsAnEmptyZzColumn)
{
    // The fifth value is the zz component. It is not zero in either record, so a blank cell in the
    // strain table comes from the column and not from the data.
    const std::vector<ResultRecord> rows = {{1, {0.5f, 1.0f, 2.0f, 3.0f, 4.0f}},
                                            {2, {1.5f, 2.0f, 1.0f, 5.0f, 9.0f}}};
    CGridExCore strain;
    fillResultGrid(strain, sheetColumns(0, ResultMode::Strain, false), rows);
    // The record number, x, y and three components.
    ASSERT_EQ(strain.columnCount(), 6);
    EXPECT_EQ(strain.CellText(0, 5), "");
    EXPECT_NE(strain.CellText(0, 4), "");
    EXPECT_FALSE(strain.Sort(5));
    const std::string copied = BuildClipboardText(strain);
    // The default copy status puts a title line first; the 2 steps over its CR LF.
    const std::string firstRow = copied.substr(copied.find("\r\n") + 2);
    // The row ends in the comma itself, so the zz field is empty and not filled up with blanks.
    EXPECT_EQ(firstRow.substr(0, firstRow.find("\r\n")).back(), ',') << "an empty last field";
    CGridExCore stress;
    fillResultGrid(stress, sheetColumns(0, ResultMode::Stress, false), rows);
    // Searched for as a part of the text, so the check does not depend on the cell's padding.
    EXPECT_NE(stress.CellText(0, 5).find("4.000000"), std::string::npos);
}

TEST_F(SheetTitles, TheDirectionDoesNotSort)
{
    CGridExCore grid;
    // The last values, 40 and 10, are in descending order, so a sort by Theta would swap the rows.
    // Record 1 still being first shows that a refused sort leaves the order alone.
    fillResultGrid(grid, sheetColumns(1, ResultMode::Stress, false),
                   {{1, {0, 0, 1, 2, 3, 40}}, {2, {0, 0, 2, 1, 0, 10}}});
    EXPECT_FALSE(grid.Sort(6)) << "Theta";
    EXPECT_EQ(grid.CellText(0, 0), "     1");
    EXPECT_TRUE(grid.Sort(3));
}

// The values window's tables: positions ten places wide with four decimals, every value ten
// wide with six, in a copy as on the screen; their columns are kept under the stored names that
// earlier settings carry.
struct ValueTableCase
{
    const char *name;
    ResultTableKind kind;
    ResultRecord row;
    const char *copied;
    const char *storedAs;
};

// The expected lines are written out in full, so a change of width or decimals shows at once:
// -0.25 becomes " -0.250000", a blank and nine characters. The beam row ends in a zero, which must
// be printed like any other value.
const ValueTableCase kValueTables[] = {
    {"Displacements",
     ResultTableKind::Displacement,
     {3, {0.5f, -2.0f, 0.0125f, -0.25f}},
     "     3,    0.5000,   -2.0000,  0.012500, -0.250000\r\n",
     "DispDialogColumn"},
    {"WireForces",
     ResultTableKind::WireForces,
     {1, {0.5f, -2.0f, -0.113389f}},
     "     1,    0.5000,   -2.0000, -0.113389\r\n",
     "BoltDialogColumn"},
    {"BeamForces",
     ResultTableKind::BeamForces,
     {2, {10.0f, 3.75f, 12.5f, -3.25f, 0.0f}},
     "     2,   10.0000,    3.7500, 12.500000, -3.250000,  0.000000\r\n",
     "BeamDialogColumn"},
};

class ValueTableCopy : public SheetTitles, public ::testing::WithParamInterface<ValueTableCase>
{
};

TEST_P(ValueTableCopy, FormatsEveryValueInTenPlacesWithSixDecimals)
{
    const ValueTableCase &c = GetParam();
    CGridExCore grid;
    fillResultGrid(grid, resultColumns(c.kind), {c.row});
    grid.SetStyle(styleWithCopyStatus(grid.GetStyle(), 0x4)); // commas, no titles
    EXPECT_EQ(BuildClipboardText(grid), c.copied);
}

TEST_P(ValueTableCopy, KeepsItsColumnsUnderItsStoredName)
{
    // Compares the characters and not the pointers. A changed name would no longer find the
    // columns that were stored under the old one.
    EXPECT_STREQ(columnSettingName(GetParam().kind), GetParam().storedAs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTableCopy, ::testing::ValuesIn(kValueTables),
                         testing_support::CaseName{});

TEST_F(SheetTitles, TheEquivalentPageIsMisesOrTheLargestShearStrain)
{
    EXPECT_EQ(titles(2, ResultMode::Stress, false), (Titles{"x", "y", "Mises 応力"}));
    EXPECT_EQ(sheetCaption(2, ResultMode::Stress, false), "Mises 応力");
    EXPECT_EQ(titles(2, ResultMode::Strain, false), (Titles{"x", "y", "γmax"}));
    // The caption is asked for with the axisymmetric flag set, unlike the titles above: the
    // largest shear strain has the same name in both analyses.
    EXPECT_EQ(sheetCaption(2, ResultMode::Strain, true), "γmax");
    EXPECT_EQ(sheetComponents(2, ResultMode::Strain, false), (std::vector<int>{8}));
}

} // namespace
} // namespace kx::post

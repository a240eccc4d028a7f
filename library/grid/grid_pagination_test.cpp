// A grid's rows fall into pages as the device, margins, font and options allow, and a layout
// with room for no row still prints (one row a page) instead of dividing by zero.
#include "library/grid/grid_pagination.h"

#include "library/grid/grid_ex_core.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

// A 100 dpi device: 200 x 280 mm printable area centred on a 210 x 297 mm sheet.
PrintDeviceMetrics device()
{
    PrintDeviceMetrics d;
    d.horzSizeMm = 200;
    d.vertSizeMm = 280;
    d.horzRes = 2000;
    d.vertRes = 2800;
    d.physicalWidth = 2100;
    d.physicalHeight = 2970;
    d.logPixelsY = 100;
    return d;
}

struct PageCase
{
    const char *name;
    PrintLayout layout;
    int rowHeight;
    int rows;
    unsigned style;
    int rowsPerPage;
    int pages;
    bool cramped;
};

class Pages : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(Pages, RowsPerPageAndPageCount)
{
    const PageCase &c = GetParam();
    PrintDeviceMetrics d = device();
    d.physicalHeight = d.vertRes; // no vertical offset: the margins alone set the page height
    const Pagination p = paginate(d, c.layout, c.rowHeight, c.rows, c.style);
    EXPECT_EQ(p.rowsPerPage, c.rowsPerPage);
    EXPECT_EQ(p.pages, c.pages);
    EXPECT_EQ(p.cramped, c.cramped);
}

constexpr unsigned Both = gxstyle::PrintHeader | gxstyle::PrintPageNumbers;

// Margins of 40 mm top and bottom leave 2000 pixels: 20 rows of 100 pixels before the header
// and page-number rows are taken off.
const PageCase PageCases[] = {
    {"HeaderAndPageNumbers", {0, 40, 40, 20}, 100, 45, Both, 18, 3, false},
    {"NoOptions", {0, 40, 40, 20}, 100, 45, 0, 20, 3, false},
    {"ExactFit", {0, 40, 40, 20}, 100, 40, 0, 20, 2, false},
    {"LineGap", {36, 40, 40, 20}, 50, 45, 0, 20, 3, false},
    {"NoRows", {0, 40, 40, 20}, 100, 0, Both, 18, 0, false},
    {"NoRoomForARow", {0, 100, 100, 20}, 3000, 5, Both, 1, 5, true},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Layouts, Pages, ::testing::ValuesIn(PageCases),
                         kx::testing_support::CaseName{});

TEST(PageBox, ZeroSideMarginReachesThePhysicalEdge)
{
    const PageBox box = computePageBox(device(), {0, 20, 20, 0});
    EXPECT_EQ(box.left, -50);
    EXPECT_EQ(box.right, 2050);
    EXPECT_EQ(box.top, 200 - 85);
    EXPECT_EQ(box.bottom, 85 - 200 + 2800);
}

TEST(PageRows, LastPageTakesTheRest)
{
    PrintDeviceMetrics d = device();
    d.physicalHeight = d.vertRes;
    const Pagination p = paginate(d, {0, 40, 40, 20}, 100, 45, Both);
    EXPECT_EQ(rowsOfPage(p, 45, 0).count, 18);
    EXPECT_EQ(rowsOfPage(p, 45, 2).first, 36);
    EXPECT_EQ(rowsOfPage(p, 45, 2).count, 9);
}

TEST(PrintTexts, FooterAndFontDescription)
{
    EXPECT_EQ(pageFooter(2), "-2-");
    LogFont f;
    f.setFaceNameUtf8("IPAGothic");
    f.height = 105;
    EXPECT_EQ(printFontText(f), "IPAGothic - 10Pt");
    EXPECT_EQ(columnPrintWidth(5, "弾性係数", 10), 90);
    EXPECT_EQ(columnPrintWidth(10, "E", 10), 110);
}

TEST(PrintColumns, SwatchesLeftOutOnlyWhenAsked)
{
    CGridExCore grid;
    grid.SetColumns({{coltype::Float, 0, 6, 1, 0, 0, "A"},
                     {coltype::Colour, 4, 4, 0, 0, 0, "C"},
                     {coltype::Float, 8, 6, 1, 0, 0, "B"},
                     {coltype::End, 12, 0, 0, 0, 0, ""}});
    grid.SetStyle(0);
    EXPECT_EQ(printedColumns(grid), (std::vector<int>{0, 1, 2}));
    grid.SetStyle(gxstyle::PrintNoSwatch);
    EXPECT_EQ(printedColumns(grid), (std::vector<int>{0, 2}));
}

TEST(PicturePlan, OnePageOfEveryRowWithTheCopyHeader)
{
    struct Case
    {
        unsigned style;
        int rows;
        int pages, height;
        unsigned drawnStyle;
    };
    // The copy header (not the print header) decides the caption row; no page numbers ever.
    for (const Case &c : {Case{gxstyle::CopyHeader, 45, 1, 46 * 20, gxstyle::PrintHeader},
                          Case{gxstyle::PrintHeader | gxstyle::PrintPageNumbers, 45, 1, 45 * 20, 0},
                          Case{gxstyle::CopyHeader, 0, 0, 20, gxstyle::PrintHeader}}) {
        const PicturePlan plan = planPicture(c.rows, 20, 300, c.style);
        EXPECT_EQ(plan.pages.pages, c.pages);
        EXPECT_EQ(plan.pages.box.bottom - plan.pages.box.top, c.height);
        EXPECT_EQ(plan.pages.box.right - plan.pages.box.left, 300);
        EXPECT_EQ(plan.pages.gap, 0);
        EXPECT_EQ(plan.style, c.drawnStyle);
        EXPECT_EQ(rowsOfPage(plan.pages, c.rows, 0).count, c.rows);
    }
}

} // namespace
} // namespace kx

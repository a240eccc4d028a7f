/*
 * Turns device metrics, margins and a row height into a page plan, and a plan into row ranges.
 * Printing goes through paginate, while a picture copy goes through planPicture, which fills the
 * same Pagination with a single page. rowsOfPage reads either plan and needs the row count the
 * plan was made with.
 */
#include "library/grid/grid_pagination.h"

#include "library/grid/cell_number.h"
#include "library/grid/grid_ex_core.h"

#include <algorithm>

namespace kx {

PageBox computePageBox(const PrintDeviceMetrics &d, const PrintLayout &layout)
{
    const int offsetX = (d.physicalWidth - d.horzRes) / 2;
    const int offsetY = (d.physicalHeight - d.vertRes) / 2;
    // Multiplying first keeps the integer precision; a device reporting zero millimetres gets no
    // margin instead of a division by zero.
    const int top = d.vertSizeMm > 0 ? layout.top * d.vertRes / d.vertSizeMm : 0;
    const int bottom = d.vertSizeMm > 0 ? layout.bottom * d.vertRes / d.vertSizeMm : 0;
    const int side = d.horzSizeMm > 0 ? layout.side * d.horzRes / d.horzSizeMm : 0;
    PageBox box;
    // Margins count from the sheet's edge, the box from the printable corner: 200 pixels of margin
    // less a 50 pixel offset starts at 150.
    box.left = side - offsetX;
    box.right = offsetX - side + d.horzRes;
    box.top = top - offsetY;
    box.bottom = offsetY - bottom + d.vertRes;
    return box;
}

Pagination paginate(const PrintDeviceMetrics &device, const PrintLayout &layout, int rowHeight,
                    int rows, unsigned style)
{
    Pagination p;
    p.box = computePageBox(device, layout);
    p.rowHeight = std::max(1, rowHeight);
    p.gap = layout.lineGap * device.logPixelsY / 72;
    int perPage = (p.box.bottom - p.box.top) / (p.rowHeight + p.gap);
    if (style & gxstyle::PrintPageNumbers)
        --perPage;
    if (style & gxstyle::PrintHeader)
        --perPage;
    // Tested after both deductions, since they can push a small count below zero: 800 pixels with
    // rows of 3000 gives 0, then -2.
    if (perPage < 1) {
        perPage = 1;
        p.cramped = true;
    }
    p.rowsPerPage = perPage;
    // 45 rows at 18 a page: (45 + 17) / 18 = 3.
    p.pages = rows > 0 ? (rows + perPage - 1) / perPage : 0;
    return p;
}

PicturePlan planPicture(int rows, int rowHeight, int totalWidth, unsigned gridStyle)
{
    PicturePlan plan;
    const bool header = gridStyle & gxstyle::CopyHeader;
    plan.style = header ? gxstyle::PrintHeader : 0;
    Pagination &p = plan.pages;
    p.rowHeight = std::max(1, rowHeight);
    p.rowsPerPage = std::max(1, rows);
    p.pages = rows > 0 ? 1 : 0;
    p.box.right = std::max(0, totalWidth);
    // With a header, zero rows still leave a box one row high, although the page count is 0.
    p.box.bottom = (std::max(0, rows) + (header ? 1 : 0)) * p.rowHeight;
    return plan;
}

PageRows rowsOfPage(const Pagination &p, int rows, int page)
{
    PageRows r;
    r.first = std::min(rows, page * p.rowsPerPage);
    // Pages count from 0; one past the end gets an empty range.
    r.count = std::clamp(rows - r.first, 0, p.rowsPerPage);
    return r;
}

std::string pageFooter(int page)
{
    return "-" + std::to_string(page) + "-";
}

std::string printFontText(const LogFont &font)
{
    return font.faceNameUtf8() + " - " + std::to_string(font.height / 10) + "Pt";
}

int columnPrintWidth(int widthChars, const std::string &caption, int averageCharWidth)
{
    return (std::max(widthChars, textColumns(caption)) + 1) * averageCharWidth;
}

std::vector<int> printedColumns(const CGridExCore &grid)
{
    std::vector<int> columns;
    const bool leaveOut = grid.GetStyle() & gxstyle::PrintNoSwatch;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!(leaveOut && (grid.cellState(c) & cellstate::Swatch)))
            columns.push_back(c);
    return columns;
}

} // namespace kx

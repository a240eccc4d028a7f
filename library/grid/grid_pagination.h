#pragma once
// How an editable grid falls into printed pages: the page box from the device's metrics and the
// margins, the rows per page, the page count, the columns' print widths, and the texts of the
// print dialog and the page footer. The window layer draws what this plans.

#include "library/controls/format_settings.h"
#include "library/settings/log_font.h"

#include <string>
#include <vector>

namespace kx {

class CGridExCore;

// What the printer reports. The printable area is taken as centred on the physical page.
struct PrintDeviceMetrics
{
    int horzSizeMm = 0; // printable width and height in millimetres
    int vertSizeMm = 0;
    int horzRes = 0; // printable width and height in pixels
    int vertRes = 0;
    int physicalWidth = 0; // the whole sheet in pixels
    int physicalHeight = 0;
    int logPixelsY = 0; // pixels per inch, vertically
};

struct PageBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Pagination
{
    PageBox box;       // in pixels from the printable area's top-left corner
    int rowHeight = 0; // the print font's height on the printer
    int gap = 0;       // line gap in pixels
    int rowsPerPage = 0;
    int pages = 0;
    bool cramped = false; // margins, font and gap leave room for no row: one row per page is used
};

PageBox computePageBox(const PrintDeviceMetrics &device, const PrintLayout &layout);

// Rows per page = (bottom - top) / (row height + gap), less one for the page number and one for
// the header row; pages = rows / rows per page, rounded up. A page with room for no row gets
// one anyway (and `cramped`), so the count never divides by zero.
Pagination paginate(const PrintDeviceMetrics &device, const PrintLayout &layout, int rowHeight,
                    int rows, unsigned style);

// The copy as a picture: one page of every row at the view's row height, no gap and no footer,
// the captions first when the copy options ask for a header; the box is the picture's size.
// The plan's style is what the page drawing gets in place of the grid's print options.
struct PicturePlan
{
    Pagination pages;
    unsigned style = 0;
};
PicturePlan planPicture(int rows, int rowHeight, int totalWidth, unsigned gridStyle);

// The list rows a page holds: [first, first + count).
struct PageRows
{
    int first = 0;
    int count = 0;
};
PageRows rowsOfPage(const Pagination &p, int rows, int page);

// "-1-": the footer of page 1.
std::string pageFooter(int page);
// "IPAGothic - 10Pt": the print font as the print dialog shows it (tenths truncated).
std::string printFontText(const LogFont &font);
// A column's print width: (max(width, caption columns) + 1) x the average character width.
int columnPrintWidth(int widthChars, const std::string &caption, int averageCharWidth);
// The columns printed: all but swatch columns when the style leaves them out.
std::vector<int> printedColumns(const CGridExCore &grid);

} // namespace kx

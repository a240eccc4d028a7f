#pragma once
// Printing of the editable grid: the page plan from the printer's metrics, the drawing of the
// pages (captions on every page when asked, rows, the "-n-" footer), and the print dialog.

#include "library/grid/grid_pagination.h"

#include <QByteArray>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

class QLabel;
class QPainter;
class QPrinter;
class QWidget;
class QCheckBox;

namespace kx {

class CGridExCore;

PrintDeviceMetrics printerMetrics(QPrinter &printer);
// The print font for a device: the stored face and size in tenths of a point.
QFont printFontOf(const LogFont &font);
LogFont logFontOf(const QFont &font);

// The page plan of a grid on a printer.
Pagination paginateGrid(const CGridExCore &grid, QPrinter &printer);
// Asks where the PDF goes (a save dialog proposing `proposal`, bytes; without one the printer's
// file or "grid.pdf" at home) and makes the printer name it as it reads; false, the printer
// unchanged, on Cancel. A name Qt cannot write is written through PdfOutput.
bool choosePdfFile(QPrinter &printer, QWidget *parent, std::string_view proposal = {});
// Prints; false (with nothing claimed as printed) when the printer could not be started.
bool printGrid(const CGridExCore &grid, QPrinter &printer, int *pages = nullptr);
// Draws pages [0, plan.pages) with `newPage` called between them; `widths` are the printed
// columns' widths in device pixels; `style` gives the caption row and the page numbers.
void drawGridPages(QPainter &painter, const CGridExCore &grid, const Pagination &plan,
                   const std::vector<int> &columns, const std::vector<int> &widths, unsigned style,
                   const std::function<void()> &newPage);

// The table as a picture, drawn as one printed page of every row: the view's column widths and
// row height, the view's font, black text.
class GridPicture
{
public:
    GridPicture(const CGridExCore &grid, std::vector<int> widths, int rowHeight, QFont font);
    QSize size() const;
    void draw(QPainter &painter) const;
    // The picture as SVG (the size also in millimetres at the screen's resolution) and as an image.
    QByteArray svg() const;
    QImage image() const;

private:
    const CGridExCore &m_grid;
    std::vector<int> m_columns;
    std::vector<int> m_widths;
    PicturePlan m_plan;
    QFont m_font;
};

class CGridPrnDlg : public QDialog
{
    Q_OBJECT
public:
    // flags: 1 the grid has swatch columns; 2 keep the title and OK text.
    CGridPrnDlg(CGridExCore &grid, QPrinter &printer, int flags, QWidget *parent = nullptr);
    int exec() override;
    void refresh();

private:
    // The grid's style with the print options as the check boxes show them.
    unsigned checkedStyle() const;

    CGridExCore &m_grid;
    QPrinter &m_printer;
    int m_flags;
    QCheckBox *m_header, *m_noSwatch, *m_pageNumbers;
    QLabel *m_printerName, *m_font, *m_pages;
};

} // namespace kx

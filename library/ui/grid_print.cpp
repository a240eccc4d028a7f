/*
 * Lays the grid out in pages and draws it on a printer, a PDF file or a picture. Measuring comes
 * first: a plan fixes the page box, row height, columns and widths, and drawGridPages then only
 * follows it, whatever device the painter stands on. Printing plans with the printer's own metrics
 * and font, while GridPicture takes widths, row height and font from its caller and makes a single
 * page. The print dialog changes the grid and the printer it was given, and uses the same planning
 * for its page count.
 */
#include "library/ui/grid_print.h"

#include "library/grid/grid_ex_core.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_model.h"
#include "library/ui/grid_option_dlgs.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/print_dialog.h"
#include "library/ui/ui_text.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>

#include <cmath>

namespace kx {

// Describes the paper in device terms: the printable area in millimetres and in pixels, and the
// full sheet in pixels. Both pixel sizes use the printer's resolution, so a printable width of 190
// mm at 600 dpi comes to about 4488 pixels.
PrintDeviceMetrics printerMetrics(QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    const int res = printer.resolution();
    const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
    const QRect paint = layout.paintRectPixels(res);
    const QRect full = layout.fullRectPixels(res);
    PrintDeviceMetrics d;
    d.horzSizeMm = static_cast<int>(std::lround(paintMm.width()));
    d.vertSizeMm = static_cast<int>(std::lround(paintMm.height()));
    d.horzRes = paint.width();
    d.vertRes = paint.height();
    d.physicalWidth = full.width();
    d.physicalHeight = full.height();
    d.logPixelsY = res;
    return d;
}

QFont printFontOf(const LogFont &font)
{
    QFont f(QString::fromStdString(font.faceNameUtf8()));
    // The height is in tenths of a point and its sign is ignored: -105 gives 10.5 points. The
    // lower bound of 1 is there because Qt wants a size above zero, so a height of 0 becomes 0.1
    // point.
    f.setPointSizeF(std::max(1, std::abs(font.height)) / 10.0);
    f.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic);
    return f;
}

// The way back from printFontOf, with some loss: 10.5 points returns as 105, without the sign, and
// the weight is either 400 or 700, so a stored 600 comes back as 700.
LogFont logFontOf(const QFont &font)
{
    LogFont f;
    f.setFaceNameUtf8(font.family().toStdString());
    f.height = static_cast<int32_t>(std::lround(font.pointSizeF() * 10));
    f.weight = font.bold() ? 700 : 400;
    f.italic = font.italic() ? 1 : 0;
    f.charSet = 128;
    return f;
}

namespace {

// What has to be known before the first line is drawn. The two vectors run in parallel: widths[i]
// belongs to the grid column whose number is columns[i], not to column i.
struct PrintPlan
{
    Pagination pages;
    std::vector<int> columns;
    std::vector<int> widths;
};

PrintPlan planOn(const CGridExCore &grid, QPrinter &printer)
{
    // Measured on the printer, because the row height and character width must be in its pixels.
    // Screen metrics would make rows far too small for a device of high resolution.
    const QFontMetrics fm(printFontOf(grid.printFont), &printer);
    PrintPlan plan;
    plan.pages = paginate(printerMetrics(printer), grid.printLayout, fm.height(), grid.rowCount(),
                          grid.GetStyle());
    plan.columns = printedColumns(grid);
    // The caption takes part in the width beside the column's character count.
    for (int c : plan.columns)
        plan.widths.push_back(
            columnPrintWidth(grid.GetColumn(c).width, grid.caption(c), fm.averageCharWidth()));
    return plan;
}

} // namespace

// Counts pages without painting. It shares planOn with printGrid, so the count matches the print
// as long as grid and printer stay unchanged in between.
Pagination paginateGrid(const CGridExCore &grid, QPrinter &printer)
{
    return planOn(grid, printer).pages;
}

// Draws each page from the top of its box: heading, the rows rowsOfPage assigns to it, then the
// footer. The widths must have at least as many entries as the columns, since one index reads
// both. An empty newPage is allowed.
void drawGridPages(QPainter &painter, const CGridExCore &grid, const Pagination &plan,
                   const std::vector<int> &columns, const std::vector<int> &widths, unsigned style,
                   const std::function<void()> &newPage)
{
    const PageBox &box = plan.box;
    // Places one line of cells side by side. With a left edge of 10 and widths 40 and 60, the
    // cells start at 10 and 50.
    auto drawLine = [&](int top, auto &&cell) {
        int x = box.left;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QRect r(x, top, widths[i], plan.rowHeight);
            cell(columns[i], r);
            x += widths[i];
        }
    };
    auto drawText = [&](int column, const QRect &r, const QString &text) {
        // A swatch column's caption stands where its swatches begin: at its right end it would
        // run into the next column's caption.
        const bool left =
            grid.isLeftAligned(column) || (grid.cellState(column) & cellstate::Swatch);
        painter.drawText(r.adjusted(2, 0, -2, 0),
                         (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom, text);
    };
    for (int page = 0; page < plan.pages; ++page) {
        // Called between pages only, since the painter already stands on the first: three pages
        // make two calls.
        if (page > 0 && newPage)
            newPage();
        int top = box.top;
        if (style & gxstyle::PrintHeader) {
            drawLine(top, [&](int c, const QRect &r) {
                // Blanks around a caption would push it away from the edge it is aligned to, so
                // they are cut.
                drawText(c, r, QString::fromStdString(grid.caption(c)).trimmed());
            });
            // Heading and rows advance by the same step. With a row height of 20 and a gap of 5,
            // the first row starts 25 below the heading and the next one 50 below it.
            top += plan.rowHeight + plan.gap;
        }
        const PageRows rows = rowsOfPage(plan, grid.rowCount(), page);
        for (int row = rows.first; row < rows.first + rows.count; ++row) {
            drawLine(top, [&](int c, const QRect &r) {
                if (auto s = grid.swatch(row, c)) {
                    // Save and restore keep the swatch's brush from leaking into later drawing.
                    painter.save();
                    painter.setBrush(swatchBrush(*s));
                    painter.drawRect(r.adjusted(2, 2, -2, -2));
                    painter.restore();
                } else {
                    drawText(c, r, QString::fromStdString(grid.CellText(row, c)));
                }
            });
            top += plan.rowHeight + plan.gap;
        }
        // The footer takes the lowest row height of the box, centred between its sides. Pages
        // count from 0 here and from 1 on paper.
        if (style & gxstyle::PrintPageNumbers)
            painter.drawText(
                QRect(QPoint(box.left, box.bottom - plan.rowHeight), QPoint(box.right, box.bottom)),
                Qt::AlignCenter, QString::fromStdString(pageFooter(page + 1)));
    }
}

// Asks for the file and turns the printer to PDF output. The dialog starts from the proposal, else
// from the printer's earlier file, else from grid.pdf in the home folder.
bool choosePdfFile(QPrinter &printer, QWidget *parent, std::string_view proposal)
{
    std::string start(proposal);
    if (start.empty())
        start = printer.outputFileName().isEmpty()
                    ? QDir::home().filePath(QStringLiteral("grid.pdf")).toStdString()
                    : ui::typedPath(printer.outputFileName());
    const std::string file =
        ui::askSavePath(parent, QString(), start, QString::fromUtf8("PDF (*.pdf)"), "pdf");
    // No name was given: the printer keeps its format and file as they were.
    if (file.empty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ui::readablePathText(file));
    return true;
}

bool printGrid(const CGridExCore &grid, QPrinter &printer, int *pages)
{
    const PrintPlan plan = planOn(grid, printer);
    // Set before painting starts, so the caller gets the count even when the print fails.
    if (pages)
        *pages = plan.pages.pages;
    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The font must be the one planOn measured, or the text would not fit the planned rows and
    // columns.
    painter.setFont(printFontOf(grid.printFont));
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    bool ok = true;
    drawGridPages(painter, grid, plan.pages, plan.columns, plan.widths, grid.GetStyle(), [&] {
        // A failed page change does not stop the drawing; it is remembered and makes the whole
        // print count as failed.
        if (!printer.newPage())
            ok = false;
    });
    // end stands first so that it runs even after a failed page; with ok in front, the && would
    // skip it.
    return painter.end() && ok;
}

// Takes in all columns of the grid, where printing asks printedColumns which ones to use.
GridPicture::GridPicture(const CGridExCore &grid, std::vector<int> widths, int rowHeight,
                         QFont font)
    : m_grid(grid), m_widths(std::move(widths)), m_font(std::move(font))
{
    for (int c = 0; c < grid.columnCount(); ++c)
        m_columns.push_back(c);
    // Brings the widths to one per column, as drawGridPages needs: {80, 60} for three columns
    // becomes {80, 60, 0}, and surplus entries are dropped.
    m_widths.resize(m_columns.size(), 0);
    int total = 0;
    for (int w : m_widths)
        total += w;
    m_plan = planPicture(grid.rowCount(), rowHeight, total, grid.GetStyle());
}

QSize GridPicture::size() const
{
    // At least 1 by 1, because a QImage without area is null and cannot be painted on.
    const PageBox &b = m_plan.pages.box;
    return {std::max(1, b.right - b.left), std::max(1, b.bottom - b.top)};
}

void GridPicture::draw(QPainter &painter) const
{
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Uses the style that came back with the plan instead of the grid's current one. The empty
    // function fits a picture, which has no page to turn.
    drawGridPages(painter, m_grid, m_plan.pages, m_columns, m_widths, m_plan.style, {});
}

QByteArray GridPicture::svg() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size());
    // The view box equals the size, so one unit of the drawing is one pixel of the planned layout.
    generator.setViewBox(QRect(QPoint(0, 0), size()));
    // The picture's size on paper as the screen shows it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        generator.setResolution(static_cast<int>(std::lround(screen->logicalDotsPerInch())));
    QPainter painter;
    if (!painter.begin(&generator))
        return {};
    draw(painter);
    // The generator completes the document when painting ends, so bytes may be read only after
    // this.
    painter.end();
    return bytes;
}

QImage GridPicture::image() const
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the drawing covers only part of them.
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

// Builds the widgets and connects them. Font, page setup and printer take effect on the grid or
// printer as soon as their own dialog is accepted, while the three ticks are stored only when this
// dialog is. Bit 1 of the flags shows the option to skip colour columns; bit 2 leaves out the
// print title and the print text on OK.
CGridPrnDlg::CGridPrnDlg(CGridExCore &grid, QPrinter &printer, int flags, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_printer(printer), m_flags(flags)
{
    setObjectName("120");
    auto *g = new QGridLayout(this);
    m_header = new QCheckBox(kx::ui::text(libstr::HeadingOnEachPage), this);
    m_header->setObjectName("1026");
    m_noSwatch = new QCheckBox(kx::ui::text(libstr::SkipColourColumns), this);
    m_noSwatch->setObjectName("1027");
    m_pageNumbers = new QCheckBox(kx::ui::text(libstr::PageNumbers), this);
    m_pageNumbers->setObjectName("1030");
    m_printerName = new QLabel(this);
    m_printerName->setObjectName("1031");
    m_font = new QLabel(this);
    m_font->setObjectName("1040");
    m_pages = new QLabel(this);
    m_pages->setObjectName("1042");
    auto *fontButton = new QPushButton(kx::ui::text(libstr::FontButton), this);
    fontButton->setObjectName("1028");
    auto *setupButton = new QPushButton(kx::ui::text(libstr::PageSetupButton), this);
    setupButton->setObjectName("1041");
    auto *printerButton = new QPushButton(kx::ui::text(libstr::PrinterButton), this);
    printerButton->setObjectName("1029");
    g->addWidget(new QLabel(kx::ui::text(libstr::PrinterLabel), this), 0, 0);
    g->addWidget(m_printerName, 0, 1);
    g->addWidget(printerButton, 0, 2);
    g->addWidget(new QLabel(kx::ui::text(libstr::FontLabel), this), 1, 0);
    g->addWidget(m_font, 1, 1);
    g->addWidget(fontButton, 1, 2);
    g->addWidget(new QLabel(kx::ui::text(libstr::PageCountLabel), this), 2, 0);
    g->addWidget(m_pages, 2, 1);
    g->addWidget(setupButton, 2, 2);
    g->addWidget(m_header, 3, 0, 1, 3);
    g->addWidget(m_noSwatch, 4, 0, 1, 3);
    g->addWidget(m_pageNumbers, 5, 0, 1, 3);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButtonKana));
    if (!(flags & 2)) {
        setWindowTitle(kx::ui::text(libstr::GridPrintTitle));
        box->button(QDialogButtonBox::Ok)->setText(kx::ui::text(libstr::GridPrintOk));
    }
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    g->addWidget(box, 6, 0, 1, 3);
    m_noSwatch->setVisible(flags & 1);

    // The page count follows the options as they are ticked.
    for (QCheckBox *c : {m_header, m_noSwatch, m_pageNumbers})
        connect(c, &QCheckBox::toggled, this, [this] {
            // Lends the ticked style to the grid just for the count, then puts the old one back,
            // so that Cancel leaves the style as it was.
            const unsigned old = m_grid.SetStyle(checkedStyle());
            m_pages->setText(QString::number(paginateGrid(m_grid, m_printer).pages));
            m_grid.SetStyle(old);
        });
    connect(fontButton, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, printFontOf(m_grid.printFont), this);
        if (ok) {
            m_grid.printFont = logFontOf(f);
            refresh();
        }
    });
    connect(setupButton, &QPushButton::clicked, this, [this] {
        CKXPageSetupDlg dlg(this);
        dlg.layout = m_grid.printLayout;
        if (dlg.exec() == QDialog::Accepted) {
            m_grid.printLayout = dlg.layout;
            refresh();
        }
    });
    connect(printerButton, &QPushButton::clicked, this, [this] {
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            // No printer on this system: the grid goes to a PDF file.
            choosePdfFile(m_printer, this);
        } else {
            kx::ui::PrintDialog dlg(&m_printer, this);
            // Empty options turn off the extra choices of the print dialog, such as a page range.
            dlg.setOptions(QAbstractPrintDialog::PrintDialogOptions());
            dlg.exec();
        }
        // Also runs after a cancelled choice, where it merely writes the same values again.
        refresh();
    });
}

// Rewrites the printer, font and page count labels from the grid and the printer. PDF output shows
// its file name in place of a printer name.
void CGridPrnDlg::refresh()
{
    const QString name = m_printer.outputFormat() == QPrinter::PdfFormat
                             ? QString::fromUtf8("PDF: ") + m_printer.outputFileName()
                             : m_printer.printerName();
    m_printerName->setText(name);
    m_font->setText(QString::fromStdString(printFontText(m_grid.printFont)));
    m_pages->setText(QString::number(paginateGrid(m_grid, m_printer).pages));
}

int CGridPrnDlg::exec()
{
    const unsigned style = m_grid.GetStyle();
    m_header->setChecked(style & gxstyle::PrintHeader);
    m_noSwatch->setChecked(style & gxstyle::PrintNoSwatch);
    m_pageNumbers->setChecked(style & gxstyle::PrintPageNumbers);
    // Comes after the ticks are set, since each change of a tick writes a page count for a
    // half-filled set of options.
    refresh();
    const int result = QDialog::exec();
    if (result == Accepted)
        m_grid.SetStyle(checkedStyle());
    return result;
}

unsigned CGridPrnDlg::checkedStyle() const
{
    // Only the print bits are replaced; the rest of the style, such as the copy options, passes
    // through. With just the heading ticked, the result is those other bits plus PrintHeader.
    unsigned s = m_grid.GetStyle() & ~gxstyle::PrintMask;
    if (m_header->isChecked())
        s |= gxstyle::PrintHeader;
    if (m_noSwatch->isChecked())
        s |= gxstyle::PrintNoSwatch;
    if (m_pageNumbers->isChecked())
        s |= gxstyle::PrintPageNumbers;
    return s;
}

} // namespace kx

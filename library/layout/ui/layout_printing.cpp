/*
 * Sets up a QPrinter for a layout, remembers the printer chosen during this run, and prints a
 * range of pages on it. A PrinterChoice and a QPrinter are turned into each other by selectPrinter
 * and printerChoice, where an empty name stands for PDF output. A printer that is no longer
 * present is replaced by the default one, or by PDF output if there is none. printPages draws
 * through the page painter in layout units and scales them to the printer's resolution.
 */
#include "library/layout/ui/layout_printing.h"

#include "library/layout/ui/page_painter.h"
#include "library/ui/path_text.h"
#include "library/ui/ui_text.h"
#include "platform/files/file_tree.h"
#include "platform/process/print_service.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace kx::layout::ui {

namespace {

// Used on all four sides, which on A4 portrait leaves 190 by 277 mm to print on.
constexpr double kMarginMm = 10.0;

} // namespace

QString printJobName(const QString &modelPath)
{
    // An empty path has no file name, which leads to the fixed name below.
    const QString name = QFileInfo(modelPath).fileName();
    return name.isEmpty() ? QStringLiteral("layout")
                          : kx::ui::readablePathText(kx::ui::pathBytes(name));
}

QString defaultPdfPath(const QString &modelPath)
{
    // On the path's bytes: Qt would find no folder named in bytes that are not UTF-8.
    const std::filesystem::path model(kx::ui::pathBytes(modelPath));
    // Only the last extension is dropped, so "pit.v2.pmxl" gives "pit.v2" and the PDF becomes
    // "pit.v2.pdf".
    const std::string base = model.has_filename() ? model.stem().string() : std::string();
    const std::string absolute = platform::absolutePath(model.string());
    const std::filesystem::path folder = std::filesystem::path(absolute).parent_path();
    // The home folder takes over if any part of the model's path can't be used; the base name is
    // still kept when there is one, otherwise the file is "layout.pdf".
    if (modelPath.isEmpty() || base.empty() || absolute.empty() || !platform::isFolder(folder))
        return QDir::home().filePath((base.empty() ? printJobName({}) : kx::ui::pathText(base)) +
                                     ".pdf");
    return kx::ui::pathText((folder / (base + ".pdf")).string());
}

void applyPaper(QPrinter &printer, const PageSet &set)
{
    QPageSize size(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (set.paper) {
        // Sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm. The landscape flag
        // then turns that page, so the width and height are passed as stored.
        size = QPageSize(QSizeF(set.paper->widthTenthMm / 10.0, set.paper->heightTenthMm / 10.0),
                         QPageSize::Millimeter);
        if (set.paper->landscape)
            orientation = QPageLayout::Landscape;
    }
    printer.setPageLayout(QPageLayout(size, orientation,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                      QPageLayout::Millimeter));
}

namespace {

// The system's default printer (its first one when it names none), or PDF output without any.
void takeDefaultPrinter(QPrinter &printer, const QStringList &present)
{
    QString fallback = QPrinterInfo::defaultPrinterName();
    // `present` is the caller's list of printers; its first entry serves only if the system names
    // no default.
    if (fallback.isEmpty() && !present.isEmpty())
        fallback = present.front();
    if (fallback.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        return;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(fallback);
}

} // namespace

void selectPrinter(QPrinter &printer, const std::optional<PrinterChoice> &choice)
{
    // Without a choice nothing is touched, not even copies or colour.
    if (!choice)
        return;
    const QStringList present = QPrinterInfo::availablePrinterNames();
    const QString name = QString::fromStdString(choice->name);
    if (name.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (present.contains(name)) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    } else {
        takeDefaultPrinter(printer, present);
    }
    // These settings are applied to a substitute printer as well. At least one copy is asked for,
    // whatever number was stored.
    printer.setCopyCount(std::max(1, choice->copies));
    // The stored numbers are those of Qt's own enums, written by printerChoice in the same way.
    printer.setDuplex(static_cast<QPrinter::DuplexMode>(choice->duplex));
    printer.setColorMode(static_cast<QPrinter::ColorMode>(choice->colour));
}

bool validatePrinter(QPrinter &printer)
{
    // PDF output needs no printer, so there is nothing to check.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return false;
    const QStringList present = QPrinterInfo::availablePrinterNames();
    if (present.contains(printer.printerName()))
        return false;
    takeDefaultPrinter(printer, present);
    // True also when the replacement is PDF output, so a caller has to look at the printer again.
    return true;
}

namespace {

// One for the whole program, as every layout screen prints on the same printer.
std::optional<PrinterChoice> &applicationPrinterSlot()
{
    // Created on first use and kept until the program ends; the reference lets the setter write to
    // it.
    static std::optional<PrinterChoice> printer;
    return printer;
}

} // namespace

std::optional<PrinterChoice> applicationPrinter()
{
    return applicationPrinterSlot();
}

void setApplicationPrinter(const std::optional<PrinterChoice> &printer)
{
    applicationPrinterSlot() = printer;
}

PrinterChoice printerChoice(const QPrinter &printer)
{
    PrinterChoice c;
    // For PDF output the name stays empty, which selectPrinter reads as PDF again.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        c.name = printer.printerName().toStdString();
    c.copies = printer.copyCount();
    c.duplex = static_cast<std::int32_t>(printer.duplex());
    c.colour = static_cast<std::int32_t>(printer.colorMode());
    return c;
}

PrintableSize printableSize(const QPrinter &printer)
{
    const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // Adding 0.5 before the cut rounds to the nearest unit: 190 mm is 633.3 units and gives 633,
    // 277 mm gives 923.
    return {static_cast<std::int32_t>(mm.width() * kUnitsPerMm + 0.5),
            static_cast<std::int32_t>(mm.height() * kUnitsPerMm + 0.5)};
}

PrintResult printPages(QPrinter &printer, const PageSet &set, int from, int to, LayoutHost &host,
                       const std::function<bool()> &cancelled)
{
    // The outcome starts as Failed, so the early returns for errors only add a message.
    PrintResult result;
    const int count = static_cast<int>(set.pages.size());
    from = std::clamp(from, 1, count);
    // A range that runs backwards shrinks to its first page: 5 to 2 of 6 pages prints page 5
    // alone.
    to = std::clamp(to, from, count);
    QPainter p;
    if (!p.begin(&printer)) {
        result.message = kx::ui::text(libstr::PrintFailed);
        return result;
    }
    const PrintableSize printable = printableSize(printer);
    // A unit is 0.3 mm, so at 300 dots per inch it covers about 3.54 dots.
    const double unitsToDevice = 0.3 / 25.4 * printer.resolution();
    for (int page = from; page <= to; ++page) {
        // Asked before newPage, so cancelling does not start another sheet. The job is aborted
        // before the painter ends, as ending it would otherwise complete the job.
        if (cancelled && cancelled()) {
            printer.abort();
            p.end();
            result.outcome = PrintOutcome::Cancelled;
            return result;
        }
        // Starting the painter has already opened the first page, so only later ones ask for a new
        // page.
        if (page > from && !printer.newPage()) {
            p.end();
            result.message = kx::ui::text(libstr::PrintFailed);
            return result;
        }
        // Saving and restoring around each page keeps the scale from multiplying from page to
        // page.
        p.save();
        p.scale(unitsToDevice, unitsToDevice);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        o.unitsPerPixel = 1.0 / unitsToDevice;
        drawObjects(p, set.pages[page - 1], host, o, {0, 0, printable.width, printable.height});
        p.restore();
        ++result.pagesPrinted;
    }
    // Ending the painter completes the job, so this can still fail after every page was drawn;
    // pagesPrinted then keeps its count.
    if (!p.end()) {
        result.message = kx::ui::text(libstr::PrintFailed);
        return result;
    }
    // The print service's answer to the job sent to a printer (one that does not accept jobs
    // queues nothing), which Qt keeps to itself.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        if (const std::string refused = platform::lastPrintServiceRefusal(); !refused.empty()) {
            result.message =
                kx::ui::text(libstr::PrintFailed) + "\n" + QString::fromStdString(refused);
            return result;
        }
    result.outcome = PrintOutcome::Printed;
    return result;
}

} // namespace kx::layout::ui

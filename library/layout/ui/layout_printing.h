#pragma once
// Printing the pages of a layout: each page drawn at full size through the page painter, a
// range of pages, a chance to cancel between pages, and every failure of the printer reported
// (a job that did not start or a page that could not be begun is never taken as printed).

#include "library/layout/page_layout.h"
#include "library/layout/ui/layout_host.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"

#include <QString>

#include <functional>
#include <optional>

class QPrinter;

namespace kx::layout::ui {

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintResult
{
    PrintOutcome outcome = PrintOutcome::Failed;
    int pagesPrinted = 0;
    QString message; // why it failed
};

// Prints pages `from` to `to` (1-based, clamped to the layout) of `set` on `printer`, whose
// printable area is the layout's. `cancelled` is asked before every page.
PrintResult printPages(QPrinter &printer, const PageSet &set, int from, int to, LayoutHost &host,
                       const std::function<bool()> &cancelled = {});

// A layout's print job is named after the model file it belongs to ("excavation.pmxl"; "layout"
// for a model not saved yet), as people read it. The model's path keeps its bytes
// (kx::ui::pathText), as does the PDF's path.
QString printJobName(const QString &modelPath);
// Where a layout prints to PDF unless the user says otherwise: beside the model, under its
// base name ("excavation.pdf"); in the home folder when the model's folder does not exist or
// the model has no file yet.
QString defaultPdfPath(const QString &modelPath);

// The paper of a layout as a printer takes it (A4 portrait without one), with the margins the
// layout's printable area leaves.
void applyPaper(QPrinter &printer, const PageSet &set);
// The printer a page document names, with its settings, selected on `printer` and validated;
// none named: the printer stays as it is.
void selectPrinter(QPrinter &printer, const std::optional<PrinterChoice> &choice);
// A printer the system no longer has gives way to the system's default printer (PDF output
// when it has none); true when it did. Asked whenever a printer is about to be used.
bool validatePrinter(QPrinter &printer);
// The printer selected on `printer`, with its settings.
PrinterChoice printerChoice(const QPrinter &printer);
// The application's printer: the one a page document named or a print chose last in this run,
// which a layout whose document names none starts on; none until then (the system's default).
std::optional<PrinterChoice> applicationPrinter();
void setApplicationPrinter(const std::optional<PrinterChoice> &printer);
// The printable size of a printer in layout units.
PrintableSize printableSize(const QPrinter &printer);

} // namespace kx::layout::ui

#include "library/ui/pdf_output.h"

#include "library/ui/path_text.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_tree.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryFile>

namespace kx::ui {

void PdfOutput::propose(QPrinter &printer, std::string_view proposal)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(readablePathText(proposal));
}

PdfOutput::PdfOutput(QPrinter &printer, std::string_view proposal)
    : m_printer(printer), m_shown(printer.outputFileName())
{
    if (printer.outputFormat() != QPrinter::PdfFormat || m_shown.isEmpty())
        return;
    m_path = typedPath(m_shown, proposal);
    if (m_path == m_shown.toStdString())
        return;
    QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("kx-pdf-XXXXXX.pdf")));
    temp.setAutoRemove(false);
    if (!temp.open())
        return; // Qt's own failure to write will tell
    m_temp = temp.fileName();
    printer.setOutputFileName(m_temp);
}

PdfOutput::~PdfOutput()
{
    if (m_temp.isEmpty())
        return;
    platform::removePath(pathBytes(m_temp));
    m_printer.setOutputFileName(m_shown);
}

int PdfOutput::finish()
{
    if (m_temp.isEmpty())
        return 0;
    // The printer lets go of its file when it is told another one.
    m_printer.setOutputFileName(m_shown);
    const std::string from = pathBytes(m_temp);
    int error = platform::mayReplaceNow(m_path);
    if (error == 0)
        error = platform::moveFile(from, m_path);
    m_temp.clear();
    if (error != 0)
        platform::removePath(from);
    return error;
}

} // namespace kx::ui

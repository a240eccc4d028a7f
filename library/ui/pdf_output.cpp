#include "library/ui/pdf_output.h"

#include "library/ui/path_text.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryFile>

#include <array>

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
    // A pipe or device is written as the job goes (a spooler reads it), through the object the
    // name was decided to reach, whatever holds the name by the time Qt opens it.
    m_stream = platform::holdWrittenStream(m_path);
    if (m_stream >= 0) {
        printer.setOutputFileName(QString::fromStdString(platform::heldStreamName(m_stream)));
        return;
    }
    // A file is printed aside and put in place as every output file is, when the job is done:
    // Qt writes only under a UTF-8 name, and it would open the name itself, through another
    // user's link there.
    QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("kx-pdf-XXXXXX.pdf")));
    temp.setAutoRemove(false);
    if (!temp.open())
        return; // Qt's own failure to write will tell
    m_temp = temp.fileName();
    printer.setOutputFileName(m_temp);
}

PdfOutput::~PdfOutput()
{
    if (m_stream >= 0) {
        m_printer.setOutputFileName(m_shown);
        platform::closeDescriptor(m_stream);
    }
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
    m_temp.clear();
    QFile pdf(QString::fromStdString(from));
    int error = pdf.open(QIODevice::ReadOnly) ? 0 : EIO;
    if (error == 0)
        error = platform::replaceFile(m_path, [&pdf](const auto &put) {
                    std::array<char, 65536> chunk;
                    for (qint64 n; (n = pdf.read(chunk.data(), chunk.size())) != 0;) {
                        if (n < 0)
                            return EIO;
                        if (const int e = put(std::as_bytes(
                                std::span(chunk.data(), static_cast<std::size_t>(n)))))
                            return e;
                    }
                    return 0;
                }).error;
    pdf.close();
    platform::removePath(from);
    return error;
}

} // namespace kx::ui

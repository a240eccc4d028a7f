#include "library/ui/pdf_output.h"

#include "library/errors/file_reason.h"
#include "library/strings/library_strings.h"
#include "library/ui/path_text.h"
#include "library/ui/ui_text.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/model_lock.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>

namespace kx::ui {

void PdfOutput::propose(QPrinter &printer, std::string_view proposal)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(readablePathText(proposal));
}

PdfOutput::PdfOutput(QPrinter &printer, std::string_view proposal, std::string_view input)
    : m_printer(printer), m_shown(printer.outputFileName())
{
    if (printer.outputFormat() != QPrinter::PdfFormat || m_shown.isEmpty())
        return;
    m_path = typedPath(m_shown, proposal);
    if (!input.empty() && platform::writesOverModel(m_path, std::string(input))) {
        m_refusal =
            kx::ui::text(libstr::PrintFailed).toStdString() + "\n" + outputIsInputRefusal(m_path);
        return;
    }
    // A pipe or device is written through the object the name was decided to reach, whatever
    // holds the name by the time the job is done.
    int refused = 0;
    m_stream = platform::holdWrittenStream(m_path, &refused);
    if (refused != 0) {
        m_refusal = withWriteErrorReason(libstr::PrintFailed, refused, m_path);
        return;
    }
    // The job is printed aside and put in place, or written into the pipe or device, when it is
    // done: Qt writes only under a UTF-8 name, and it would open the name itself, through another
    // user's link there. Qt writes the very file made here, through its descriptor, and it is
    // read back through it: another user who may rename in the temporary folder cannot swap it.
    std::string folder = platform::temporaryFolder();
    if (folder.empty())
        folder = pathBytes(QDir::tempPath());
    m_tempFd = platform::makeTemporaryFile(folder, "kx-pdf-XXXXXX.pdf", m_temp);
    if (m_tempFd < 0) {
        const std::string aside = folder + "/kx-pdf-XXXXXX.pdf";
        const int error = platform::mayReplaceNow(aside);
        m_refusal = withWriteErrorReason(libstr::PrintFailed, error != 0 ? error : EIO, aside);
        return;
    }
    printer.setOutputFileName(QString::fromStdString(platform::heldStreamName(m_tempFd)));
}

PdfOutput::~PdfOutput()
{
    if (m_stream >= 0)
        platform::closeDescriptor(m_stream);
    if (m_tempFd < 0)
        return;
    m_printer.setOutputFileName(m_shown);
    platform::removeHeldFile(m_temp, m_tempFd);
    platform::closeDescriptor(m_tempFd);
}

namespace {

// Qt's PDF writer says nothing of a write that failed (a full disk): a job is whole when its
// file ends with the trailer Qt writes last and the cross-reference table stands where the
// trailer says.
bool wholePdf(QFile &pdf)
{
    constexpr qint64 kTail = 40;
    const qint64 size = pdf.size();
    if (!pdf.seek(std::max<qint64>(0, size - kTail)))
        return false;
    static const QRegularExpression trailer(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch m = trailer.match(QString::fromLatin1(pdf.read(kTail)));
    const qint64 table = m.hasMatch() ? m.captured(1).toLongLong() : -1;
    return table >= 0 && table < size && pdf.seek(table) && pdf.read(4) == "xref" && pdf.seek(0);
}

} // namespace

std::string PdfOutput::finish()
{
    if (m_tempFd < 0)
        return {};
    // The printer lets go of its file when it is told another one.
    m_printer.setOutputFileName(m_shown);
    const std::string from = m_temp;
    QFile pdf;
    std::string failed = m_path;
    int error = pdf.open(m_tempFd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ? 0 : EIO;
    if (error == 0 && !wholePdf(pdf)) {
        // Told where the job was written: most likely its file system is full.
        failed = from;
        error = platform::mayReplaceNow(from, 1);
        if (error == 0)
            error = EIO;
    }
    const auto copy = [&pdf](const auto &put) {
        std::array<char, 65536> chunk;
        for (qint64 n; (n = pdf.read(chunk.data(), chunk.size())) != 0;) {
            if (n < 0)
                return EIO;
            if (const int e =
                    put(std::as_bytes(std::span(chunk.data(), static_cast<std::size_t>(n)))))
                return e;
        }
        return 0;
    };
    if (error == 0 && m_stream >= 0) {
        // A short or failed write into the pipe or device (its reader gone, a full device) is
        // said as a file's is.
        const int out = platform::openHeldStream(m_stream);
        error = out < 0 ? errno : copy([out](std::span<const std::byte> bytes) {
            return platform::writeAllBytes(out, bytes);
        });
        if (out >= 0 && platform::closeDescriptor(out) != 0 && error == 0)
            error = errno;
    } else if (error == 0) {
        error = platform::replaceFile(m_path, copy).error;
    }
    pdf.close();
    platform::removeHeldFile(m_temp, m_tempFd);
    platform::closeDescriptor(m_tempFd);
    m_tempFd = -1;
    return error == 0 ? std::string() : withWriteErrorReason(libstr::PrintFailed, error, failed);
}

std::string PdfOutput::print(const std::function<bool()> &job)
{
    if (!m_refusal.empty())
        return m_refusal;
    if (!job())
        return kx::ui::text(libstr::PrintFailed).toStdString();
    return finish();
}

} // namespace kx::ui

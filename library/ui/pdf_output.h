#pragma once
// A PDF file is printed into a temporary file and put in its place when the job is done: Qt
// writes only under a UTF-8 name (not beside a model whose folder is named in Shift_JIS, say),
// and it opens the name itself, through another user's link there. A pipe or device at the name
// is written as the job goes.

#include <QString>

#include <string>
#include <string_view>

class QPrinter;

namespace kx::ui {

class PdfOutput
{
public:
    // Before the print dialog: a printer without a file proposes `proposal` (bytes), readably.
    static void propose(QPrinter &printer, std::string_view proposal);

    // After the print dialog: the file the printer names (the proposal when left as it read).
    PdfOutput(QPrinter &printer, std::string_view proposal);
    // The printer names its file as before; a temporary file left over is removed.
    ~PdfOutput();
    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    // After the job: the PDF put in its place as every output file is (replaceFile); 0, or the
    // errno why not. Another user's file or link at the name is refused, and the refusal's
    // reason says so (stopsAtOthersLink).
    int finish();
    // The bytes of the file the PDF is written to.
    const std::string &path() const { return m_path; }

private:
    QPrinter &m_printer;
    QString m_shown;    // the file name the printer showed
    std::string m_path; // the bytes of the file to write
    QString m_temp;     // where Qt writes instead; empty when no file is to be put in place
    int m_stream = -1;  // the pipe or device Qt writes as the job goes (an O_PATH descriptor)
};

} // namespace kx::ui

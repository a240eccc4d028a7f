#pragma once
// Qt writes a PDF only under a UTF-8 name. A PDF bound for a path that is not (beside a model
// whose folder is named in Shift_JIS, say) is printed into a temporary file and moved to its
// place when the job is done.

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

    // After the job: the PDF moved to its place; 0, or the errno of the failed move. The name is
    // decided as every writer decides an output name (mayReplaceNow): another user's file or
    // link there is refused, and the refusal's reason says so.
    int finish();
    // The bytes of the file the PDF is written to.
    const std::string &path() const { return m_path; }

private:
    QPrinter &m_printer;
    QString m_shown;    // the file name the printer showed
    std::string m_path; // the bytes of the file to write
    QString m_temp;     // where Qt writes instead; empty when it writes m_path itself
};

} // namespace kx::ui

#pragma once
// A PDF is printed into a temporary file, held by its descriptor from its making, and put in its
// place when the job is done: Qt writes only under a UTF-8 name (not beside a model whose folder
// is named in Shift_JIS, say), and it opens the name itself, through another user's link there.
// A pipe or device at the name gets the job when it is done, every byte of it checked.

#include <QString>

#include <functional>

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
    // `input` (bytes; empty: none) is the model the program has open, which no PDF replaces,
    // nor its lock file.
    PdfOutput(QPrinter &printer, std::string_view proposal, std::string_view input = {});
    // The printer names its file as before; a temporary file left over is removed.
    ~PdfOutput();
    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    // Why no job is to be printed, in the box's words; empty when one may be. The name is the
    // open input or its lock file, another user's link, pipe or device holds it, or no
    // temporary file can be made (Qt would then open the name itself).
    const std::string &refusal() const { return m_refusal; }
    // After a job printed whole (a cancelled or failed one is left where it is, and goes with
    // this object): the PDF put in its place as every output file is (replaceFile); empty, or
    // the box's words why not. Another user's file or link at the name is refused, and the
    // reason says so (stopsAtOthersLink); a job Qt could not write whole (a full disk, which
    // it does not tell) replaces nothing. A pipe or device gets the job then, and a write it
    // takes short or refuses (its reader gone, a full device) is said with its reason.
    std::string finish();
    // A job that prints at once: `job` run unless refused (it answers whether it printed
    // whole), then finish; empty, or the box's words why not.
    std::string print(const std::function<bool()> &job);

private:
    QPrinter &m_printer;
    QString m_shown;    // the file name the printer showed
    std::string m_path; // the bytes of the file to write
    std::string m_refusal;
    std::string m_temp; // where Qt writes the job instead, made here
    int m_tempFd = -1;  // that file, which Qt writes through /proc; -1 when none is to be placed
    int m_stream = -1;  // the pipe or device the job is written into (an O_PATH descriptor)
};

} // namespace kx::ui

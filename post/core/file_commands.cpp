/*
 * Maps a command id to its action and passes the work on: dialogs, program starts and the exit to
 * the shell, opening and closing to the session, the print page's work to the store. Paths come
 * back from the shell as strings, and an empty one ends the command quietly. Failures to save, to
 * mail or to start the pre-processor are told in a message box.
 */
#include "post/core/file_commands.h"

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "post/core/frame_commands.h"
#include "post/core/post_frame_logic.h"
#include "post/core/post_settings.h"

namespace kx::post {

// Only references are kept, so all four objects must outlive this one.
FileCommands::FileCommands(FileCommandShell &shell, ModelSession &session, CPostDocStore &store,
                           CMapiMail &mail)
    : m_shell(shell), m_session(session), m_store(store), m_mail(mail)
{}

bool FileCommands::run(int id)
{
    // The recent-file ids form a run with one id per slot, so they are matched as a range before
    // the switch. The result says that the id was recognised, not that the action succeeded.
    if (id >= cmd::FirstRecent && id < cmd::FirstRecent + int(RecentFiles().size())) {
        openRecent(id - cmd::FirstRecent);
        return true;
    }
    switch (id) {
    case cmd::Open:
        open();
        return true;
    case cmd::Close:
        m_session.close();
        return true;
    case cmd::Exit:
        m_shell.exitProgram();
        return true;
    case cmd::SavePrintWork:
        savePrintWork();
        return true;
    case cmd::Mail:
        mailModel();
        return true;
    case cmd::StartPre:
        startPreProcessor();
        return true;
    default:
        return false;
    }
}

void FileCommands::open()
{
    const std::string path = m_shell.chooseModel(PostProcessorSettings().CurrentDirectory.value());
    if (!path.empty())
        m_session.open(path);
}

void FileCommands::openRecent(int slot)
{
    // The list is read afresh for each command, and run has already bounded the slot. An unused
    // slot holds an empty path and opens nothing.
    const std::string path = readRecentFiles()[std::size_t(slot)];
    if (!path.empty())
        m_session.open(path);
}

void FileCommands::savePrintWork()
{
    const std::string path = m_shell.choosePrintWorkFile(m_session.path());
    if (!path.empty())
        savePrintWorkAs(path);
}

bool FileCommands::savePrintWorkAs(const std::string &path)
{
    // Receives the cause of a failed save, from which the message gets its reason.
    int error = 0;
    if (savePrintWorkToFile(m_store, path, &error))
        return true;
    // The message as it was, then why the file could not be written and which it is.
    host().messageBox(withWriteErrorReason(messageText(poststr::OpenFailed), error, path),
                      messageText(poststr::AppTitle), mb::Ok | mb::IconHand);
    return false;
}

// The mail program is checked first, so its absence is reported even with no model loaded. With a
// mail program but no model, nothing happens.
void FileCommands::mailModel()
{
    // Without a mail program the user is told why nothing happens.
    if (!m_mail.IsAvailable())
        host().messageBox(kx::text(poststr::NoMailProgram), kx::text(poststr::AppTitle),
                          mb::Ok | mb::IconExclamation);
    else if (m_session.loaded())
        m_mail.SendDocument(m_session.path());
}

void FileCommands::startPreProcessor()
{
    if (!m_shell.startSuiteProgram("pre", {m_session.path()})) {
        // The session stays: the user may start it another way and come back.
        host().messageBox(kx::text(poststr::PreNotStarted), kx::text(poststr::AppTitle),
                          mb::Ok | mb::IconHand);
        return;
    }
    // Reached only once the other program has started, so a failed start never ends this one.
    m_shell.exitProgram();
}

} // namespace kx::post

#pragma once
// The post-processor's file commands: open (through the dialog or the recent files), close,
// saving the print page's work into a model file, mailing the model, going over to the
// pre-processor with it, and the end of the program. What needs a window goes through the shell.

#include "library/utilities/mapi_mail.h"
#include "post/core/model_session.h"
#include "post/core/post_doc_store.h"
#include "post/resources/post_string_ids.h"

#include <string>
#include <vector>

namespace kx::post {

class FileCommandShell
{
public:
    virtual ~FileCommandShell() = default;
    // The model picked in the open dialog, which starts in `folder`; empty when cancelled.
    virtual std::string chooseModel(const std::string &folder) = 0;
    // The file to save the print page's work into, `suggested` first; empty when cancelled.
    virtual std::string choosePrintWorkFile(const std::string &suggested) = 0;
    // Starts the suite's program `name`, which lies beside this one; false when it did not start.
    virtual bool startSuiteProgram(const std::string &name,
                                   const std::vector<std::string> &args) = 0;
    virtual void exitProgram() = 0;
};

class FileCommands
{
public:
    FileCommands(FileCommandShell &shell, ModelSession &session, CPostDocStore &store,
                 CMapiMail &mail);

    // Runs command `id`; false when it is no file command.
    bool run(int id);
    // Writes the print page's work into `path`; false (its message shown) when it could not.
    bool savePrintWorkAs(const std::string &path);

private:
    void open();
    void openRecent(int slot);
    void savePrintWork();
    void mailModel();
    void startPreProcessor();

    FileCommandShell &m_shell;
    ModelSession &m_session;
    CPostDocStore &m_store;
    CMapiMail &m_mail;
};

} // namespace kx::post

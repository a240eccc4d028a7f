/*
 * Asks for a path to open or save and answers it as bytes, so that names which are not UTF-8
 * survive. A save proposal is split into a folder Qt can list and a readable rest for the name
 * field. The text found there on Save goes through typedPath together with the proposal: in
 * accept, to decide who asks about replacing a file, and again in chosenPath, for the answer.
 */
#include "library/ui/path_file_dialog.h"

#include "library/ui/path_open_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "platform/text/cp932.h"

#include <QMessageBox>

#include <sys/stat.h>

namespace kx::ui {

namespace {

bool isFile(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string listableFolder(std::string bytes)
{
    while (!bytes.empty() && !platform::isValidUtf8(bytes)) {
        // Each round drops the last part: "/a/\x83\x5f/b" becomes "/a/\x83\x5f", then "/a". A
        // slash at 0 keeps one character, so the root stays "/"; a relative name without a slash
        // ends as empty.
        const std::size_t slash = bytes.rfind('/');
        bytes = slash == std::string::npos ? std::string() : bytes.substr(0, slash ? slash : 1);
    }
    return bytes;
}

PathFileDialog::PathFileDialog(QWidget *parent, const QString &caption, std::string_view proposal,
                               const QString &filter)
    : QFileDialog(parent, caption, QString(), filter)
{
    setAcceptMode(AcceptSave);
    setFileMode(AnyFile);
    if (proposal.empty())
        return;
    m_proposal = proposal;
    const std::size_t slash = m_proposal.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_proposal.substr(0, slash);
    const std::string listed = listableFolder(folder);
    setDirectory(QString::fromStdString(listed));
    // The proposal below the folder listed, as it reads: "堤体.pmx", or "ダム/堤体.pmx" when its
    // own folder cannot be listed.
    const std::string below =
        listed.empty() ? m_proposal
                       : m_proposal.substr(std::min(m_proposal.size(), listed.size() + 1));
    selectFile(readablePathText(below));
}

std::string PathFileDialog::chosenPath() const
{
    const QStringList files = selectedFiles();
    if (result() != Accepted || files.isEmpty())
        return {};
    return typedPath(files.first(), m_proposal);
}

void PathFileDialog::accept()
{
    const QStringList files = selectedFiles();
    // No file or several give two empty strings, which are equal and so go to Qt.
    const std::string typed = files.size() == 1 ? files.first().toStdString() : std::string();
    const std::string disk = typed.empty() ? typed : typedPath(files.first(), m_proposal);
    if (disk == typed) {
        QFileDialog::accept(); // Qt sees what was typed: its own checks hold
        return;
    }
    // The name on disk is not the one typed here. Qt would look for a file under the typed name
    // and could miss the real one, so the question is asked here and QDialog::accept closes
    // without Qt's checks.
    if (isFile(disk) &&
        plainMessageBox(this, QMessageBox::Warning, windowTitle(),
                        QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                            .arg(readablePathText(disk)),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    QDialog::accept();
}

std::string askOpenPath(QWidget *parent, const QString &caption, std::string_view folder,
                        const QString &filter)
{
    PathOpenDialog dlg(parent, caption, folder, filter);
    dlg.exec();
    return dlg.chosenPath();
}

std::string askSavePath(QWidget *parent, const QString &caption, std::string_view proposal,
                        const QString &filter)
{
    PathFileDialog dlg(parent, caption, proposal, filter);
    // The value of exec is not needed: chosenPath reads result() and answers empty unless
    // accepted.
    dlg.exec();
    return dlg.chosenPath();
}

} // namespace kx::ui

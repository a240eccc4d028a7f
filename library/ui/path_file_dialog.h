#pragma once
// The programs' file dialogs. Qt leaves every folder and file whose name is not UTF-8 out of its
// listings, so its dialog can neither show nor enter them: files are opened through our own
// dialog (PathOpenDialog), which lists them; in Qt's save dialog, what a person types in the
// form the programs show such a name ("ダム/堤体.pmxl") is found on disk here instead, and a
// proposed path that Qt cannot show is proposed by its readable name.

#include <QFileDialog>

#include <string>
#include <string_view>

namespace kx::ui {

class PathFileDialog : public QFileDialog
{
public:
    // A save dialog; `proposal`: the path proposed (bytes; empty for Qt's choice).
    PathFileDialog(QWidget *parent, const QString &caption, std::string_view proposal,
                   const QString &filter);

    // After exec(): the bytes of the path chosen; empty when none was.
    std::string chosenPath() const;

protected:
    void accept() override;

private:
    std::string m_proposal; // the proposed path, kept byte for byte when left as proposed
};

// The deepest folder of `bytes` (itself included) that Qt's dialogs can list: its path is UTF-8.
std::string listableFolder(std::string bytes);

// An existing file chosen in the Open dialog (PathOpenDialog) listing `folder` first; the bytes
// of its path, or empty when the user cancelled.
std::string askOpenPath(QWidget *parent, const QString &caption, std::string_view folder,
                        const QString &filter);
// A path to write, `proposal` proposed; empty when the user cancelled.
std::string askSavePath(QWidget *parent, const QString &caption, std::string_view proposal,
                        const QString &filter);

} // namespace kx::ui

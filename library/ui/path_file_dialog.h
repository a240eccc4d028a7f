#pragma once
// The programs' file dialogs. Qt leaves every folder and file whose name is not UTF-8 out of its
// listings, so its dialog can neither show nor enter them; what a person types in it, in the
// form the programs show such a name ("ダム/堤体.pmxl"), is found on disk here instead, and a
// proposed path that Qt cannot show is proposed by its readable name.

#include <QFileDialog>

#include <string>
#include <string_view>

namespace kx::ui {

class PathFileDialog : public QFileDialog
{
public:
    // `start`: a folder to list, or for a save the path proposed (bytes; empty for Qt's choice).
    PathFileDialog(QWidget *parent, const QString &caption, std::string_view start,
                   const QString &filter, AcceptMode mode);

    // After exec(): the bytes of the path chosen; empty when none was.
    std::string chosenPath() const;

protected:
    void accept() override;

private:
    std::string m_proposal; // a save's proposed path, kept byte for byte when left as proposed
};

// An existing file chosen in an open dialog listing `folder` first; the bytes of its path, or
// empty when the user cancelled.
std::string askOpenPath(QWidget *parent, const QString &caption, std::string_view folder,
                        const QString &filter);
// A path to write, `proposal` proposed; empty when the user cancelled.
std::string askSavePath(QWidget *parent, const QString &caption, std::string_view proposal,
                        const QString &filter);

} // namespace kx::ui

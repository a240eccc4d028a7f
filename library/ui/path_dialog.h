#pragma once
// The programs' one file dialog, for opening and for saving. Qt's dialog leaves every folder and
// file whose name is not UTF-8 out of its listing; this one reads folders as bytes, shows each
// name readably (readablePathText) and answers the exact bytes of the file clicked, or typed in
// the form the programs show it. Only names are read when a folder is listed, so a large folder
// lists at once; every refusal is said in a box.

#include "library/resources/library_string_ids.h"

#include <QDialog>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace kx::platform {
struct FolderEntry;
}

namespace kx::ui {

class FolderListModel;

enum class PathPurpose { Open, Save };

class PathDialog : public QDialog
{
    Q_OBJECT

public:
    // `start`: the folder listed first, or for saving the path proposed (bytes; empty for the
    // current folder). `filter`: Qt's form, "Text (*.a *.b);;Text (*)"; empty lists every file.
    // `defaultSuffix` (without the dot): a name typed without an extension is tried with it when
    // opening and given it when saving.
    PathDialog(QWidget *parent, PathPurpose purpose, const QString &caption, std::string_view start,
               const QString &filter, std::string defaultSuffix = {});

    // The folder listed (bytes).
    const std::string &folder() const { return m_folder; }
    // Lists `folder`; false, said in a box, when it is no folder or cannot be read.
    bool enterFolder(const std::string &folder);
    // After exec(): the bytes of the file chosen; empty when none was.
    std::string chosenPath() const;

    // The labels and the button of a save dialog that names them itself.
    void setLabels(const QString &lookIn, const QString &name, const QString &type,
                   const QString &accept);
    // A button of the caller's below the file list.
    void addButton(QPushButton *button);
    // A save dialog never answers the file `path` names, by any name (a second name, a link):
    // the program reads it, and the write would replace it; nor the lock file of the model it is.
    // Said in a box; the dialog stays.
    void refuseFileRead(std::string path) { m_fileRead = std::move(path); }

    // Open or Save: the file named in the name field chosen, or the folder named there entered.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpFileList();
    void layOut(bool saving, QPushButton *cancel);
    void openAt(bool saving, std::string_view start);
    void list(std::vector<platform::FolderEntry> entries);
    void relist();
    void picked(const QModelIndex &index);
    void activated(const QModelIndex &index);
    void goUp();
    std::string pathOf(const QString &typed) const;
    bool refusedFile(const std::string &path, const QString &typed);
    // `question` ("%1": the path and, through a link, the file written); true on Yes.
    bool askToWrite(libstr::Id question, const std::string &path);
    void refuse(const QString &text);

    PathPurpose m_purpose;
    std::string m_defaultSuffix;
    std::string m_folder;
    std::string m_picked; // the name of the row clicked last (bytes)
    std::string m_chosen;
    std::string m_fileRead;   // never the answer of a save (refuseFileRead)
    QString m_pendingRefusal; // a refusal of the start folder, said once the dialog shows
    std::vector<std::vector<std::string>> m_patterns; // each filter's name patterns
    std::vector<std::string> m_typedPatterns; // name patterns typed, used until the filter changes
    QComboBox *m_lookIn;
    QToolButton *m_up;
    QTreeView *m_files;
    FolderListModel *m_model;
    QLineEdit *m_name;
    QComboBox *m_types;
    QLabel *m_lookInLabel;
    QLabel *m_nameLabel;
    QLabel *m_typesLabel;
    QPushButton *m_accept;
    QGridLayout *m_grid;
};

// An existing file chosen in the dialog listing `folder` first; the bytes of its path, or empty
// when the user cancelled.
std::string askOpenPath(QWidget *parent, const QString &caption, std::string_view folder,
                        const QString &filter, std::string defaultSuffix = {});
// A path to write, `proposal` proposed (a folder, or a file in it); empty when the user
// cancelled.
std::string askSavePath(QWidget *parent, const QString &caption, std::string_view proposal,
                        const QString &filter, std::string defaultSuffix = {});

} // namespace kx::ui

#pragma once
// The programs' Open dialog. Qt's dialog leaves every folder and file whose name is not UTF-8 out
// of its listing; this one reads folders as bytes, shows each name readably (readablePathText)
// and answers the exact bytes of the file clicked, or typed in the form the programs show it.

#include <QDialog>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx::ui {

class PathOpenDialog : public QDialog
{
    Q_OBJECT

public:
    // `folder`: listed first (bytes; empty for the folder of the last file chosen, else the
    // current folder). `filter`: Qt's form,
    // "Text (*.a *.b);;Text (*)"; empty lists every file.
    PathOpenDialog(QWidget *parent, const QString &caption, std::string_view folder,
                   const QString &filter);

    // The folder listed (bytes).
    const std::string &folder() const { return m_folder; }
    void enterFolder(const std::string &folder);
    // After exec(): the bytes of the file chosen; empty when none was.
    std::string chosenPath() const;

    // Open: the file named in the name field chosen, or the folder named there entered.
    void accept() override;

private:
    void list();
    void picked(QTreeWidgetItem *item);
    void activated(QTreeWidgetItem *item);
    std::string pathOf(const QString &typed) const;

    std::string m_folder;
    std::string m_picked; // the name of the row clicked last (bytes)
    std::string m_chosen;
    std::vector<QStringList> m_patterns; // each filter's name patterns
    QStringList m_typedPatterns;         // name patterns typed, listed until the filter changes
    QComboBox *m_lookIn;
    QToolButton *m_up;
    QTreeWidget *m_files;
    QLineEdit *m_name;
    QComboBox *m_types;
};

} // namespace kx::ui

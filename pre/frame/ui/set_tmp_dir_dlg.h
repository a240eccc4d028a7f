#pragma once
// The temporary folder dialog: a folder typed or chosen in the folder browser. OK takes an empty
// entry (told that the system's temporary folder is used) or a folder that exists and takes a
// new file; any other entry is refused and the dialog stays open.

#include <QDialog>

#include <string>

class QLineEdit;

namespace kx::pre::ui {

class CSetTmpDirDlg : public QDialog
{
    Q_OBJECT
public:
    // `folder`: bytes, shown readably; folder() answers them unchanged while it is left as shown.
    CSetTmpDirDlg(QWidget *parent, const std::string &folder);
    std::string folder() const;

protected:
    void accept() override;

private:
    void browse();

    std::string m_initial; // the folder shown first (bytes)
    QLineEdit *m_edit;
};

} // namespace kx::pre::ui

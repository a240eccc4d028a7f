#pragma once
// The temporary folder dialog: a folder typed or chosen; OK only when it exists and may be
// written (an empty entry means the system's temporary folder).

#include <QDialog>

#include <string>

class QLineEdit;

namespace kx::pre::ui {

class CSetTmpDirDlg : public QDialog
{
    Q_OBJECT
public:
    CSetTmpDirDlg(QWidget *parent, const std::string &folder);
    std::string folder() const;

    // Why a folder cannot be used (empty when it can).
    static QString refusal(const QString &folder);

protected:
    void accept() override;

private:
    QLineEdit *m_edit;
};

} // namespace kx::pre::ui

#include "pre/core/ui/set_tmp_dir_dlg.h"

#include "library/host/host.h"
#include "library/strings/message_box.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

CSetTmpDirDlg::CSetTmpDirDlg(QWidget *parent, const std::string &folder) : QDialog(parent)
{
    setObjectName("CSetTmpDirDlg");
    setWindowTitle(QString::fromUtf8(prestr::str(prestr::TempFolderTitle)));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QString::fromUtf8(prestr::str(prestr::TempFolderLabel))));
    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(QString::fromStdString(folder));
    m_edit->setObjectName("10420");
    m_edit->setMinimumWidth(320);
    row->addWidget(m_edit);
    auto *browse = new QPushButton(QString::fromUtf8(prestr::str(prestr::BrowseButton)));
    browse->setObjectName("10421");
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, windowTitle(), m_edit->text());
        if (!d.isEmpty())
            m_edit->setText(d);
    });
    row->addWidget(browse);
    l->addLayout(row);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &CSetTmpDirDlg::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
}

QString CSetTmpDirDlg::refusal(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QFileInfo fi(folder);
    if (!fi.isDir())
        return QString::fromUtf8(prestr::str(prestr::FolderMissing));
    // A folder that cannot be written would make every temporary file fail later.
    if (!fi.isWritable())
        return QString::fromUtf8(prestr::str(prestr::FolderNotWritable));
    return {};
}

void CSetTmpDirDlg::accept()
{
    const QString why = refusal(m_edit->text().trimmed());
    if (!why.isEmpty()) {
        MessageBoxBeep(why.toStdString(), windowTitle().toStdString(), mb::IconExclamation, true);
        return;
    }
    QDialog::accept();
}

std::string CSetTmpDirDlg::folder() const
{
    return m_edit->text().trimmed().toStdString();
}

} // namespace kx::pre::ui

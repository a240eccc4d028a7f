#include "pre/frame/ui/set_tmp_dir_dlg.h"

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/ui/path_text.h"
#include "library/ui/ui_text.h"
#include "platform/files/folder_access.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace kx::pre::ui {

namespace {

// The message refusing a folder (bytes; none: it can be used). A folder that takes no file is
// refused too, which also holds for the super-user and for read-only mounts.
std::optional<prestr::Id> refusalOf(const std::string &folder)
{
    switch (platform::folderAccess(folder)) {
    case platform::FolderAccess::Missing:
        return prestr::FolderMissing;
    case platform::FolderAccess::ReadOnly:
        return prestr::FolderNotWritable;
    case platform::FolderAccess::Writable:
        break;
    }
    return std::nullopt;
}

} // namespace

CSetTmpDirDlg::CSetTmpDirDlg(QWidget *parent, const std::string &folder)
    : QDialog(parent), m_initial(folder)
{
    setObjectName("CSetTmpDirDlg");
    setWindowTitle(kx::ui::text(prestr::TempFolderTitle));
    auto *l = new QVBoxLayout(this);
    auto *label = new QLabel(kx::ui::text(prestr::TempFolderLabel));
    l->addWidget(label);
    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(kx::ui::readablePathText(folder));
    m_edit->setObjectName("10420");
    m_edit->setMinimumWidth(320);
    label->setBuddy(m_edit);
    row->addWidget(m_edit);
    auto *browseButton = new QPushButton(kx::ui::text(prestr::BrowseButton));
    browseButton->setObjectName("10421");
    connect(browseButton, &QPushButton::clicked, this, &CSetTmpDirDlg::browse);
    row->addWidget(browseButton);
    l->addLayout(row);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &CSetTmpDirDlg::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
}

void CSetTmpDirDlg::browse()
{
    // The browser opens at the folder typed ("/" stays the root), or the deepest folder above it
    // that Qt can list.
    std::string start = folder();
    while (start.size() > 1 && start.back() == '/')
        start.pop_back();
    QFileDialog browser(this, kx::ui::text(prestr::TempFolderBrowseTitle),
                        QString::fromStdString(kx::ui::listableFolder(start)));
    browser.setObjectName("folderBrowser");
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    if (browser.exec() == QDialog::Accepted && !browser.selectedFiles().isEmpty())
        m_edit->setText(
            kx::ui::readablePathText(kx::ui::typedPath(browser.selectedFiles().constFirst())));
}

void CSetTmpDirDlg::accept()
{
    const std::string folder = this->folder();
    if (folder.empty()) {
        MessageBoxById(prestr::TempFolderDefault, prestr::TempFolderCaption, mb::IconAsterisk,
                       true);
        QDialog::accept();
        return;
    }
    if (const std::optional<prestr::Id> why = refusalOf(folder)) {
        MessageBoxById(*why, prestr::TempFolderCaption, mb::IconExclamation, true);
        return;
    }
    QDialog::accept();
}

std::string CSetTmpDirDlg::folder() const
{
    // The bytes of the folder as shown or typed, blanks included: one whose name is not UTF-8
    // reads as text.
    return kx::ui::typedPath(m_edit->text(), m_initial);
}

} // namespace kx::pre::ui

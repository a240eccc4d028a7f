/*
 * Asks for a folder for temporary files and closes with OK only when the entry is empty or names a
 * folder in which a file can be made. Browsing merely fills the line edit, so typed and chosen
 * folders pass the same check in accept(). A refused folder brings its message and leaves the
 * dialog open with the text as it was.
 */
#include "pre/core/ui/set_tmp_dir_dlg.h"

#include "library/host/host.h"
#include "library/strings/message_box.h"
#include "library/ui/ui_text.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <optional>

namespace kx::pre::ui {

namespace {

// The message refusing a folder (none: it can be used). Whether a folder takes a file is found by
// making one, which also holds for the super-user and for read-only mounts.
std::optional<prestr::Id> refusalOf(const QString &folder)
{
    // Tested first so that a missing folder gets its own message; making the file would fail there
    // too. A path that names a file also counts as missing.
    if (!QFileInfo(folder).isDir())
        return prestr::FolderMissing;
    // QTemporaryFile completes the name to a unique one, so no existing file is touched, and
    // deletes its file when `probe` goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("kxprobe")));
    if (!probe.open())
        return prestr::FolderNotWritable;
    return std::nullopt;
}

} // namespace

CSetTmpDirDlg::CSetTmpDirDlg(QWidget *parent, const std::string &folder) : QDialog(parent)
{
    setObjectName("CSetTmpDirDlg");
    setWindowTitle(kx::ui::text(prestr::TempFolderTitle));
    auto *l = new QVBoxLayout(this);
    auto *label = new QLabel(kx::ui::text(prestr::TempFolderLabel));
    l->addWidget(label);
    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(QString::fromStdString(folder));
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
    // OK runs the checking accept() of this class, while Cancel leaves without any check.
    connect(b, &QDialogButtonBox::accepted, this, &CSetTmpDirDlg::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
}

void CSetTmpDirDlg::browse()
{
    // The browser opens at the folder typed ("/" stays the root).
    QString start = m_edit->text().trimmed();
    while (start.size() > 1 && start.endsWith('/'))
        start.chop(1);
    QFileDialog browser(this, kx::ui::text(prestr::TempFolderBrowseTitle), start);
    browser.setObjectName("folderBrowser");
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    // A cancelled browser leaves the typed text unchanged.
    if (browser.exec() == QDialog::Accepted && !browser.selectedFiles().isEmpty())
        m_edit->setText(QDir::toNativeSeparators(browser.selectedFiles().constFirst()));
}

void CSetTmpDirDlg::accept()
{
    const QString folder = m_edit->text().trimmed();
    if (folder.isEmpty()) {
        MessageBoxById(prestr::TempFolderDefault, prestr::TempFolderCaption, mb::IconAsterisk,
                       true);
        // Qualified on purpose: a plain accept() would enter this override again. folder() then
        // returns an empty string.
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
    // Trimmed as in accept(), so the caller gets the text that was checked.
    return m_edit->text().trimmed().toStdString();
}

} // namespace kx::pre::ui

/*
 * Builds the about box once, in the constructor, as a column of labels above an OK button. The
 * wording comes from the string table and the figures are filled in on construction, so the free
 * space shown is that of the moment the box was made. Labels are created without a parent; adding
 * them to the layout makes the dialog their owner.
 */
#include "pre/core/ui/about_dlg2.h"

#include "library/strings/string_table.h"
#include "library/ui/hp_link.h"
#include "library/ui/ui_text.h"
#include "library/utilities/support_site.h"
#include "model/model_store.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace kx::pre::ui {

#ifndef KX_VERSION
// Used when the build does not define a version.
#define KX_VERSION "1.0.0"
#endif

QString CAboutDlg2::versionText(const QString &version)
{
    if (version.isEmpty())
        return QString("error!");
    // The temporary UTF-8 bytes live until the end of this statement, long enough for the
    // formatting call.
    return kx::ui::formatText(prestr::VersionText, version.toUtf8().constData());
}

QString CAboutDlg2::freeSpaceText(double bytes)
{
    // A megabyte is 1048576 bytes here, so 1572864 bytes give 1.5.
    return kx::ui::formatText(prestr::AvailableMegabytes, bytes / (1024.0 * 1024.0));
}

CAboutDlg2::CAboutDlg2(QWidget *parent, const std::string &tmpDir) : QDialog(parent)
{
    setObjectName("CAboutDlg2");
    setWindowTitle(kx::ui::text(prestr::AboutTitle));
    auto *l = new QVBoxLayout(this);
    auto *title = new QLabel(kx::ui::text(prestr::AppTitle));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    title->setFont(f);
    l->addWidget(title);
    auto *version = new QLabel(versionText(KX_VERSION));
    version->setObjectName("version");
    l->addWidget(version);
    // An empty folder name means the system's temporary folder.
    const QString folder = tmpDir.empty() ? QDir::tempPath() : QString::fromStdString(tmpDir);
    QStorageInfo info(folder);
    auto *space = new QLabel(kx::ui::text(prestr::WorkDriveLabel) +
                             freeSpaceText(double(info.bytesAvailable())));
    space->setObjectName("freeSpace");
    l->addWidget(space);
    auto *nodes = new QLabel(kx::ui::formatText(prestr::NodeLimit, model::kNodeLimit));
    nodes->setObjectName("nodeLimit");
    l->addWidget(nodes);
    // The support site, when the suite names one.
    if (const std::string site = supportSiteAddress(); !site.empty()) {
        auto *link = new kx::ui::CHpLink(this);
        link->SetLink(QString::fromStdString(site));
        l->addWidget(link);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    l->addWidget(buttons);
}

} // namespace kx::pre::ui

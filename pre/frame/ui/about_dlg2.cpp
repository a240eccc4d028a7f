/*
 * Builds the about box as one column of labels, with an optional support link and an OK button.
 * The static text functions hold the wording and its fallbacks for unknown values, so they can be
 * checked without a dialog; the constructor feeds them the build's version and the temporary
 * folder.
 */
#include "pre/frame/ui/about_dlg2.h"

#include "library/strings/string_table.h"
#include "library/ui/hp_link.h"
#include "library/ui/ui_text.h"
#include "library/utilities/support_site.h"
#include "model/model_store.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace kx::pre::ui {

#ifndef KX_VERSION
// Used only when the build defines no version of its own.
#define KX_VERSION "1.0.0"
#endif

QString CAboutDlg2::versionText(const QString &version)
{
    if (version.isEmpty())
        return QString("error!");
    return kx::ui::formatText(prestr::VersionText, version.toUtf8().constData());
}

QString CAboutDlg2::freeSpaceText(double bytes)
{
    // The free megabytes before the template text, which begins with a blank.
    const QString tmpl = kx::ui::text(prestr::FreeSpaceTemplate);
    // Written as a negated comparison so that a NaN falls back to the template as well as a
    // negative count.
    if (!(bytes >= 0.0))
        return tmpl;
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + ' ' + tmpl;
}

QString CAboutDlg2::freeSpaceTextOf(const QString &folder)
{
    // Without the folder there is no file system to ask: the template text stays.
    const QStorageInfo info(folder);
    // The -1.0 is the unknown count that makes freeSpaceText leave out the number.
    if (!QFileInfo(folder).isDir() || !info.isValid() || !info.isReady())
        return freeSpaceText(-1.0);
    // This is the space available to the current user, which can be less than the free space of
    // the volume.
    return freeSpaceText(double(info.bytesAvailable()));
}

CAboutDlg2::CAboutDlg2(QWidget *parent, const std::string &tmpDir) : QDialog(parent)
{
    setObjectName("CAboutDlg2");
    setWindowTitle(kx::ui::text(prestr::AboutTitle));
    // The layout belongs to the dialog and gives it each added widget as a child, so the labels
    // made without a parent are deleted with it.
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
    // An empty setting falls back to the system's temporary folder.
    const QString folder = tmpDir.empty() ? QDir::tempPath() : QString::fromStdString(tmpDir);
    auto *space = new QLabel(kx::ui::text(prestr::WorkDriveLabel) + freeSpaceTextOf(folder));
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

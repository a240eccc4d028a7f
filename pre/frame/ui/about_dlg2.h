#pragma once
// The about box: program title, version, the free space of the temporary folder's file system
// and the node limit of mesh generation.

#include <QDialog>

#include <string>

namespace kx::pre::ui {

class CAboutDlg2 : public QDialog
{
    Q_OBJECT
public:
    CAboutDlg2(QWidget *parent, const std::string &tmpDir);

    // The program's version as the string table words it ("Version 1.0.0"), or "error!" when
    // it is unknown.
    static QString versionText(const QString &version);
    // Free megabytes with one decimal before the template text; a negative count (unknown)
    // gives the template text alone.
    static QString freeSpaceText(double bytes);
    // The free space of the file system that holds `folder`; the template text alone when the
    // folder is missing.
    static QString freeSpaceTextOf(const QString &folder);
};

} // namespace kx::pre::ui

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
    // Free megabytes with one decimal.
    static QString freeSpaceText(double bytes);
};

} // namespace kx::pre::ui

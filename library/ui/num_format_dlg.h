#pragma once
// CNumFormatDlg: edits one printf-style number format on up to four pages (width and
// precision, real form, alignment, sign), chosen by the page mask.

#include "library/controls/format_settings.h"

#include <QDialog>

class QTabWidget;

namespace kx {

class CIntEdit;

class CNumFormatDlg : public QDialog
{
    Q_OBJECT
public:
    CNumFormatDlg(const QString &caption, QWidget *parent = nullptr);
    void SetFormat(std::string_view format) { settings.SetFormat(format); }
    std::string GetFormat() const { return settings.GetFormat(); }
    // Builds the pages the mask asks for; called by exec, and by tests before looking.
    void buildPages();
    int exec() override;

    NumFormatSettings settings;

private:
    void readBack();

    QTabWidget *m_tabs;
    CIntEdit *m_width = nullptr;
    CIntEdit *m_precision = nullptr;
};

} // namespace kx

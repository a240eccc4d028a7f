#pragma once
// The grid's small option dialogs: CGridCBFormat (copy options: header row, quotes, separator)
// and CKXPageSetupDlg (line gap and margins of grid printing, each 0 to 100).

#include "library/controls/format_settings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;

namespace kx {

class CIntEdit;

class CGridCBFormat : public QDialog
{
    Q_OBJECT
public:
    explicit CGridCBFormat(QWidget *parent = nullptr);
    int exec() override;
    CopyOptions options;

private:
    QCheckBox *m_header;
    QCheckBox *m_quote;
    QButtonGroup *m_separator;
};

class CKXPageSetupDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CKXPageSetupDlg(QWidget *parent = nullptr);
    int exec() override;
    // The values of the fields 1032 (line gap), 1034 (top), 1035 (bottom), 1036 (side).
    PrintLayout layout;

private:
    CIntEdit *m_gap, *m_top, *m_bottom, *m_side;
};

} // namespace kx

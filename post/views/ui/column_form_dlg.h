#pragma once
// CColumnFormDlg (20020 "列の設定", captioned with the column's title): a result table column's
// number format as flag radios (20005 zero fill, 20006 always a sign, 20007 plain), the width
// (20001) and, in the "実数" group, the form (20008 fixed, 20009 exponent) and the precision
// (20003); the sample (20004) shows the test value (20013) in the format as it is edited.

#include "post/views/column_format.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kx::post::ui {

class CColumnFormDlg : public QDialog
{
    Q_OBJECT
public:
    // `format`: the column's printf format, taken apart once as the dialog opens.
    CColumnFormDlg(const QString &title, const std::string &format, QWidget *parent = nullptr);

    ColumnFormat format() const { return m_format; }
    QString sample() const;

private:
    void rebuild();

    ColumnFormat m_format;
    QButtonGroup *m_flags;
    QButtonGroup *m_forms;
    QSpinBox *m_width;
    QSpinBox *m_precision;
    QGroupBox *m_real;
    QLineEdit *m_testValue;
    QLabel *m_sample;
};

} // namespace kx::post::ui

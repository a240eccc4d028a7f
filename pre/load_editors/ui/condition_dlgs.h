#pragma once
// The small value dialogs of the boundary-condition and load windows: the point and surface
// restraint values, the pin connection's ends, a point load's two components and the value
// dialog of one sampling point.

#include "pre/load_editors/arbitrary_load_edit.h"
#include "pre/load_editors/restraint_commands.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QDialogButtonBox;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

// The OK and Cancel buttons of these dialogs.
QDialogButtonBox *conditionButtons(QDialog *dlg);

// Ux and Uy of a point restraint; the edit of a direction not restrained is hidden.
class CPrsc0Dlg : public QDialog
{
    Q_OBJECT
public:
    CPrsc0Dlg(QWidget *parent, int code, conditions::PointValues values);
    conditions::PointValues values() const;
    kx::CFloatEdit *edit(int i) const { return m_edit[i]; }

private:
    kx::CFloatEdit *m_edit[2];
};

// Ux and Uy at both ends of a surface restraint. The end whose edits have the focus is told to
// the window, which highlights that end's number.
class CPrsc1Dlg : public QDialog
{
    Q_OBJECT
public:
    CPrsc1Dlg(QWidget *parent, int code, conditions::SurfaceValues values);
    conditions::SurfaceValues values() const;
    // 0 Ux at end 1, 1 Uy at end 1, 2 Ux at end 2, 3 Uy at end 2.
    kx::CFloatEdit *edit(int i) const { return m_edit[i]; }

signals:
    void endFocused(int end);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    kx::CFloatEdit *m_edit[4];
};

// Which ends of a beam are pinned.
class CPinPrscDlg : public QDialog
{
    Q_OBJECT
public:
    CPinPrscDlg(QWidget *parent, bool start, bool end);
    bool pinStart() const;
    bool pinEnd() const;

private:
    QCheckBox *m_start;
    QCheckBox *m_end;
};

// The two components of a point load.
class C2DQLoad0Dlg : public QDialog
{
    Q_OBJECT
public:
    C2DQLoad0Dlg(QWidget *parent, double value1, double value2);
    double value1() const;
    double value2() const;

private:
    kx::CFloatEdit *m_v1;
    kx::CFloatEdit *m_v2;
};

// One sampling point: coordinates (editable for inner points) and the two values.
class CLoadXEditDlg : public QDialog
{
    Q_OBJECT
public:
    CLoadXEditDlg(QWidget *parent, loadcmd::SamplePoint p, bool coordinatesEditable);
    loadcmd::SamplePoint point() const;

private:
    kx::CFloatEdit *m_edit[4];
};

// How a typed sampling point is corrected onto its segment: 0 y from x, 1 x from y, 2 the
// steeper coordinate kept.
class CLoadXAdMdDlg : public QDialog
{
    Q_OBJECT
public:
    CLoadXAdMdDlg(QWidget *parent, int mode);
    int mode() const;

private:
    QRadioButton *m_modes[3];
};

} // namespace kx::pre::ui

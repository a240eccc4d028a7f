#pragma once
// CDvNumDlg: the small dialog of the division window that asks for a division count ("分割数設定")
// or the overall division level ("分割レベル設定"): one number in a spin field, absolute within
// 1..23, or relative (added to the current counts) within -23..23.

#include "pre/resources/pre_string_ids.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace kx {
class CSpinEdit;
}

namespace kx::pre::ui {

class PreFrame;

class CDvNumDlg : public QDialog
{
    Q_OBJECT
public:
    // `title` picks one of the dialog's two templates: DivisionCountTitle or DivisionLevelTitle.
    // `frame` shows the prompt of the mode the box is in.
    CDvNumDlg(QWidget *parent, PreFrame &frame, prestr::Id title);

    // Set before exec, read after OK.
    int value = 1;
    bool relative = false;

    kx::CSpinEdit *edit() const { return m_edit; }
    QCheckBox *relativeBox() const { return m_relative; }
    // The range the field takes now.
    int minimum() const;
    int maximum() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void relativeClicked();
    void applyRange();

    PreFrame &m_frame;
    kx::CSpinEdit *m_edit = nullptr;
    QCheckBox *m_relative = nullptr;
    QLabel *m_label = nullptr;
};

} // namespace kx::pre::ui

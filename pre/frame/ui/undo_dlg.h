#pragma once
// The undo settings: when snapshots are taken (first step only, every step, never) and the
// seconds between them, typed into an edit (editable only while snapshots are on) that OK takes
// as an unsigned number from 0 to 600.

#include <QDialog>

class QButtonGroup;
class QLineEdit;

namespace kx::pre::ui {

class UndoDlg : public QDialog
{
    Q_OBJECT
public:
    UndoDlg(QWidget *parent, int mode, int interval);
    int mode() const;
    int interval() const { return m_value; }
    QLineEdit *intervalEdit() const { return m_interval; }

    // Refused: the box says what the edit must hold, the edit takes the focus and the dialog
    // stays open.
    void accept() override;

private:
    void syncEnabled();
    QButtonGroup *m_group;
    QLineEdit *m_interval;
    int m_value;
};

} // namespace kx::pre::ui

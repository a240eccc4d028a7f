#pragma once
// The undo settings: when snapshots are taken (first step only, every step, never) and the
// seconds between them (0 to 600, editable only while snapshots are on).

#include <QDialog>

class QButtonGroup;
class QSpinBox;

namespace kx::pre::ui {

class UndoDlg : public QDialog
{
    Q_OBJECT
public:
    UndoDlg(QWidget *parent, int mode, int interval);
    int mode() const;
    int interval() const;

private:
    void syncEnabled();
    QButtonGroup *m_group;
    QSpinBox *m_interval;
};

} // namespace kx::pre::ui

#pragma once
// "対称軸確認": whether the mirror axis through the clicked point runs vertically or horizontally.

#include <QDialog>

class QRadioButton;

namespace kx::pre::ui {

class CZConfirm : public QDialog
{
    Q_OBJECT
public:
    CZConfirm(QWidget *parent, bool vertical);
    bool vertical() const;

private:
    QRadioButton *m_vertical = nullptr;
    QRadioButton *m_horizontal = nullptr;
};

} // namespace kx::pre::ui

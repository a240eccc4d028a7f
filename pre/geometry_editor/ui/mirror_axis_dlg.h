#pragma once
// "対称軸確認": whether the mirror axis through the clicked point runs vertically or horizontally.
// The box names the axis it would take ("X = ..." or "Y = ...") and follows the choice.

#include "model/model_data.h"

#include <QDialog>

class QLabel;
class QRadioButton;

namespace kx::pre::ui {

class CZConfirm : public QDialog
{
    Q_OBJECT
public:
    // `at`: the point the axis passes through.
    CZConfirm(QWidget *parent, bool vertical, model::FPoint at);
    bool vertical() const;
    // The axis as the box names it: "X = %.2f" of the point for a vertical axis, else "Y = %.2f".
    static QString axisText(bool vertical, model::FPoint at);

private:
    void showAxis();

    model::FPoint m_at;
    QRadioButton *m_vertical = nullptr;
    QRadioButton *m_horizontal = nullptr;
    QLabel *m_axis = nullptr;
};

} // namespace kx::pre::ui

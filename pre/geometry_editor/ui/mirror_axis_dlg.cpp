/*
 * Asks for the direction of a mirror axis through a fixed point, using two radio buttons and a
 * label that names the resulting axis. The constructor builds the box and fills the label; after
 * that, each toggle of the vertical button rewrites the label from the checked state and the
 * stored point. The direction is read from the buttons themselves through vertical(), so no
 * separate copy has to be kept in step.
 */
#include "pre/geometry_editor/ui/mirror_axis_dlg.h"

#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

CZConfirm::CZConfirm(QWidget *parent, bool vertical, model::FPoint at) : QDialog(parent), m_at(at)
{
    setObjectName("mirrorAxisDialog");
    setWindowTitle(kx::ui::text(prestr::MirrorAxisConfirmTitle));
    auto *column = new QVBoxLayout(this);
    auto *group = new QGroupBox(kx::ui::text(prestr::AxisTypeGroup), this);
    auto *radios = new QVBoxLayout(group);
    m_vertical = new QRadioButton(kx::ui::text(prestr::VerticalAxisRadio), group);
    m_vertical->setObjectName("verticalAxis");
    m_horizontal = new QRadioButton(kx::ui::text(prestr::HorizontalAxisRadio), group);
    m_horizontal->setObjectName("horizontalAxis");
    (vertical ? m_vertical : m_horizontal)->setChecked(true);
    radios->addWidget(m_vertical);
    radios->addWidget(m_horizontal);
    column->addWidget(group);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(kx::ui::text(prestr::PerpendicularLineLabel)));
    m_axis = new QLabel(this);
    m_axis->setObjectName("1066");
    line->addWidget(m_axis);
    line->addStretch();
    column->addLayout(line);
    // One connection covers both buttons: they share a parent and exclude each other, so choosing
    // either one toggles the vertical one. It is made after the initial check, so the label gets
    // its first text from the direct call.
    connect(m_vertical, &QRadioButton::toggled, this, &CZConfirm::showAxis);
    showAxis();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(prestr::CancelButtonWord));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    kx::ui::openAtCursor(this);
}

// The point (1.5, -2) reads "X = 1.50" for a vertical axis and "Y = -2.00" for a horizontal one.
QString CZConfirm::axisText(bool vertical, model::FPoint at)
{
    return QString::fromStdString(vertical ? draw::formatFixed("X = %.2f", at.x)
                                           : draw::formatFixed("Y = %.2f", at.y));
}

void CZConfirm::showAxis()
{
    m_axis->setText(axisText(vertical(), m_at));
}

bool CZConfirm::vertical() const
{
    return m_vertical->isChecked();
}

} // namespace kx::pre::ui

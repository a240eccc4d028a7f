#include "pre/geometry_editor/ui/mirror_axis_dlg.h"

#include "library/ui/status_controls.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

CZConfirm::CZConfirm(QWidget *parent, bool vertical) : QDialog(parent)
{
    setObjectName("mirrorAxisDialog");
    setWindowTitle(QString::fromUtf8(prestr::str(prestr::MirrorAxisConfirmTitle)));
    auto *column = new QVBoxLayout(this);
    m_vertical = new QRadioButton(QString::fromUtf8(prestr::str(prestr::VerticalAxisRadio)), this);
    m_vertical->setObjectName("verticalAxis");
    m_horizontal =
        new QRadioButton(QString::fromUtf8(prestr::str(prestr::HorizontalAxisRadio)), this);
    m_horizontal->setObjectName("horizontalAxis");
    (vertical ? m_vertical : m_horizontal)->setChecked(true);
    column->addWidget(m_vertical);
    column->addWidget(m_horizontal);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromUtf8(prestr::str(prestr::CancelButtonWord)));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    kx::ui::openAtCursor(this);
}

bool CZConfirm::vertical() const
{
    return m_vertical->isChecked();
}

} // namespace kx::pre::ui

/*
 * Asks for a length and an angle in two number fields and gives them back unchanged in the units
 * typed. The constructor's values serve both as the fields' start and as the first results, and
 * accept() replaces them together once both fields have been read.
 */
#include "pre/geometry_editor/ui/ang_input_dlg.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/geometry_editor/ui/typed_fields.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

CAngInput::CAngInput(QWidget *parent, double length, double angle, bool radius)
    : QDialog(parent), m_length(length), m_angle(angle)
{
    setObjectName("CAngInput");
    setWindowTitle(kx::ui::text(prestr::ReferenceInputTitle));
    auto *l = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_lengthEdit = newTypedField(this, 1024, length);
    m_angleEdit = newTypedField(this, 1025, angle);
    // The flag changes this label only; the field, its reading and length() are the same for a
    // radius.
    auto *lengthLabel = new QLabel(
        kx::ui::text(radius ? prestr::ArcRadiusLabel : prestr::SegmentLengthLabel), this);
    lengthLabel->setObjectName("1031");
    labelTypedField(lengthLabel, m_lengthEdit);
    auto *angleLabel = new QLabel(kx::ui::text(prestr::RelativeAngleLabel), this);
    labelTypedField(angleLabel, m_angleEdit);
    form->addRow(lengthLabel, m_lengthEdit);
    form->addRow(angleLabel, m_angleEdit);
    l->addLayout(form);
    l->addWidget(new QLabel(kx::ui::text(prestr::GreenPointIsStart)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAngInput::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAngInput::reject);
    l->addWidget(buttons);
    m_lengthEdit->selectAll();
    kx::ui::openAtCursor(this);
}

void CAngInput::accept()
{
    // The order of the fields here fixes the order of the results below: length first, angle
    // second.
    const std::optional<std::vector<double>> v = readTypedFields(this, {m_lengthEdit, m_angleEdit});
    if (!v)
        return;
    // Both members are set only after both fields pass, so after a refusal or Cancel length() and
    // angle() still return what the constructor was given.
    m_length = (*v)[0];
    m_angle = (*v)[1];
    QDialog::accept();
}

} // namespace kx::pre::ui

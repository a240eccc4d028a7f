/*
 * Asks for a target point in one of two modes and always hands it back in world coordinates. The
 * constructor turns the last press into the numbers of the starting mode, and accept() turns the
 * typed numbers back, adding the reference point in the relative mode. The radio buttons hold the
 * current mode while the dialog is open; the result members are written only when OK succeeds.
 */
#include "pre/geometry_editor/ui/abs_coor_dlg.h"

#include "library/ui/numeric_edit.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/geometry_editor/ui/typed_fields.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

CAbsCoor::CAbsCoor(QWidget *parent, bool absolute, model::FPoint at, model::FPoint reference)
    : QDialog(parent), m_reference(reference), m_absolute(absolute)
{
    setObjectName("CAbsCoor");
    setWindowTitle(kx::ui::text(prestr::TargetPointTitle));
    auto *l = new QVBoxLayout(this);
    auto *group = new QGroupBox(kx::ui::text(prestr::CoordinateTypeGroup));
    auto *radios = new QVBoxLayout(group);
    m_absoluteButton = new QRadioButton(kx::ui::text(prestr::AbsoluteCoordinates));
    m_absoluteButton->setObjectName("1068");
    m_relativeButton = new QRadioButton(kx::ui::text(prestr::RelativeCoordinates));
    m_relativeButton->setObjectName("1069");
    radios->addWidget(m_absoluteButton);
    radios->addWidget(m_relativeButton);
    l->addWidget(group);
    // The fields start as the last press, or its distances from the reference point.
    const double x = absolute ? at.x : double(at.x) - reference.x;
    // With a press at (120, 80) and a reference of (100, 50), the relative mode starts with 20 and
    // 30, and OK on these gives (120, 80) again. The cast makes the subtraction run in double.
    const double y = absolute ? at.y : double(at.y) - reference.y;
    m_xEdit = newTypedField(this, 1015, x);
    m_yEdit = newTypedField(this, 1014, y);
    // The keypad asks with the label as the mode has it.
    m_xLabel = new QLabel(this);
    m_xLabel->setObjectName("1059");
    labelTypedField(m_xLabel, m_xEdit);
    m_yLabel = new QLabel(this);
    m_yLabel->setObjectName("1060");
    labelTypedField(m_yLabel, m_yEdit);
    auto *grid = new QGridLayout;
    grid->addWidget(m_xLabel, 0, 0);
    grid->addWidget(m_xEdit, 0, 1);
    grid->addWidget(m_yLabel, 1, 0);
    grid->addWidget(m_yEdit, 1, 1);
    l->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(prestr::CancelButtonWord));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAbsCoor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAbsCoor::reject);
    l->addWidget(buttons);
    (absolute ? m_absoluteButton : m_relativeButton)->setChecked(true);
    // The button was checked before its signal was connected, so the first label texts have to be
    // set by hand.
    relabel();
    // One connection is enough: the two radio buttons exclude each other, so the absolute one
    // toggles on every switch.
    connect(m_absoluteButton, &QRadioButton::toggled, this, &CAbsCoor::relabel);
    m_xEdit->setFocus();
    m_xEdit->selectAll();
    kx::ui::openAtCursor(this);
}

void CAbsCoor::relabel()
{
    const bool absolute = m_absoluteButton->isChecked();
    m_xLabel->setText(kx::ui::text(absolute ? prestr::XCoordinateLabel : prestr::XDistanceLabel));
    m_yLabel->setText(kx::ui::text(absolute ? prestr::YCoordinateLabel : prestr::YDistanceLabel));
}

void CAbsCoor::accept()
{
    const std::optional<std::vector<double>> v = readTypedFields(this, {m_xEdit, m_yEdit});
    // On a refused field the dialog stays open and the previous result is kept.
    if (!v)
        return;
    // The mode at the moment of OK decides what the numbers mean: 20 typed as a distance and then
    // switched to absolute is the coordinate 20.
    m_absolute = m_absoluteButton->isChecked();
    m_x = m_absolute ? (*v)[0] : (*v)[0] + m_reference.x;
    m_y = m_absolute ? (*v)[1] : (*v)[1] + m_reference.y;
    QDialog::accept();
}

} // namespace kx::pre::ui

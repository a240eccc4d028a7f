/*
 * Builds small forms of number fields, each from a list of id, label and preset. The base class
 * turns every entry into a field and a stored value; OK runs its accept(), which reads all fields
 * together and replaces the stored values only if that succeeds. The derived dialogs supply the
 * lists and read the values back by position, so the order of a list and the indexes used with
 * value() have to change together.
 */
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/geometry_editor/ui/typed_fields.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

// m_fields and m_values grow in step, so an index means the same entry in both. Values start as
// the presets, and value() keeps returning those until an OK succeeds, also after Cancel.
CNumbersDialog::CNumbersDialog(QWidget *parent, const char *objectName, const QString &title,
                               const std::vector<Field> &fields, const QString &cancelText)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *l = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const Field &f : fields) {
        kx::CFloatEdit *e = newTypedField(this, f.id, f.preset);
        auto *label = new QLabel(f.label, this);
        labelTypedField(label, e);
        form->addRow(label, e);
        m_fields.push_back(e);
        m_values.push_back(f.preset);
    }
    l->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(cancelText);
    // Goes to the overridden accept(), so OK closes the dialog only after the fields have been
    // read.
    connect(buttons, &QDialogButtonBox::accepted, this, &CNumbersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNumbersDialog::reject);
    l->addWidget(buttons);
    // front() needs at least one entry. Selecting the preset lets the first key typed replace it.
    if (!m_fields.empty()) {
        m_fields.front()->setFocus();
        m_fields.front()->selectAll();
    }
    // At the mouse, where the user's attention is.
    kx::ui::openAtCursor(this);
}

// All values change or none do: if one field cannot be read, the dialog stays open and m_values
// keeps its earlier numbers.
void CNumbersDialog::accept()
{
    std::optional<std::vector<double>> values = readTypedFields(this, m_fields);
    if (!values)
        return;
    m_values = std::move(*values);
    QDialog::accept();
}

CXYInput::CXYInput(QWidget *parent, double x, double y)
    : CNumbersDialog(parent, "CXYInput", kx::ui::text(prestr::NumericInputTitle),
                     {{1000, kx::ui::text(prestr::XCoordinateLabel), x},
                      {1001, kx::ui::text(prestr::YCoordinateLabel), y}},
                     kx::ui::text(prestr::CancelButtonWord))
{}

CZhouCopy::CZhouCopy(QWidget *parent, model::FPoint at, bool vertical)
    : CNumbersDialog(parent, "CZhouCopy", kx::ui::text(prestr::MirrorReferenceTitle),
                     {{1063, kx::ui::text(prestr::XCoordinateLabel), at.x},
                      {1065, kx::ui::text(prestr::YCoordinateLabel), at.y}},
                     kx::ui::text(prestr::CancelButtonWord))
{
    auto *group = new QGroupBox(kx::ui::text(prestr::AxisTypeGroup));
    auto *radios = new QVBoxLayout(group);
    m_vertical = new QRadioButton(kx::ui::text(prestr::VerticalAxisRadio));
    m_vertical->setObjectName("1070");
    m_horizontal = new QRadioButton(kx::ui::text(prestr::HorizontalAxisRadio));
    m_horizontal->setObjectName("1071");
    radios->addWidget(m_vertical);
    radios->addWidget(m_horizontal);
    (vertical ? m_vertical : m_horizontal)->setChecked(true);
    // The cast relies on the base constructor having installed a QVBoxLayout. Index 0 puts the
    // axis choice above the number fields, and inserting the group makes it a child of the dialog,
    // which then deletes it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, group);
}

bool CZhouCopy::vertical() const
{
    return m_vertical->isChecked();
}

CParaInput::CParaInput(QWidget *parent, double radius)
    : CNumbersDialog(parent, "CParaInput", kx::ui::text(prestr::StepInputTitle),
                     {{1026, kx::ui::text(prestr::CircleRadiusLabel), radius}},
                     kx::ui::text(libstr::CancelButton))
{}

// Shares title and id 1026 with the radius form, so a number format the user picks for one, being
// stored under title and id, also applies to the other.
CParaInput::CParaInput(QWidget *parent, double value, const QString &label)
    : CNumbersDialog(parent, "CParaInput", kx::ui::text(prestr::StepInputTitle),
                     {{1026, label, value}}, kx::ui::text(libstr::CancelButton))
{}

// The ids do not rise with the position (1011 and 1008 stand between 1078 and 1079); value() goes
// by the position in this list.
CEllipseInput::CEllipseInput(QWidget *parent, model::FPoint centre)
    : CNumbersDialog(parent, "CEllipseInput", kx::ui::text(prestr::EllipsePolarTitle),
                     {{1076, kx::ui::text(prestr::CentreXLabel), centre.x},
                      {1077, kx::ui::text(prestr::CentreYShortLabel), centre.y},
                      {1078, kx::ui::text(prestr::AxisPointXLabel), 0.0},
                      {1011, kx::ui::text(prestr::AxisPointYLabel), 0.0},
                      {1008, kx::ui::text(prestr::AxisRatioLabel), 1.0},
                      {1079, kx::ui::text(prestr::StartAngleLabel), 0.0},
                      {1080, kx::ui::text(prestr::EndAngleLabel), 0.0}},
                     kx::ui::text(libstr::CancelButton))
{}

// Hands the values over in list order: centre X and Y, axis point X and Y, ratio, start angle, end
// angle. Before a successful OK these are the presets, with ratio 1.
draw::EllipseInput CEllipseInput::input() const
{
    return {value(0), value(1), value(2), value(3), value(4), value(5), value(6)};
}

CArcInput::CArcInput(QWidget *parent)
    : CNumbersDialog(parent, "CArcInput", kx::ui::text(prestr::ArcPolarTitle),
                     {{1003, kx::ui::text(prestr::CentreXLabel), 0.0},
                      {1004, kx::ui::text(prestr::CentreYLabel), 0.0},
                      {1005, kx::ui::text(prestr::ArcRadiusPolarLabel), 0.0},
                      {1006, kx::ui::text(prestr::StartAngleLabel), 0.0},
                      {1007, kx::ui::text(prestr::EndAngleLabel), 0.0}},
                     kx::ui::text(libstr::CancelButton))
{}

// Positions 0 to 4 are centre X and Y, radius, start angle and end angle, as listed in the
// constructor.
draw::ArcByAngles CArcInput::input() const
{
    return {value(0), value(1), value(2), value(3), value(4)};
}

} // namespace kx::pre::ui

#include "pre/geometry_editor/ui/numeric_input_dlgs.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/geometry_editor/ui/typed_fields.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

CNumbersDialog::CNumbersDialog(QWidget *parent, const char *objectName, const std::string &title,
                               const std::vector<Field> &fields, const std::string &cancelText)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(QString::fromStdString(title));
    auto *l = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const Field &f : fields) {
        QLineEdit *e = newTypedField(f.id, f.preset);
        form->addRow(QString::fromStdString(f.label), e);
        m_fields.push_back(e);
        m_values.push_back(f.preset);
    }
    l->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromStdString(cancelText));
    connect(buttons, &QDialogButtonBox::accepted, this, &CNumbersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNumbersDialog::reject);
    l->addWidget(buttons);
    if (!m_fields.empty()) {
        m_fields.front()->setFocus();
        m_fields.front()->selectAll();
    }
    // At the mouse, where the user's attention is.
    kx::ui::openAtCursor(this);
}

void CNumbersDialog::accept()
{
    std::optional<std::vector<double>> values = readTypedFields(this, m_fields);
    if (!values)
        return;
    m_values = std::move(*values);
    QDialog::accept();
}

CXYInput::CXYInput(QWidget *parent, double x, double y)
    : CNumbersDialog(parent, "CXYInput", kx::text(prestr::NumericInputTitle),
                     {{1000, kx::text(prestr::XCoordinateLabel), x},
                      {1001, kx::text(prestr::YCoordinateLabel), y}},
                     kx::text(prestr::CancelButtonWord))
{}

CZhouCopy::CZhouCopy(QWidget *parent, model::FPoint at, bool vertical)
    : CNumbersDialog(parent, "CZhouCopy", kx::text(prestr::MirrorReferenceTitle),
                     {{1063, kx::text(prestr::XCoordinateLabel), at.x},
                      {1065, kx::text(prestr::YCoordinateLabel), at.y}},
                     kx::text(prestr::CancelButtonWord))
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
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, group);
}

bool CZhouCopy::vertical() const
{
    return m_vertical->isChecked();
}

CParaInput::CParaInput(QWidget *parent, double radius)
    : CNumbersDialog(parent, "CParaInput", kx::text(prestr::StepInputTitle),
                     {{1026, kx::text(prestr::CircleRadiusLabel), radius}},
                     kx::text(libstr::CancelButton))
{}

CParaInput::CParaInput(QWidget *parent, double value, const std::string &label)
    : CNumbersDialog(parent, "CParaInput", kx::text(prestr::StepInputTitle), {{1026, label, value}},
                     kx::text(libstr::CancelButton))
{}

CEllipseInput::CEllipseInput(QWidget *parent, model::FPoint centre)
    : CNumbersDialog(parent, "CEllipseInput", kx::text(prestr::EllipsePolarTitle),
                     {{1076, kx::text(prestr::CentreXLabel), centre.x},
                      {1077, kx::text(prestr::CentreYShortLabel), centre.y},
                      {1078, kx::text(prestr::AxisPointXLabel), 0.0},
                      {1011, kx::text(prestr::AxisPointYLabel), 0.0},
                      {1008, kx::text(prestr::AxisRatioLabel), 1.0},
                      {1079, kx::text(prestr::StartAngleLabel), 0.0},
                      {1080, kx::text(prestr::EndAngleLabel), 0.0}},
                     kx::text(libstr::CancelButton))
{}

draw::EllipseInput CEllipseInput::input() const
{
    return {value(0), value(1), value(2), value(3), value(4), value(5), value(6)};
}

CArcInput::CArcInput(QWidget *parent)
    : CNumbersDialog(parent, "CArcInput", kx::text(prestr::ArcPolarTitle),
                     {{1003, kx::text(prestr::CentreXLabel), 0.0},
                      {1004, kx::text(prestr::CentreYLabel), 0.0},
                      {1005, kx::text(prestr::ArcRadiusPolarLabel), 0.0},
                      {1006, kx::text(prestr::StartAngleLabel), 0.0},
                      {1007, kx::text(prestr::EndAngleLabel), 0.0}},
                     kx::text(libstr::CancelButton))
{}

draw::ArcByAngles CArcInput::input() const
{
    return {value(0), value(1), value(2), value(3), value(4)};
}

} // namespace kx::pre::ui

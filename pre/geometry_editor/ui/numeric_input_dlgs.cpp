#include "pre/geometry_editor/ui/numeric_input_dlgs.h"

#include "library/ui/status_controls.h"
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

CNumbersDialog::CNumbersDialog(QWidget *parent, const char *objectName, const char *title,
                               const std::vector<Field> &fields, const char *cancelText)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(QString::fromUtf8(title));
    auto *l = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const Field &f : fields) {
        QLineEdit *e = newTypedField(f.id, f.preset);
        form->addRow(QString::fromUtf8(f.label), e);
        m_fields.push_back(e);
        m_values.push_back(f.preset);
    }
    l->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(cancelText));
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
    : CNumbersDialog(parent, "CXYInput", prestr::str(prestr::NumericInputTitle),
                     {{1000, "Ｘ座標値(&X)", x}, {1001, "Ｙ座標値(&Y)", y}}, "取消")
{}

CZhouCopy::CZhouCopy(QWidget *parent, model::FPoint at, bool vertical)
    : CNumbersDialog(parent, "CZhouCopy", "対称軸参照点座標",
                     {{1063, "Ｘ座標値(&X)", at.x}, {1065, "Ｙ座標値(&Y)", at.y}}, "取消")
{
    auto *group = new QGroupBox(QString::fromUtf8("対称軸タイプ"));
    auto *radios = new QVBoxLayout(group);
    m_vertical = new QRadioButton(QString::fromUtf8("鉛直対称軸(&V)"));
    m_vertical->setObjectName("1070");
    m_horizontal = new QRadioButton(QString::fromUtf8("水平対称軸(&H)"));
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
    : CNumbersDialog(parent, "CParaInput", "増分入力", {{1026, "円の半径(&V)", radius}}, "ｷｬﾝｾﾙ")
{}

CParaInput::CParaInput(QWidget *parent, double value, const char *label)
    : CNumbersDialog(parent, "CParaInput", "増分入力", {{1026, label, value}}, "ｷｬﾝｾﾙ")
{}

CEllipseInput::CEllipseInput(QWidget *parent, model::FPoint centre)
    : CNumbersDialog(parent, "CEllipseInput", "楕円極座標入力",
                     {{1076, "円心座標Ｘ(&X)", centre.x},
                      {1077, "Ｙ(&Y)", centre.y},
                      {1078, "横軸座標Ｘ(&x)", 0.0},
                      {1011, "Ｙ(&y)", 0.0},
                      {1008, "縦横軸長倍率(&R)", 1.0},
                      {1079, "開始角度(&S)", 0.0},
                      {1080, "終了角度(&E)", 0.0}},
                     "ｷｬﾝｾﾙ")
{}

draw::EllipseInput CEllipseInput::input() const
{
    return {value(0), value(1), value(2), value(3), value(4), value(5), value(6)};
}

CArcInput::CArcInput(QWidget *parent)
    : CNumbersDialog(parent, "CArcInput", "円弧極座標入力",
                     {{1003, "円心座標Ｘ(&X)", 0.0},
                      {1004, "円心座標Ｙ(&Y)", 0.0},
                      {1005, "円弧の半径(&R)", 0.0},
                      {1006, "開始角度(&S)", 0.0},
                      {1007, "終了角度(&E)", 0.0}},
                     "ｷｬﾝｾﾙ")
{}

draw::ArcByAngles CArcInput::input() const
{
    return {value(0), value(1), value(2), value(3), value(4)};
}

} // namespace kx::pre::ui

#include "pre/geometry_editor/ui/ang_input_dlg.h"

#include "library/resources/library_string_ids.h"
#include "platform/text/number_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

namespace {

// A whole finite number and nothing else (blanks around it allowed).
bool readNumber(const QLineEdit *e, double &out)
{
    return platform::parseWholeDouble(e->text().toStdString(), out);
}

QString numberText(double v)
{
    return QString::fromStdString(platform::toShortestText(v));
}

} // namespace

CAngInput::CAngInput(QWidget *parent, double length, double angle, bool radius)
    : QDialog(parent), m_length(length), m_angle(angle)
{
    setObjectName("CAngInput");
    setWindowTitle(QString::fromUtf8("基準座標入力"));
    auto *l = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_lengthEdit = new QLineEdit(numberText(length));
    m_lengthEdit->setObjectName("1024");
    m_angleEdit = new QLineEdit(numberText(angle));
    m_angleEdit->setObjectName("1025");
    form->addRow(QString::fromUtf8(radius ? "円弧半径(&V)" : "線分長度(&L)"), m_lengthEdit);
    form->addRow(QString::fromUtf8("相対傾角(&A)"), m_angleEdit);
    l->addLayout(form);
    l->addWidget(new QLabel(QString::fromUtf8("【注】緑の端点は始点です")));
    m_error = new QLabel;
    m_error->setObjectName("error");
    m_error->hide();
    l->addWidget(m_error);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAngInput::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAngInput::reject);
    l->addWidget(buttons);
    m_lengthEdit->selectAll();
}

void CAngInput::accept()
{
    double length = 0.0, angle = 0.0;
    QLineEdit *bad = !readNumber(m_lengthEdit, length) ? m_lengthEdit
                     : !readNumber(m_angleEdit, angle) ? m_angleEdit
                                                       : nullptr;
    if (bad) {
        m_error->setText(QString::fromUtf8(libstr::str(libstr::EnterNumber)));
        m_error->show();
        bad->setFocus();
        bad->selectAll();
        return;
    }
    m_length = length;
    m_angle = angle;
    QDialog::accept();
}

} // namespace kx::pre::ui

/*
 * Builds two small modal dialogs from code and moves their values between a public struct and the
 * widgets. The caller fills the struct, calls exec and reads it back; exec loads the widgets each
 * time, so one dialog object can be shown again. The struct changes only when the dialog is
 * accepted, and after Cancel it still holds what the caller put in.
 */
#include "library/ui/grid_option_dlgs.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx {

namespace {

// The box is a child of the dialog, which deletes it. Its signals only end the dialog with
// Accepted or Rejected; storing the values is left to each exec.
QDialogButtonBox *okCancel(QDialog *d)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButtonKana));
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

} // namespace

CGridCBFormat::CGridCBFormat(QWidget *parent) : QDialog(parent)
{
    setObjectName("112");
    setWindowTitle(kx::ui::text(libstr::CopyFormatTitle));
    auto *v = new QVBoxLayout(this);
    m_header = new QCheckBox(kx::ui::text(libstr::WithHeadingRow), this);
    m_header->setObjectName("1010");
    m_quote = new QCheckBox(kx::ui::text(libstr::QuoteValues), this);
    m_quote->setObjectName("1009");
    v->addWidget(m_header);
    v->addWidget(m_quote);
    auto *groupBox = new QGroupBox(kx::ui::text(libstr::SeparatorGroup), this);
    auto *gv = new QVBoxLayout(groupBox);
    m_separator = new QButtonGroup(groupBox);
    const QString labels[] = {kx::ui::text(libstr::SeparatorSpace),
                              kx::ui::text(libstr::SeparatorComma),
                              kx::ui::text(libstr::SeparatorTab)};
    // The loop index serves both as button id and as the value of options.separator: 0 space, 1
    // comma, 2 tab. The order of the labels must therefore not change. Object names run from 1006
    // to 1008.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(labels[i], groupBox);
        r->setObjectName(QString::number(1006 + i));
        m_separator->addButton(r, i);
        gv->addWidget(r);
    }
    v->addWidget(groupBox);
    v->addWidget(okCancel(this));
}

int CGridCBFormat::exec()
{
    m_header->setChecked(options.header);
    m_quote->setChecked(options.quotes);
    // A negative separator selects button 0, the space. A number that has no button leaves the
    // selection as it was.
    if (QAbstractButton *b = m_separator->button(std::max(0, options.separator)))
        b->setChecked(true);
    const int result = QDialog::exec();
    if (result == Accepted) {
        options.header = m_header->isChecked();
        options.quotes = m_quote->isChecked();
        options.separator = m_separator->checkedId();
    }
    return result;
}

CKXPageSetupDlg::CKXPageSetupDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName("121");
    setWindowTitle(kx::ui::text(libstr::PageSetupTitle));
    auto *form = new QFormLayout(this);
    // Makes one labelled number field. The label also supplies the field's prompt, and as its
    // buddy passes the keyboard focus on to it.
    auto field = [&](libstr::Id label, int id) {
        auto *e = new CIntEdit(this);
        e->setObjectName(QString::number(id));
        auto *l = new QLabel(kx::ui::text(label), this);
        e->SetPromptFromLabel(l);
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    // The ids belong to the fields, not to their place in the form, so they do not run in order
    // here.
    m_top = field(libstr::TopMargin, 1034);
    m_side = field(libstr::SideMargins, 1036);
    m_bottom = field(libstr::BottomMargin, 1035);
    m_gap = field(libstr::LineSpacing, 1032);
    form->addRow(okCancel(this));
}

int CKXPageSetupDlg::exec()
{
    // The ranges are set before the values, so that each value meets its final limits.
    for (CIntEdit *e : {m_gap, m_top, m_bottom, m_side})
        e->SetRange(0, 100);
    m_gap->SetInt(layout.lineGap);
    m_top->SetInt(layout.top);
    m_bottom->SetInt(layout.bottom);
    m_side->SetInt(layout.side);
    const int result = QDialog::exec();
    // The braces assign by position: line gap, top, bottom, side, which is not the order of the
    // fields on the form.
    if (result == Accepted)
        layout = {m_gap->GetInt(), m_top->GetInt(), m_bottom->GetInt(), m_side->GetInt()};
    return result;
}

} // namespace kx

/*
 * Asks for one whole number, either a division count or an overall level, which is absolute or,
 * with the box ticked, an amount to add. The fields value and relative carry the data both ways:
 * showEvent loads them into the controls and accept() writes them back. The check box decides the
 * permitted range, so each change of it has to be followed by applyRange().
 */
#include "pre/mesh/ui/dv_num_dlg.h"

#include "library/ui/numeric_edit.h"
#include "library/ui/resource_menus.h"
#include "library/ui/spin_control.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "model/model_data.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/resources/pre_string_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kx::pre::ui {

namespace {} // namespace

CDvNumDlg::CDvNumDlg(QWidget *parent, PreFrame &frame, prestr::Id title)
    : QDialog(parent), m_frame(frame)
{
    // Any title other than the level title gives the count form.
    const bool level = title == prestr::DivisionLevelTitle;
    setObjectName(level ? "levelDialog" : "divisionCountDialog");
    setWindowTitle(kx::ui::text(level ? prestr::DivisionLevelTitle : prestr::DivisionCountTitle));
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_label =
        new QLabel(kx::ui::text(level ? prestr::DivisionLevelLabel : prestr::DivisionCountLabel));
    m_edit = new CSpinEdit(this);
    m_edit->setControlId(2503);
    m_edit->setAccessibleName(
        kx::ui::text(level ? prestr::DivisionLevelName : prestr::DivisionCountName));
    m_edit->SetPromptFromLabel(m_label);
    m_label->setBuddy(m_edit);
    row->addWidget(m_label);
    row->addWidget(m_edit);
    row->addWidget(m_edit->spin());
    column->addLayout(row);
    m_relative = new QCheckBox(kx::ui::text(prestr::AddToCurrentCount));
    m_relative->setObjectName("2509");
    column->addWidget(m_relative);
    connect(m_relative, &QCheckBox::clicked, this, &CDvNumDlg::relativeClicked);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDvNumDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDvNumDlg::reject);
}

int CDvNumDlg::minimum() const
{
    // An amount to add may be negative or zero, an absolute number starts at 1.
    return m_relative->isChecked() ? -model::kMaxDivisions : 1;
}

int CDvNumDlg::maximum() const
{
    return model::kMaxDivisions;
}

void CDvNumDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Comes before the range and the number, as minimum() reads the box. Setting it in code does
    // not emit clicked, so relativeClicked() is not run.
    m_relative->setChecked(relative);
    applyRange();
    // A start value outside the range is moved to its nearest end: 0 opens as 1 in absolute mode
    // but stays 0 in relative mode.
    m_edit->SetInt(std::clamp(value, minimum(), maximum()));
    m_edit->selectAll();
    m_edit->setFocus();
    kx::ui::PlaceWindowAtCursor(this);
}

void CDvNumDlg::applyRange()
{
    m_edit->SetRange(minimum(), maximum());
}

void CDvNumDlg::relativeClicked()
{
    relative = m_relative->isChecked();
    // Read before the range narrows, so the test below sees the number as entered: -3 becomes 1
    // when the box is unticked, 5 stays 5.
    const int current = m_edit->GetInt();
    applyRange();
    if (!relative && current < 1)
        m_edit->SetInt(1);
    m_frame.SetPrompt(relative ? prestr::PromptRelativeDivisions : prestr::PromptDivisionCount);
}

void CDvNumDlg::accept()
{
    relative = m_relative->isChecked();
    // The number is limited once more on leaving, so value ends up in the range of the chosen mode
    // whatever the edit holds. Cancel does not come through here and leaves value as it was.
    value = std::clamp(int(m_edit->GetInt()), minimum(), maximum());
    QDialog::accept();
}

} // namespace kx::pre::ui

/*
 * Builds the undo settings dialog, whose widgets themselves hold the values until mode() and
 * interval() read them. The radio buttons' group ids 0 to 2 serve directly as the mode, and
 * syncEnabled() derives the state of the interval box from it.
 */
#include "pre/core/ui/undo_dlg.h"

#include "library/ui/ui_text.h"
#include "pre/core/window/undo_snapshots.h"
#include "pre/resources/pre_string_ids.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace kx::pre::ui {

UndoDlg::UndoDlg(QWidget *parent, int mode, int interval) : QDialog(parent)
{
    setObjectName("UndoDlg");
    setWindowTitle(kx::ui::text(prestr::UndoSettingsTitle));
    auto *l = new QVBoxLayout(this);
    m_group = new QButtonGroup(this);
    const std::string texts[] = {kx::text(prestr::UndoOn), kx::text(prestr::UndoEveryStep),
                                 kx::text(prestr::UndoOff)};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(texts[i]));
        // The names run 1257 to 1259 in step with the ids 0 to 2.
        r->setObjectName(QString::number(1257 + i));
        m_group->addButton(r, i);
        l->addWidget(r);
    }
    // A mode out of range checks the nearest button: 7 gives the last, -1 the first.
    if (auto *b = m_group->button(std::clamp(mode, 0, 2)))
        b->setChecked(true);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(kx::ui::text(prestr::UndoIntervalBefore)));
    m_interval = new QSpinBox;
    m_interval->setObjectName("1260");
    m_interval->setRange(0, kMaxUndoTime);
    m_interval->setValue(std::clamp(interval, 0, kMaxUndoTime));
    row->addWidget(m_interval);
    row->addWidget(new QLabel(kx::ui::text(prestr::UndoIntervalAfter)));
    l->addLayout(row);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
    // idClicked answers to clicks and not to setChecked, so the initial state needs the direct
    // call that follows.
    connect(m_group, &QButtonGroup::idClicked, this, [this] { syncEnabled(); });
    syncEnabled();
}

void UndoDlg::syncEnabled()
{
    m_interval->setEnabled(mode() < undomode::Off);
}

int UndoDlg::mode() const
{
    // checkedId() is -1 when no button is checked, which is read here as mode 0.
    return std::max(0, m_group->checkedId());
}

int UndoDlg::interval() const
{
    return m_interval->value();
}

} // namespace kx::pre::ui

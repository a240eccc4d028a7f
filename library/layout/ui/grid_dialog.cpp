/*
 * Lets the user edit a GridSettings value through two check boxes and two spin boxes. The
 * constructor copies the given settings into the widgets and keeps no reference to them;
 * settings() builds a new value from the widgets' present state. Nothing is applied here, and
 * settings() answers the same way after Cancel, so the caller has to look at the dialog's result
 * first.
 */
#include "library/layout/ui/grid_dialog.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace kx::layout::ui {

GridDialog::GridDialog(const GridSettings &settings, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kx::ui::text(libstr::GridDialogTitle));
    // The widgets have the dialog as parent, which deletes them with itself.
    auto *grid = new QGridLayout(this);
    m_show = new QCheckBox(kx::ui::text(libstr::ShowGridLines), this);
    m_snap = new QCheckBox(kx::ui::text(libstr::SnapToGrid), this);
    m_width = new QSpinBox(this);
    m_height = new QSpinBox(this);
    // A QSpinBox cuts setValue to its current range, 0 to 99 by default, so the range is set
    // before the values.
    for (QSpinBox *s : {m_width, m_height})
        s->setRange(kMinGridMm, kMaxGridMm);
    m_width->setAccessibleName(kx::ui::text(libstr::GridWidth));
    m_height->setAccessibleName(kx::ui::text(libstr::GridHeight));
    m_show->setChecked(settings.show);
    m_snap->setChecked(settings.snap);
    m_width->setValue(clampGridMm(settings.widthMm));
    m_height->setValue(clampGridMm(settings.heightMm));
    grid->addWidget(m_show, 0, 0, 1, 3);
    grid->addWidget(m_snap, 1, 0, 1, 3);
    grid->addWidget(new QLabel(kx::ui::text(libstr::GridWidth), this), 2, 0);
    grid->addWidget(m_width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 2, 2);
    grid->addWidget(new QLabel(kx::ui::text(libstr::GridHeight), this), 3, 0);
    grid->addWidget(m_height, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 3, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_show, &QCheckBox::toggled, this, [this] { updateEdits(); });
    connect(m_snap, &QCheckBox::toggled, this, [this] { updateEdits(); });
    // toggled fires only on a change and was connected after the boxes were set, so the starting
    // state needs this call.
    updateEdits();
}

void GridDialog::updateEdits()
{
    // Either box is enough, since snapping needs the sizes even while the lines are hidden.
    // Disabled fields keep their values, and settings() still returns them.
    const bool on = m_show->isChecked() || m_snap->isChecked();
    m_width->setEnabled(on);
    m_height->setEnabled(on);
}

GridSettings GridDialog::settings() const
{
    GridSettings s;
    s.show = m_show->isChecked();
    s.snap = m_snap->isChecked();
    s.widthMm = clampGridMm(m_width->value());
    s.heightMm = clampGridMm(m_height->value());
    return s;
}

} // namespace kx::layout::ui

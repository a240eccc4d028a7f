/*
 * Builds a form of four number fields and a picture, and hands back a world rectangle once the
 * typed bounds are in order. The constructor seeds both the stored range and the fields. No
 * pointers to the fields are kept: accept() finds them again by control id, so the ids used there
 * must match those given at construction. The stored range changes only when OK succeeds, so after
 * Cancel GetRange() still gives the range passed in.
 */
#include "pre/frame/ui/view_range_dlg.h"

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "library/ui/wmf_label.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>

namespace kx::pre::ui {

CViewRangeDlg::CViewRangeDlg(QWidget *parent, float xMin, float yMin, float xMax, float yMax)
    : QDialog(parent), m_range{xMin, yMin, xMax, yMax}
{
    setObjectName(QStringLiteral("CViewRangeDlg"));
    setWindowTitle(kx::ui::text(prestr::ViewRangeCaption));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *grid = new QGridLayout;
    struct Field
    {
        int id;
        prestr::Id prompt;
        int rowIndex, column;
        float value;
    };
    // The ids run row by row, so 1221 is the x maximum, while WorldRange takes both minimums
    // first. That is why accept() reads 1220, 1222, 1221, 1223.
    const Field fields[] = {{1220, prestr::PromptXMinimum, 1, 1, xMin},
                            {1221, prestr::PromptXMaximum, 1, 2, xMax},
                            {1222, prestr::PromptYMinimum, 2, 1, yMin},
                            {1223, prestr::PromptYMaximum, 2, 2, yMax}};
    grid->addWidget(new QLabel(kx::ui::text(prestr::MinimumColumn)), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(kx::ui::text(prestr::MaximumColumn)), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("x:")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("y:")), 2, 0);
    for (const Field &f : fields) {
        auto *edit = new kx::CFloatEdit(this);
        edit->setControlId(f.id);
        // The lower bound is minus max() because min() of a float is its smallest positive normal
        // value.
        edit->SetRange(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        edit->SetPrompt(kx::ui::text(f.prompt));
        edit->SetFloat(f.value);
        grid->addWidget(edit, f.rowIndex, f.column);
    }
    row->addLayout(grid, 1);
    // The picture beside the fields: which corner each value names.
    auto *picture = new kx::ui::CWMFlabel(this);
    picture->setObjectName(QStringLiteral("1000"));
    picture->setFixedSize(120, 90);
    picture->LoadMetafile(QStringLiteral("VIEW_RANGE"));
    row->addWidget(picture);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CViewRangeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CViewRangeDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not move the dialog again.
    if (!event->spontaneous())
        kx::ui::PlaceWindowAtCursor(this);
}

kx::CFloatEdit *CViewRangeDlg::field(int id) const
{
    return findChild<kx::CFloatEdit *>(QString::number(id));
}

void CViewRangeDlg::accept()
{
    const WorldRange r{field(1220)->GetFloat(), field(1222)->GetFloat(), field(1221)->GetFloat(),
                       field(1223)->GetFloat()};
    // Equal bounds are refused too: x from 5 to 5 fails. Returning without the base call keeps the
    // dialog open with the typed values.
    if (!r.ordered()) {
        MessageBoxById(prestr::ViewRangeInvalid, prestr::ViewRangeCaption, mb::IconExclamation,
                       true);
        return;
    }
    m_range = r;
    QDialog::accept();
}

} // namespace kx::pre::ui

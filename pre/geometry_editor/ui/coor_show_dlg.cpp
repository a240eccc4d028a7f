/*
 * Builds a notice with two coordinate rows, an explanatory line and an OK button. The texts are
 * set once from the point given, and the two value labels are kept for the accessors.
 */
#include "pre/geometry_editor/ui/coor_show_dlg.h"

#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kx::pre::ui {

CCoorShow::CCoorShow(QWidget *parent, model::FPoint at) : QDialog(parent)
{
    setObjectName("CCoorShow");
    setWindowTitle(kx::ui::text(prestr::NoticeTitle));
    auto *l = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Three decimals with a point, whatever the user's numeric locale.
    m_x = new QLabel(QString::number(double(at.x), 'f', 3));
    m_x->setObjectName("1015");
    // Rounded in the same way as x: 12.5 shows as 12.500, 0.0004 as 0.000.
    m_y = new QLabel(QString::number(double(at.y), 'f', 3));
    m_y->setObjectName("1014");
    grid->addWidget(new QLabel(kx::ui::text(prestr::CurrentXLabel)), 0, 0);
    grid->addWidget(m_x, 0, 1);
    grid->addWidget(new QLabel(kx::ui::text(prestr::CurrentYLabel)), 1, 0);
    grid->addWidget(m_y, 1, 1);
    // The grid was made without a parent; adding it here hands it to the dialog's layout, and its
    // labels become children of the dialog, which deletes them.
    l->addLayout(grid);
    l->addWidget(new QLabel(kx::ui::text(prestr::PointOnTwoArcsNote)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCoorShow::accept);
    l->addWidget(buttons);
    kx::ui::openAtCursor(this);
}

} // namespace kx::pre::ui

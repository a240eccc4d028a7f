/*
 * Offers two radio buttons and translates between the caller's flag and the chosen index: a set
 * flag opens on index 0, a clear one on index 1.
 */
#include "post/views/ui/henkei_scale_opt_dlg.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::post::ui {

CHenkeiScaleOptDlg::CHenkeiScaleOptDlg(QWidget *parent, bool relative)
    : QDialog(parent), m_index(relative ? 0 : 1)
{
    setObjectName("CHenkeiScaleOptDlg");
    setWindowTitle(kx::ui::text(poststr::DeformationSettingsTitle));
    auto *column = new QVBoxLayout(this);
    const QString texts[2] = {kx::ui::text(poststr::DeformationPerCentimetre),
                              kx::ui::text(poststr::DeformationRelative)};
    for (int i = 0; i < 2; ++i) {
        // Radio buttons with the same parent exclude each other in Qt, so no button group is
        // needed.
        auto *r = new QRadioButton(texts[i], this);
        r->setObjectName(QString::number(2610 + i));
        m_radios[std::size_t(i)] = r;
        column->addWidget(r);
    }
    m_radios[std::size_t(m_index)]->setChecked(true);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButtonKana));
    column->addWidget(box);
    // The index is exchanged only on OK: a cancelled dialog answers what it was given.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // One button is always checked, so testing the second settles both cases. The index is
        // stored before accept(), since the caller may read it as soon as the dialog ends.
        m_index = m_radios[1]->isChecked() ? 1 : 0;
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace kx::post::ui

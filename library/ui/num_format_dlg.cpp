/*
 * Builds a tabbed dialog from the bits of settings.pageMask and writes the answers back into
 * settings. Radio answers are stored at the click, while the two digit fields are read only on OK,
 * through readBack(). exec() copies settings first and puts the copy back for a result other than
 * Accepted, so the early radio writes vanish on Cancel. The mask has to be set before exec() or
 * buildPages(), because the pages are made from it there.
 */
#include "library/ui/num_format_dlg.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx {

namespace {

// A button's group id is its index in `labels`, and that id is the value stored in the settings.
// Object names count up from `firstId`: three labels from 1013 give 1013, 1014 and 1015. The group
// is a child of the page and is deleted with it.
QWidget *radioPage(const QStringList &labels, int firstId, int checked, QButtonGroup *&group)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    group = new QButtonGroup(page);
    for (int i = 0; i < labels.size(); ++i) {
        auto *r = new QRadioButton(labels[i], page);
        r->setObjectName(QString::number(firstId + i));
        group->addButton(r, i);
        layout->addWidget(r);
    }
    // A stored value with no matching label finds no button, and the page opens with none checked.
    if (QAbstractButton *b = group->button(checked))
        b->setChecked(true);
    layout->addStretch();
    return page;
}

} // namespace

CNumFormatDlg::CNumFormatDlg(const QString &caption, QWidget *parent)
    : QDialog(parent), m_tabs(new QTabWidget(this))
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButtonKana));
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        // Runs before accept(), so the settings are complete when exec() sees Accepted.
        readBack();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

void CNumFormatDlg::buildPages()
{
    // Deleting a page also takes it out of the tab widget, so the count falls each round and the
    // loop ends.
    while (m_tabs->count())
        delete m_tabs->widget(0);
    // The old fields died with their page. Null also tells readBack() that there is no digits page
    // to read.
    m_width = m_precision = nullptr;
    if (settings.pageMask & fmtpage::WidthPrecision) {
        auto *page = new QWidget;
        page->setObjectName("115");
        auto *form = new QFormLayout(page);
        m_width = new CIntEdit(page);
        m_width->setObjectName("1011");
        // The range comes before the value, since SetInt() checks against the range in force and
        // beeps at a value it refuses.
        m_width->SetRange(0, MaxFormatDigits);
        m_width->SetInt(settings.width);
        auto *wl = new QLabel(kx::ui::text(libstr::TotalDigits), page);
        m_width->SetPromptFromLabel(wl);
        wl->setBuddy(m_width);
        form->addRow(wl, m_width);
        m_precision = new CIntEdit(page);
        m_precision->setObjectName("1012");
        m_precision->SetRange(0, MaxFormatDigits);
        m_precision->SetInt(settings.precision);
        auto *pl = new QLabel(kx::ui::text(libstr::DecimalDigits), page);
        m_precision->SetPromptFromLabel(pl);
        pl->setBuddy(m_precision);
        form->addRow(pl, m_precision);
        // Without the real form the precision field is only hidden, not left out, so readBack()
        // still reads it.
        const bool real = settings.pageMask & fmtpage::RealForm;
        m_precision->setVisible(real);
        pl->setVisible(real);
        m_tabs->addTab(page, kx::ui::text(libstr::DigitsGroup));
    }
    QButtonGroup *g = nullptr;
    if (settings.pageMask & fmtpage::RealForm) {
        QWidget *p =
            radioPage({kx::ui::text(libstr::FixedNotation), kx::ui::text(libstr::ExponentNotation),
                       kx::ui::text(libstr::AutomaticNotation)},
                      1013, settings.realKind, g);
        p->setObjectName("116");
        connect(g, &QButtonGroup::idClicked, this, [this](int id) { settings.realKind = id; });
        m_tabs->addTab(p, kx::ui::text(libstr::NotationGroup));
    }
    if (settings.pageMask & fmtpage::Alignment) {
        QWidget *p = radioPage({kx::ui::text(libstr::AlignRight), kx::ui::text(libstr::AlignLeft)},
                               1016, settings.alignment, g);
        p->setObjectName("117");
        connect(g, &QButtonGroup::idClicked, this, [this](int id) { settings.alignment = id; });
        m_tabs->addTab(p, kx::ui::text(libstr::AlignmentGroup));
    }
    if (settings.pageMask & fmtpage::Sign) {
        QWidget *p =
            radioPage({kx::ui::text(libstr::SpaceBeforePositive),
                       kx::ui::text(libstr::PlusBeforePositive), kx::ui::text(libstr::NoSign)},
                      1019, settings.signOption, g);
        p->setObjectName("118");
        connect(g, &QButtonGroup::idClicked, this, [this](int id) { settings.signOption = id; });
        m_tabs->addTab(p, kx::ui::text(libstr::SignGroup));
    }
}

int CNumFormatDlg::exec()
{
    // Cancel leaves the settings as they were: answers are kept aside until OK.
    const NumFormatSettings before = settings;
    // The pages are made anew on each call, so the fields start from the present settings even
    // after an earlier Cancel.
    buildPages();
    const int result = QDialog::exec();
    if (result != Accepted)
        settings = before;
    return result;
}

void CNumFormatDlg::readBack()
{
    if (m_width)
        settings.width = m_width->GetInt();
    if (m_precision)
        settings.precision = m_precision->GetInt();
}

} // namespace kx

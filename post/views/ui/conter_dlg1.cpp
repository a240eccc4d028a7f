/*
 * Edits the value range and level count of one component at a time, on a draft of the window's
 * settings. The radios choose the component, and showRange() fills the two range fields from the
 * draft and the model's data range. The typed texts reach the draft only in accept(), which checks
 * them and closes the dialog either way: accepted when they pass, rejected with a message when
 * they do not. The number format of the range fields can be changed separately and does not touch
 * the values.
 */
#include "post/views/ui/conter_dlg1.h"

#include "library/controls/numeric_field.h"
#include "library/host/host.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/result_tables.h"
#include "post/views/ui/float_edit_format.h"
#include "post/views/window_rules.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cfloat>
#include <cstdlib>
#include <utility>

namespace kx::post::ui {

namespace {

// The range's format until the user chooses one: "%4.6f".
constexpr EditFormatParts kRangeFormat{4, 6, 0};

} // namespace

// The component is clamped before use because it indexes the radios and the per-component counts
// below.
CConterDlg1::CConterDlg1(QWidget *parent, const ComponentSettings &settings, const PostModel &model,
                         LevelKind kind)
    : QDialog(parent), m_settings(settings), m_model(model), m_kind(kind),
      m_component(std::clamp(settings.current, 0, kLevelComponents - 1))
{
    setObjectName("CConterDlg1");
    setWindowTitle(kx::ui::text(poststr::ComponentSettingsTitle));
    const poststr::Id first = firstComponentText(model);
    auto *grid = new QGridLayout(this);
    for (int k = 0; k < kLevelComponents; ++k) {
        auto *r = new QRadioButton(kx::ui::text(kx::textAt(first, k)));
        r->setObjectName(QString::number(1803 + k));
        m_radios[std::size_t(k)] = r;
        grid->addWidget(r, k, 0);
        // clicked, unlike toggled, is not sent by setChecked(), so chooseComponent() can check the
        // radio itself without being called again.
        connect(r, &QRadioButton::clicked, this, [this, k] { chooseComponent(k); });
    }
    // Real fields of this dialog: each keeps its number format under its id.
    const float big = FLT_MAX;
    m_min = new kx::CFloatEdit(this);
    // The id has to be set before the loop at the end asks for formatValueName(), as the field's
    // format is kept under that id.
    m_min->setControlId(1800);
    m_min->SetRange(-big, big);
    m_max = new kx::CFloatEdit(this);
    m_max->setControlId(1801);
    m_max->SetRange(-big, big);
    m_count = new QLineEdit;
    m_count->setObjectName("1802");
    m_fix = new QCheckBox(kx::ui::text(poststr::FixRange));
    m_fix->setObjectName("2002");
    // The box is the inverse of the setting: checked means the range is fixed, so automaticRange
    // is false.
    m_fix->setChecked(!settings.automaticRange);
    // Each label's mnemonic moves to its field (a label without a buddy would show the '&').
    const std::pair<QString, QLineEdit *> fields[] = {
        {kx::ui::text(poststr::MinimumValue), m_min},
        {kx::ui::text(poststr::MaximumValue), m_max},
        {kx::ui::text(poststr::DivisionCount), m_count}};
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(fields[row].first);
        label->setBuddy(fields[row].second);
        grid->addWidget(label, row, 1);
        grid->addWidget(fields[row].second, row, 2);
    }
    grid->addWidget(m_fix, 3, 1, 1, 2);
    m_format = new QPushButton(kx::ui::text(poststr::FormatButtonText), this);
    m_format->setObjectName("formatButton");
    grid->addWidget(m_format, 4, 1, 1, 2, Qt::AlignLeft);
    connect(m_format, &QPushButton::clicked, this, &CConterDlg1::chooseFormat);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The radios fill rows 0 to kLevelComponents - 1, so this is the first free row below them.
    grid->addWidget(box, kLevelComponents, 0, 1, 3);
    // Goes to this class's accept(), which checks the entry; connecting QDialog::accept would
    // bypass no check only because the function is virtual.
    connect(box, &QDialogButtonBox::accepted, this, &CConterDlg1::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Written to the draft at once, so the next displayedRange() call gets the new state. The
    // toggle itself does not refill the fields.
    connect(m_fix, &QCheckBox::toggled, this, [this](bool on) { m_settings.automaticRange = !on; });
    m_radios[std::size_t(m_component)]->setChecked(true);
    m_radios[std::size_t(m_component)]->setFocus();
    m_count->setText(QString::number(m_settings.count[std::size_t(m_component)]));
    const auto [lo, hi] = displayedRange(m_settings, m_component, m_model.range);
    // Each field in the format kept for it, "%4.6f" the first time.
    for (auto [edit, value] : {std::pair{m_min, lo}, std::pair{m_max, hi}}) {
        // kRangeFormat is the fallback handed over for a field that has no stored format yet.
        const EditFormatParts f =
            storedEditFormat(controlsProfile(), edit->formatValueName(), kRangeFormat);
        SetFormatAndValue(*edit, value, f.width, f.precision, f.kind);
    }
    // 32 pixels right of and below its window's corner, as the option dialogs open.
    if (parent)
        move(parent->mapToGlobal(QPoint(32, 32)));
}

// Refills both fields from the draft and the data range, so a number typed but not yet accepted is
// replaced.
void CConterDlg1::showRange()
{
    const auto [lo, hi] = displayedRange(m_settings, m_component, m_model.range);
    m_min->SetFloat(lo);
    m_max->SetFloat(hi);
}

void CConterDlg1::chooseFormat()
{
    kx::CNumFormatDlg dlg(kx::ui::text(libstr::FieldFormatCaption), this);
    // The dialog starts from the minimum field's format, and its result goes to both fields below,
    // so that the two ends of the range read alike.
    dlg.SetFormat(m_min->format());
    // The setter takes width, precision and the real form only.
    dlg.settings.pageMask &= fmtpage::WidthPrecision | fmtpage::RealForm;
    if (dlg.exec() != QDialog::Accepted)
        return;
    const NumFormatSettings &f = dlg.settings;
    for (kx::CFloatEdit *edit : {m_min, m_max})
        SetFormat(*edit, f.width, f.precision, f.realKind);
    // The values again from the range, not from the texts the old format rounded.
    showRange();
}

// Switches the fields to another component without applying what was typed for the previous one;
// accept() deals with the component chosen last. The radio is checked here as well for calls that
// do not come from a click.
void CConterDlg1::chooseComponent(int k)
{
    m_component = std::clamp(k, 0, kLevelComponents - 1);
    m_radios[std::size_t(m_component)]->setChecked(true);
    m_count->setText(QString::number(m_settings.count[std::size_t(m_component)]));
    showRange();
}

// Overrides the dialog's OK, so the entry is checked before the dialog can end as accepted.
void CConterDlg1::accept()
{
    // Numbers in the C locale whatever the user's; at most 32 characters as the field allows.
    const auto field = [](const QLineEdit *e) { return e->text().left(32).toStdString(); };
    const LevelCheck check = applyLevelTexts(m_settings, m_component, field(m_min), field(m_max),
                                             field(m_count), m_fix->isChecked(), m_kind);
    if (check != LevelCheck::Ok) {
        // Kept in a member so that the message can still be read after the dialog has closed; a
        // passed check clears it.
        m_refusal = levelCheckMessage(check);
        host().messageBox(m_refusal, poststr::AppTitle, mb::Ok | mb::IconExclamation);
        // A refused entry ends the dialog as a cancel does, so CComponentWnd::editLevels() leaves
        // the window's settings alone and the draft is dropped.
        reject();
        return;
    }
    m_refusal.clear();
    QDialog::accept();
}

} // namespace kx::post::ui

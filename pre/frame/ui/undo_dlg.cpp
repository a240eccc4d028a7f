/*
 * Lets the user choose an undo mode and an interval. The mode is read live from the checked radio
 * button, while the interval is stored only once accept() has checked the typed text, so after
 * Cancel the stored value is still the clamped starting one. typedNumber() keeps text that is no
 * number apart from a number that is too large, which lets accept() choose the fitting message.
 */
#include "pre/frame/ui/undo_dlg.h"

#include "library/host/host.h"
#include "library/ui/ui_text.h"
#include "pre/frame/undo_snapshots.h"
#include "pre/resources/pre_string_ids.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace kx::pre::ui {

namespace {

// The edit's text as a signed number (blanks around it and a sign allowed); none when it holds
// anything else. A number too large for the range reads as the largest one.
std::optional<long long> typedNumber(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    const bool negative = !s.empty() && s[0] == '-';
    // std::from_chars takes no plus sign, so a leading sign is skipped here and a minus applied at
    // the end: "+12" gives 12, "-3" gives -3.
    const std::size_t from = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // Empty text or a lone sign has no digits.
    if (from == s.size())
        return std::nullopt;
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data() + from, s.data() + s.size(), v);
    // Parsing stops at the first character that does not fit, so "12a" ends early and is refused.
    // On overflow the end still lies after the last digit, so a long number passes this test.
    if (end != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    // On overflow v is left at 0, which would pass as a valid interval; the largest value makes
    // accept() report the range instead.
    if (ec == std::errc::result_out_of_range)
        v = std::numeric_limits<long long>::max();
    return negative ? -v : v;
}

} // namespace

UndoDlg::UndoDlg(QWidget *parent, int mode, int interval)
    : QDialog(parent), m_value(std::clamp(interval, 0, kMaxUndoTime))
{
    setObjectName("UndoDlg");
    setWindowTitle(kx::ui::text(prestr::UndoSettingsTitle));
    auto *l = new QVBoxLayout(this);
    m_group = new QButtonGroup(this);
    const QString texts[] = {kx::ui::text(prestr::UndoOn), kx::ui::text(prestr::UndoEveryStep),
                             kx::ui::text(prestr::UndoOff)};
    // A text's index is its button's id and thus the mode returned, so reordering the texts would
    // change what a choice means.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(texts[i]);
        r->setObjectName(QString::number(1257 + i));
        m_group->addButton(r, i);
        l->addWidget(r);
    }
    // A mode outside 0 to 2 selects the nearest button: 7 checks the last one.
    if (auto *b = m_group->button(std::clamp(mode, 0, 2)))
        b->setChecked(true);
    auto *row = new QHBoxLayout;
    auto *before = new QLabel(kx::ui::text(prestr::UndoIntervalBefore));
    row->addWidget(before);
    m_interval = new QLineEdit(QString::number(m_value));
    m_interval->setObjectName("1260");
    m_interval->setAccessibleName(before->text());
    row->addWidget(m_interval);
    row->addWidget(new QLabel(kx::ui::text(prestr::UndoIntervalAfter)));
    l->addLayout(row);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &UndoDlg::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
    // idClicked comes only from user clicks, not from setChecked() above, hence the direct call
    // that follows.
    connect(m_group, &QButtonGroup::idClicked, this, [this] { syncEnabled(); });
    syncEnabled();
}

void UndoDlg::syncEnabled()
{
    m_interval->setEnabled(mode() < undomode::Off);
}

int UndoDlg::mode() const
{
    // checkedId() is -1 when no button is checked; that reads as mode 0.
    return std::max(0, m_group->checkedId());
}

void UndoDlg::accept()
{
    const std::optional<long long> typed = typedNumber(m_interval->text());
    // The empty case is tested first, so the value is read only when there is one. Both 0 and
    // kMaxUndoTime are accepted.
    if (!typed || *typed < 0 || *typed > kMaxUndoTime) {
        const QString message =
            typed ? kx::ui::withArgs(kx::ui::text(prestr::IntegerOutOfRange),
                                     {QStringLiteral("0"), QString::number(kMaxUndoTime)})
                  : kx::ui::text(prestr::NotUnsignedNumber);
        host().messageBox(message.toStdString(), prestr::AppTitle, mb::Ok | mb::IconExclamation);
        // The dialog stays open with the text selected, so that typing replaces it.
        m_interval->setFocus();
        m_interval->selectAll();
        return;
    }
    // The range check above makes the narrowing to int lossless.
    m_value = int(*typed);
    QDialog::accept();
}

} // namespace kx::pre::ui

/*
 * Number fields in layers: the base tests the text at every change and restores the last accepted
 * one, the float field adds a number format, a menu and the keypad, the integer field swaps in
 * whole-number handling, and the spin field steps that. No value is stored beside the text;
 * GetFloat() and GetInt() parse it at each call. Float formats are loaded on first use under a
 * name made from section, window title and control id, so these must be in place before a value is
 * first formatted.
 */
#include "library/ui/numeric_edit.h"

#include "library/controls/keypad.h"
#include "library/controls/number_filters.h"
#include "library/host/host.h"
#include "library/strings/library_strings.h"
#include "library/text/string_helpers.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/spin_control.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <cfloat>
#include <climits>

namespace kx {

namespace {

// Set while a filter check runs: the restored text raises a change of its own, which no
// field tests.
bool g_checking = false;

std::string utf8(const QString &s)
{
    return s.toUtf8().toStdString();
}

} // namespace

CFilterEdit::CFilterEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CFilterEdit::checkChange);
}

void CFilterEdit::checkChange(const QString &text)
{
    // Without a filter m_lastAccepted is not updated either, so text set before the filter is not
    // what a refusal restores.
    if (!m_filter || g_checking)
        return;
    // The flag is shared by all fields, and a return added before its reset below would leave
    // every one of them untested from then on.
    g_checking = true;
    // A Japanese input method gives full-width digits; they are taken as ASCII.
    const QString normal = QString::fromStdString(normalizeNumberInput(utf8(text)));
    if (m_filter(utf8(normal))) {
        if (normal != text) {
            const int pos = cursorPosition();
            setText(normal);
            setCursorPosition(pos);
        }
        m_lastAccepted = normal;
    } else {
        // Typing x after 12 in an integer field ends here: 12x is refused and 12 returns with the
        // caret at its end.
        host().beep(0);
        setText(m_lastAccepted);
        setCursorPosition(m_lastAccepted.size());
    }
    g_checking = false;
}

CFloatEdit::CFloatEdit(QWidget *parent) : CFilterEdit(parent), m_min(-FLT_MAX), m_max(FLT_MAX)
{
    SetFilter(IsRealText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Rewrites the present text within the new bounds: a field showing 12 goes to 10 under a range of
// 0 to 10. `min` must not exceed `max`, as std::clamp requires.
void CFloatEdit::SetRange(float min, float max)
{
    m_min = min;
    m_max = max;
    const float v = std::clamp(static_cast<float>(leadingReal(utf8(text()))), min, max);
    SetFloat(v);
}

void CFloatEdit::SetFloat(float value)
{
    // Negating the whole test also refuses NaN, for which both comparisons are false. The default
    // range of -FLT_MAX to FLT_MAX keeps infinities out as well.
    if (!(value >= m_min && value <= m_max)) {
        host().beep(0);
        return;
    }
    if (!m_format.isLoaded())
        m_format.setFormat(loadFieldFormat(controlsProfile(), formatValueName()));
    setText(QString::fromStdString(m_format.text(value)));
}

float CFloatEdit::GetFloat() const
{
    return static_cast<float>(leadingReal(utf8(text())));
}

QString CFloatEdit::prompt() const
{
    // The label is asked through its "text" property at each call, so a later change of its text
    // is followed. With no label, or one without that property, m_prompt serves.
    if (m_label) {
        const QVariant t = m_label->property("text");
        if (t.isValid())
            return QString::fromStdString(StripAccelerators(utf8(t.toString())));
    }
    return m_prompt;
}

std::string CFloatEdit::format()
{
    if (!m_format.isLoaded())
        m_format.setFormat(loadFieldFormat(controlsProfile(), formatValueName()));
    return m_format.format();
}

std::string CFloatEdit::formatValueName() const
{
    const QWidget *w = window();
    return fieldFormatValueName(m_section, w ? utf8(w->windowTitle()) : std::string(), controlId());
}

void CFloatEdit::numberFormatCommand()
{
    CNumFormatDlg dlg(kx::ui::text(libstr::FieldFormatCaption), this);
    dlg.SetFormat(format());
    dlg.settings.pageMask &= ~fmtpage::Alignment;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Read under the old format and written under the new one. As the text is the value, a format
    // with two decimals turns 1.234 into 1.23 for GetFloat() too.
    const float v = GetFloat();
    m_format.setFormat(dlg.GetFormat());
    SetFloat(v);
    saveFieldFormat(controlsProfile(), formatValueName(), m_format.format());
}

void CFloatEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const bool hasSel = hasSelectedText();
    auto add = [&](libstr::Id label, bool enabled, auto &&run) {
        QAction *a = menu.addAction(kx::ui::text(label));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, run);
    };
    add(libstr::NumberFormatMenu, true, [this] { numberFormatCommand(); });
    menu.addSeparator();
    add(libstr::UndoMenu, isUndoAvailable(), [this] { undo(); });
    menu.addSeparator();
    add(libstr::CutMenu, hasSel && !isReadOnly(), [this] { cut(); });
    add(libstr::CopyMenu, hasSel, [this] { copy(); });
    add(libstr::PasteMenu, !isReadOnly() && !QApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add(libstr::DeleteMenu, hasSel && !isReadOnly(), [this] { del(); });
    menu.addSeparator();
    add(libstr::SelectAllMenu, !text().isEmpty(), [this] { selectAll(); });
    // Blocks until the menu closes, so the menu can live on the stack, and the enabled states
    // worked out above are not refreshed meanwhile.
    menu.exec(event->globalPos());
}

bool CFloatEdit::runKeypad(int kind, QString &text)
{
    CNumInpDlg dlg(prompt(), kind, nullptr);
    dlg.SetText(text);
    // `text` is the start text going in and is overwritten only on OK.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.GetText();
    return true;
}

void CFloatEdit::mouseDoubleClickEvent(QMouseEvent *)
{
    if (isReadOnly())
        return;
    QString t = text();
    if (runKeypad(keypad::Real, t)) {
        setText(t);
        setCursorPosition(t.size());
    }
}

CIntEdit::CIntEdit(QWidget *parent) : CFloatEdit(parent), m_imin(INT32_MIN), m_imax(INT32_MAX)
{
    // Replaces the real-number filter that the base constructor has just set.
    SetFilter(IsIntegerText);
}

void CIntEdit::SetRange(int32_t min, int32_t max)
{
    // The bounds are stored first because SetIntText() checks against them.
    m_imin = min;
    m_imax = max;
    SetIntText(QString::number(clampedIntValue(utf8(text()), min, max)));
}

void CIntEdit::SetInt(int32_t value)
{
    SetIntText(QString::number(value));
}

int32_t CIntEdit::GetInt() const
{
    return clampedIntValue(utf8(text()), m_imin, m_imax);
}

bool CIntEdit::SetIntText(const QString &t)
{
    const auto v = intFieldValue(normalizeNumberInput(utf8(t)), m_imin, m_imax);
    // A refused text leaves the field as it was; SetInt() comes through here too, so it beeps at
    // such a value.
    if (!v) {
        host().beep(0);
        return false;
    }
    setText(QString::number(*v));
    setCursorPosition(text().size());
    return true;
}

void CIntEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Integer fields have no number format: the standard edit menu.
    QLineEdit::contextMenuEvent(event);
}

void CIntEdit::mouseDoubleClickEvent(QMouseEvent *)
{
    if (isReadOnly())
        return;
    QString t = text();
    // A range without negatives asks for a keypad without sign keys: 0 to 10 passes Integer with
    // NoSign, -5 to 10 only Integer.
    if (runKeypad(m_imin < 0 ? keypad::Integer : keypad::Integer | keypad::NoSign, t))
        SetIntText(t);
}

void CIntEdit::focusOutEvent(QFocusEvent *event)
{
    // Rewrites whatever was left half typed as the number GetInt() makes of it. It comes before
    // the base call, which emits editingFinished, so listeners find the finished text.
    SetInt(GetInt());
    CFloatEdit::focusOutEvent(event);
}

// The spin control is a child of the field's parent, not of the field, so the parent deletes it.
CSpinEdit::CSpinEdit(QWidget *parent) : CIntEdit(parent), m_spin(new CSpin(spin::Vertical, parent))
{
    // Queued, so Step() runs from the event loop after the spin control has finished handling its
    // own event.
    connect(m_spin, &CSpin::stepped, this, &CSpinEdit::Step, Qt::QueuedConnection);
}

void CSpinEdit::Step(int code)
{
    // 64 bits leave room for one step beyond either end, where INT32_MAX + 1 would overflow. The
    // field's own range is judged later by SetIntText(), which beeps and keeps the text.
    int64_t v = clampedIntValue(utf8(text()), INT32_MIN, INT32_MAX);
    v += code == spin::UpCode ? 1 : -1;
    if (v >= INT32_MIN && v <= INT32_MAX)
        SetIntText(QString::number(v));
    else
        host().beep(0);
    // Sent after a refused step as well, so a listener cannot take it as proof of a new value.
    emit stepDone();
}

} // namespace kx

/*
 * Sends typed keys and button clicks alike through character(), where keypadCharacter edits a copy
 * of the text or refuses the character. m_text is the answer handed to the caller; m_lastGood is
 * the text to fall back on when a change does not fit the kind. Paste and undo change the field
 * directly, so checkChange() tests them through textChanged and syncText() then copies the outcome
 * into m_text.
 */
#include "library/ui/num_input_dlg.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "platform/text/number_text.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kx {

namespace {

struct KeyButton
{
    const char *label;
    int id; // the character code it types
    int row, column;
};

const KeyButton Buttons[] = {
    {"7", '7', 0, 0},
    {"8", '8', 0, 1},
    {"9", '9', 0, 2},
    {"BS", keypad::DeleteLast, 0, 3},
    {"4", '4', 1, 0},
    {"5", '5', 1, 1},
    {"6", '6', 1, 2},
    {"C", keypad::Clear, 1, 3},
    {"1", '1', 2, 0},
    {"2", '2', 2, 1},
    {"3", '3', 2, 2},
    {"-", '-', 2, 3},
    {"0", '0', 3, 0},
    {".", '.', 3, 1},
    {"+/-", keypad::SignButton, 3, 2},
    {"e", 'e', 3, 3},
};

} // namespace

CNinDlgEdit::CNinDlgEdit(CNumInpDlg *dialog) : QLineEdit(dialog), m_dialog(dialog)
{
    setObjectName("10");
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CNinDlgEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        // textChanged has already run checkChange() inside paste(), so this picks up either the
        // accepted text or the restored one.
        m_dialog->syncText();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        if (isUndoAvailable())
            undo();
        m_dialog->syncText();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        m_dialog->character(keypad::DeleteLast);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
        // QLineEdit leaves Enter and Escape unconsumed, so they travel on to the dialog, which
        // accepts or rejects.
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString t = event->text();
    // Codes below 32 are control characters and are left to QLineEdit. A full-width ５ lies 5 above
    // ０ and becomes '0' + 5, the character '5'.
    if (t.size() == 1 && t[0].unicode() >= 32) {
        const char16_t c = t[0].unicode();
        // Full-width digits from an input method count as their ASCII digits.
        if (c >= u'０' && c <= u'９')
            m_dialog->character('0' + (c - u'０'));
        else
            m_dialog->character(c);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CNinDlgEdit::focusInEvent(QFocusEvent *event)
{
    // The base class may select the whole text on Tab focus, so the deselect has to follow it.
    QLineEdit::focusInEvent(event);
    deselect();
    setCursorPosition(text().size());
}

CNumInpDlg::CNumInpDlg(const QString &prompt, int kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_field(new CNinDlgEdit(this))
{
    setObjectName("NumInputDlg");
    setWindowTitle(prompt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    auto *grid = new QGridLayout;
    for (const KeyButton &b : Buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.label), this);
        button->setObjectName(QString::number(b.id));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press a keypad button instead of OK.
        button->setAutoDefault(false);
        // Without focus of its own a button leaves the field's caret and selection alone, and
        // character() reads both.
        button->setFocusPolicy(Qt::NoFocus);
        // The kind's bits add up: Integer with NoSign hides '.', 'e', '-' and '+/-', while either
        // alone hides two of them. Hidden buttons still take their grid cell's place in the table
        // above.
        const bool hidden =
            ((kind & keypad::Integer) && (b.id == '.' || b.id == 'e')) ||
            ((kind & keypad::NoSign) && (b.id == keypad::SignButton || b.id == '-'));
        button->setVisible(!hidden);
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            character(id == keypad::SignButton ? keypad::SignChange : id);
            m_field->setFocus();
        });
        grid->addWidget(button, b.row, b.column);
    }
    layout->addLayout(grid);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButtonKana));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    connect(m_field, &QLineEdit::textChanged, this, &CNumInpDlg::checkChange);
}

void CNumInpDlg::SetText(const QString &text)
{
    m_text = text;
    // Stored before setText(), which runs checkChange() at once. A start text that does not fit
    // the kind therefore beeps but stays, as it is itself the text to fall back on.
    m_lastGood = text;
    m_field->setText(text);
    m_field->setCursorPosition(text.size());
}

double CNumInpDlg::GetValue() const
{
    // The longest number at the start, as the C library reads one ("2e" is 2); 0 without any.
    double value = 0;
    return platform::parseDouble(m_text.toStdString(), value) > 0 ? value : 0.0;
}

void CNumInpDlg::character(int ch)
{
    // Without a selection both ends are the caret: "12" with the caret at the end gives 2 and 2,
    // with both digits selected 0 and 2. A refusal changes only this copy, so the field keeps its
    // text.
    KeypadText t{m_field->text().toStdString(), 0, 0};
    const int start =
        m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
    const int end = m_field->hasSelectedText() ? m_field->selectionEnd() : start;
    t.selStart = static_cast<std::size_t>(start);
    t.selEnd = static_cast<std::size_t>(end);
    if (!keypadCharacter(t, ch, m_kind)) {
        host().beep(0);
        return;
    }
    m_lastGood = QString::fromStdString(t.text);
    m_field->setText(m_lastGood);
    syncText();
}

void CNumInpDlg::syncText()
{
    m_text = m_field->text();
    m_field->deselect();
    m_field->setCursorPosition(m_text.size());
}

void CNumInpDlg::checkChange()
{
    // Pasted text is checked against the keypad's own kind.
    if (keypadTextFits(m_field->text().toStdString(), m_kind)) {
        m_lastGood = m_field->text();
        return;
    }
    host().beep(0);
    // Keeps the restored text from coming back into this slot through textChanged.
    const QSignalBlocker block(m_field);
    m_field->setText(m_lastGood);
}

void CNumInpDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    // Position and first character belong to the first showing only; a dialog hidden and shown
    // again keeps its place and types nothing.
    m_placed = true;
    ui::PlaceWindowAtCursor(this);
    m_field->setFocus();
    // Goes through character(), so a first character the kind forbids beeps like a typed one. The
    // cast keeps codes above 127 positive where char is signed.
    if (m_firstChar)
        character(static_cast<unsigned char>(m_firstChar));
}

} // namespace kx

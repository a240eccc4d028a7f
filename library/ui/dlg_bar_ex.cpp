/*
 * Turns a list of control descriptions into tool bar widgets and links the push buttons to the
 * frame's status bar and key target. Create tags each widget with its id as a property, and both
 * control and HelpHitTest find widgets again through that tag. Clicks leave the bar as
 * commandTriggered with the id, while key presses on a button pass through eventFilter first. A
 * bar without a frame still emits its commands but shows no messages and forwards no keys.
 */
#include "library/ui/dlg_bar_ex.h"

#include "library/ui/bmp_button.h"
#include "library/ui/kx_mdi_frame.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

namespace kx::ui {

namespace {

// Only widgets made from the template carry this property, which tells them from the helper
// widgets Qt puts inside a tool bar or combo box.
constexpr const char *kIdProperty = "kxControlId";

// The scrolling keys that a focused bar button would otherwise swallow.
bool isScrollKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

CDlgBarEx::CDlgBarEx(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::TopToolBarArea);
}

bool CDlgBarEx::Create(CKXMDIFrame *frame, const std::vector<BarControl> &controls, int barId)
{
    m_frame = frame;
    m_id = barId;
    setObjectName(QString("dlgBar%1").arg(barId));
    m_buttons.clear();
    for (const BarControl &c : controls) {
        QWidget *w = nullptr;
        switch (c.kind) {
        case BarControl::Separator:
            addSeparator();
            continue;
        case BarControl::Label:
            w = new QLabel(c.caption, this);
            break;
        case BarControl::ComboBox:
            w = new QComboBox(this);
            break;
        case BarControl::PushButton: {
            auto *b = new CBmpButton(this);
            // With "@PRINT" the button tries the bitmap PRINT, and if that cannot be loaded it
            // shows the text PRINT without the sign. Any other caption is used as it is.
            if (!(c.caption.startsWith('@') && b->LoadBitmap(c.caption.mid(1))))
                b->setText(c.caption.startsWith('@') ? c.caption.mid(1) : c.caption);
            // The string of the id: the prompt, then the tool tip after a line break.
            const QString text = numberedText(c.id);
            // From "Print the page\nPrint" the tip is "Print"; a string without a line break gives
            // an empty tip.
            b->setToolTip(text.section('\n', 1, 1));
            // Buttons that take the focus also receive the keys, which is why the event filter is
            // needed on each.
            b->setFocusPolicy(Qt::StrongFocus);
            b->installEventFilter(this);
            const int id = c.id;
            connect(b, &QAbstractButton::pressed, this, [this, id] {
                if (m_frame && id != 0)
                    m_frame->SetMessageText(id);
            });
            // Qt emits released before clicked, so the idle text is set first and does not
            // overwrite a message the command itself shows.
            connect(b, &QAbstractButton::released, this, [this] {
                if (m_frame)
                    m_frame->SetMessageText(kIdleMessage);
            });
            connect(b, &QAbstractButton::clicked, this, [this, id] { emit commandTriggered(id); });
            m_buttons.push_back(b);
            w = b;
            break;
        }
        }
        w->setObjectName(QString("ctl%1").arg(c.id));
        w->setProperty(kIdProperty, c.id);
        addWidget(w);
    }
    return !controls.empty();
}

// The validity check matters for id 0: a missing property also converts to 0, so without it an
// untagged helper widget would match.
QWidget *CDlgBarEx::control(int id) const
{
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property(kIdProperty).isValid() && w->property(kIdProperty).toInt() == id)
            return w;
    return nullptr;
}

// Walks up from the innermost child to the first tagged widget, so a hit inside a combo box counts
// as the combo box. A button with id 0x64 gives 0x10064, a label with the same id 0x50064.
int CDlgBarEx::HelpHitTest(QPoint p) const
{
    QWidget *w = childAt(p);
    // Parts of the tool bar itself (its handle, the space between controls) are the bar.
    while (w && w != this && !w->property(kIdProperty).isValid())
        w = w->parentWidget();
    if (!w || w == this)
        return m_id != 0 ? m_id + barhit::Bar : 0;
    const int id = w->property(kIdProperty).toInt();
    if (id == 0)
        return 0;
    return id + (qobject_cast<CBmpButton *>(w) ? barhit::Button : barhit::Control);
}

bool CDlgBarEx::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && qobject_cast<CBmpButton *>(watched)) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (isScrollKey(ke->key()) && m_frame) {
            if (QWidget *target = m_frame->keyTarget()) {
                QWidget *to = target->focusWidget() ? target->focusWidget() : target;
                // A new event is posted because the one being filtered belongs to its sender and
                // ends with this call; the event queue deletes the posted one.
                QCoreApplication::postEvent(
                    to, new QKeyEvent(QEvent::KeyPress, ke->key(), ke->modifiers(), ke->text()));
            }
            // With a frame, the key is consumed even when there is no target, so it does not move
            // the focus between the buttons.
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter presses the button with the focus, as in a dialog.
            static_cast<CBmpButton *>(watched)->click();
            return true;
        }
    }
    return QToolBar::eventFilter(watched, e);
}

} // namespace kx::ui

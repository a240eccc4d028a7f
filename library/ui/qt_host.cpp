/*
 * Shows the host's boxes with Qt widgets and turns the button pressed into the answer code the
 * caller expects. The message, error and file conversion boxes share one path: the text is echoed
 * first, an unattended host then returns a fixed answer, and otherwise a held mouse grab is
 * released before the modal box runs. The colour, font and number pickers skip the echo, report a
 * cancel as false and leave the caller's value as it was.
 */
#include "library/ui/qt_host.h"

#include "library/controls/keypad.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/file_conv_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace kx::ui {

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// A window holding the mouse (a drag, a drawing sequence) would keep the box's buttons from it.
void releaseMouseGrab()
{
    if (QWidget *w = QWidget::mouseGrabber())
        w->releaseMouse();
}

} // namespace

CErrorDialog::CErrorDialog(const QString &text, const QString &caption, unsigned set,
                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName("CErrorDialog");
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new QLabel(text);
    label->setObjectName("message");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    struct B
    {
        unsigned bit;
        int answer;
        libstr::Id text;
        const char *name;
    };
    // The row order is the order on screen, and the default index counts along it. A set of 0x1D
    // (Quit, Continue, Cancel and 0x10) shows three buttons and makes the second, Continue, the
    // default. When several default bits are set, the highest wins.
    const B all[] = {{Quit, errans::Quit, libstr::QuitButton, "quit"},
                     {Retry, errans::Retry, libstr::RetryButton, "retry"},
                     {Continue, errans::Continue, libstr::ContinueButton, "continue"},
                     {Cancel, errans::Cancel, libstr::CancelButtonKana, "cancel"}};
    // 0x10/0x20/0x40 make the second, third or fourth offered button the default.
    const int defaultIndex = (set & 0x40) ? 3 : (set & 0x20) ? 2 : (set & 0x10) ? 1 : 0;
    // Counts only the buttons offered, so a table row skipped below does not shift the default.
    int index = 0;
    for (const B &b : all) {
        if (!(set & b.bit))
            continue;
        auto *pb = new QPushButton(kx::ui::text(b.text));
        pb->setObjectName(b.name);
        // Copied out because the table is gone once the constructor returns, while the click
        // handler lives as long as the button.
        const int answer = b.answer;
        connect(pb, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            done(answer);
        });
        // Only the chosen button is the default, whichever has the focus; with fewer buttons
        // than the default bits count, none is.
        pb->setAutoDefault(false);
        if (index == defaultIndex) {
            pb->setDefault(true);
            m_default = pb;
        }
        buttons->addWidget(pb);
        ++index;
    }
    layout->addLayout(buttons);
}

// QDialog sends both Escape and the close box here. The base version would end the dialog with
// Rejected instead of an errans:: code.
void CErrorDialog::reject()
{
    // Escape answers Cancel whatever the set offers; the error framework takes an answer of a
    // button that was not shown as the end of the dialog.
    m_answer = errans::Cancel;
    done(m_answer);
}

void CErrorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus is on the default button, or on no button at all.
    if (m_default)
        m_default->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not beep a second time.
    if (!event->spontaneous())
        host().beep(mb::IconExclamation);
}

bool QtHost::displayIsHeadless()
{
    // The name is known only once the application object exists; asked earlier, the answer is
    // false.
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

// Prefers Cancel, then Continue, and takes Quit only when neither is offered: Quit|Retry gives
// Quit, Quit|Retry|Continue gives Continue. A set with Retry alone also gives Continue, though no
// such button exists.
int QtHost::unattendedErrorAnswer(unsigned set)
{
    // Never Retry: nobody would mend what failed, so it would fail again.
    if (set & CErrorDialog::Cancel)
        return errans::Cancel;
    if (!(set & CErrorDialog::Continue) && (set & CErrorDialog::Quit))
        return errans::Quit;
    return errans::Continue;
}

// A set owner function has the last word: if it returns null, the box opens without a parent and
// the active window is not tried.
QWidget *QtHost::boxOwner() const
{
    if (owner)
        return owner();
    return QApplication::activeWindow();
}

// A picker may be asked for from inside a modal dialog, so that dialog comes before the main
// window as its parent.
QWidget *QtHost::questionOwner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return boxOwner();
}

bool QtHost::openUrl(const std::string &url)
{
    return !unattended && QDesktopServices::openUrl(QUrl(q(url)));
}

bool QtHost::chooseColour(uint32_t &rgb)
{
    if (unattended)
        return false;
    const QColor c = QColorDialog::getColor(QColor::fromRgb(rgb & 0xFFFFFF), questionOwner());
    // A cancelled colour dialog returns an invalid colour.
    if (!c.isValid())
        return false;
    // QColor::rgb() carries the alpha in its top byte, so 0xFFFF8000 is cut to 0x00FF8000, the
    // form the caller passes in.
    rgb = c.rgb() & 0xFFFFFF;
    return true;
}

bool QtHost::chooseFont(std::string &font)
{
    if (unattended)
        return false;
    // The caller's string is in QFont's own toString() format, read here and written back the same
    // way on OK.
    QFont current;
    current.fromString(q(font));
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current, questionOwner());
    if (ok)
        font = f.toString().toStdString();
    return ok;
}

bool QtHost::askNumber(const std::string &prompt, double &value)
{
    if (unattended)
        return false;
    CNumInpDlg dlg(q(prompt), keypad::Real, questionOwner());
    // Seven significant digits: 1234.56789 is offered as 1234.568, and 12345678 as 1.234568e+07.
    dlg.SetText(QString::number(value, 'g', 7));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.GetValue();
    return true;
}

void QtHost::echo(const std::string &text, const std::string &caption) const
{
    if (echoToConsole || unattended)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

QMessageBox::StandardButton plainMessageBox(QWidget *parent, QMessageBox::Icon icon,
                                            const QString &caption, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // With NoButton the call is left out, and QMessageBox picks a default by itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Splits the style into an icon field, a button-set field and default-button bits. One table pairs
// each Qt button with its answer id; it supplies the buttons to show, the default and the answer,
// so a new button set needs just one more case.
int QtHost::messageBox(const std::string &text, const std::string &caption, unsigned style)
{
    echo(text, caption);
    if (unattended)
        return unattendedAnswer(style);
    releaseMouseGrab();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (style & mb::IconMask) {
    case mb::IconHand:
        icon = QMessageBox::Critical;
        break;
    case mb::IconQuestion:
        icon = QMessageBox::Question;
        break;
    case mb::IconExclamation:
        icon = QMessageBox::Warning;
        break;
    case mb::IconAsterisk:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    struct Button
    {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Button> buttons;
    switch (style & mb::TypeMask) {
    case mb::OkCancel:
        buttons = {{QMessageBox::Ok, id::Ok}, {QMessageBox::Cancel, id::Cancel}};
        break;
    case mb::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, id::Abort},
                   {QMessageBox::Retry, id::Retry},
                   {QMessageBox::Ignore, id::Ignore}};
        break;
    case mb::YesNoCancel:
        buttons = {{QMessageBox::Yes, id::Yes},
                   {QMessageBox::No, id::No},
                   {QMessageBox::Cancel, id::Cancel}};
        break;
    case mb::YesNo:
        buttons = {{QMessageBox::Yes, id::Yes}, {QMessageBox::No, id::No}};
        break;
    case mb::RetryCancel:
        buttons = {{QMessageBox::Retry, id::Retry}, {QMessageBox::Cancel, id::Cancel}};
        break;
    // A type not listed above still gets a box that can be answered, with OK alone.
    default:
        buttons = {{QMessageBox::Ok, id::Ok}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.button;
    // The index is checked against the table below: DefButton3 on a Yes/No box gives 2, past its
    // two buttons, so no default is asked for.
    const std::size_t def = (style & mb::DefButton3) ? 2 : (style & mb::DefButton2) ? 1 : 0;
    const QMessageBox::StandardButton r =
        plainMessageBox(boxOwner(), icon, q(caption), q(text), set,
                        def < buttons.size() ? buttons[def].button : QMessageBox::NoButton);
    for (const auto &b : buttons)
        if (b.button == r)
            return b.answer;
    return unattendedAnswer(style); // closed without a button
}

int QtHost::errorDialog(const std::string &text, const std::string &caption, unsigned set)
{
    echo(text, caption);
    if (unattended)
        return unattendedErrorAnswer(set);
    releaseMouseGrab();
    CErrorDialog dlg(q(text), q(caption), set, boxOwner());
    dlg.exec();
    return dlg.answer();
}

bool QtHost::fileConversionDialog(const std::string &text, const std::string &caption,
                                  std::string *destination)
{
    // A null destination means a box without a destination to edit; otherwise the proposed one is
    // echoed on a second line.
    echo(destination ? text + "\n" + *destination : text, caption);
    if (unattended)
        return false;
    releaseMouseGrab();
    // Declared before the dialog so that it outlives it, since the dialog is handed its address.
    const QString start = destination ? q(*destination) : QString();
    CFConvDlg dlg(boxOwner(), q(text), q(caption), destination ? &start : nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Written only after the dialog is accepted; a cancel leaves the caller's path alone.
    if (destination)
        *destination = dlg.destination().toStdString();
    return true;
}

// The icon type is ignored: Qt offers a single beep.
void QtHost::beep(unsigned)
{
    if (!unattended)
        QApplication::beep();
}

// Without a status function the text is dropped.
void QtHost::statusText(const std::string &text, int ms)
{
    if (status)
        status(text, ms);
}

} // namespace kx::ui

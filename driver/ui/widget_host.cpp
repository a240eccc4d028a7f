/*
 * Shows message boxes over the active window with QMessageBox, translating a style word into Qt
 * terms and the clicked button back into an id. messageBox() takes icon, button set and default
 * button from separate bits of the style, and errorDialog() is built on it. The call blocks until
 * the box is closed.
 */
#include "driver/ui/widget_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kx::ui {

int WidgetHost::messageBox(const std::string &text, const std::string &caption, unsigned style)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (style & mb::IconMask) {
    case mb::IconHand:
        box.setIcon(QMessageBox::Critical);
        break;
    case mb::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case mb::IconExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case mb::IconAsterisk:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Pairs the Qt button with the id returned for it. The list's order matters, as the default
    // button is chosen by index.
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
    case mb::YesNoCancel:
        buttons = {{QMessageBox::Yes, id::Yes}, {QMessageBox::No, id::No},
                   {QMessageBox::Cancel, id::Cancel}};
        break;
    case mb::YesNo:
        buttons = {{QMessageBox::Yes, id::Yes}, {QMessageBox::No, id::No}};
        break;
    case mb::RetryCancel:
        buttons = {{QMessageBox::Retry, id::Retry}, {QMessageBox::Cancel, id::Cancel}};
        break;
    default:
        buttons = {{QMessageBox::Ok, id::Ok}};
    }
    for (const Button &b : buttons)
        box.addButton(b.button);
    // With Yes, No and Cancel, DefButton2 gives index 1, so No is the default. An index past the
    // end of the list sets no default here.
    const std::size_t def = (style & mb::DefButton3) ? 2 : (style & mb::DefButton2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    box.exec();
    for (const Button &b : buttons)
        if (box.clickedButton() == box.button(b.button))
            return b.answer;
    // Reached when the clicked button matches no entry: a lone OK box answers Ok, any larger set
    // answers Cancel.
    return buttons.size() > 1 ? id::Cancel : id::Ok;
}

int WidgetHost::errorDialog(const std::string &text, const std::string &caption, unsigned)
{
    // The box has a single OK button whatever set was asked for, so the answer is fixed and the
    // click is ignored.
    messageBox(text, caption, mb::Ok | mb::IconHand);
    return errans::Cancel;
}

void WidgetHost::beep(unsigned)
{
    QApplication::beep();
}

void WidgetHost::statusText(const std::string &, int) {}

} // namespace kx::ui

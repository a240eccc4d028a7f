#pragma once
// The host interface on Qt, the one every window program installs: message boxes, the error
// dialog with the error framework's buttons, the beep and the status text of the program's main
// window. Unattended, nobody can answer a box: its text goes to the console and the box takes
// the unattended answer (host.h), so a scripted run never waits.

#include "library/host/host.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace kx::ui {

// A message box with `text` as plain text: names and texts that come from files or from other
// users (a lock's holder, a model's name) may look like markup and must show as they are.
// Returns the button pressed.
QMessageBox::StandardButton
plainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The error dialog: the message and up to four buttons (Quit, Retry, Continue, Cancel) as the
// button set asks; its result is the errans:: answer of the button pressed. Escape or the close
// box answers Cancel, offered or not. Showing it sounds the exclamation beep.
class CErrorDialog : public QDialog
{
    Q_OBJECT
public:
    CErrorDialog(const QString &text, const QString &caption, unsigned buttonSet,
                 QWidget *parent = nullptr);
    int answer() const { return m_answer; }

    // Button set bits.
    static constexpr unsigned Quit = 0x1;
    static constexpr unsigned Retry = 0x2;
    static constexpr unsigned Continue = 0x4;
    static constexpr unsigned Cancel = 0x8;

    // Escape or the close box.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_answer = errans::Cancel;
    QPushButton *m_default = nullptr;
};

class QtHost : public Host
{
public:
    // The owner of the boxes (the main window once it exists); the active window without one.
    std::function<QWidget *()> owner;
    // Where status texts go (the main window's prompt pane).
    std::function<void(const std::string &, int)> status;
    // Boxes are not shown but answered as Escape would answer them.
    bool unattended = false;
    // Box and error texts are also written to standard error (for programs run from scripts).
    bool echoToConsole = false;

    // True on a platform that shows no window (offscreen, minimal): nobody could answer a box.
    static bool displayIsHeadless();

    int messageBox(const std::string &text, const std::string &caption, unsigned style) override;
    int errorDialog(const std::string &text, const std::string &caption,
                    unsigned buttonSet) override;
    void beep(unsigned iconType) override;
    void statusText(const std::string &text, int milliseconds) override;
    // The file conversion window; unattended it answers Cancel.
    bool fileConversionDialog(const std::string &text, const std::string &caption,
                              std::string *destination) override;
    // The desktop's browser, the colour and font dialogs and the keypad, over the window that
    // asks (the active modal dialog, else the owner); unattended each answers Cancel.
    bool openUrl(const std::string &url) override;
    bool chooseColour(uint32_t &rgb) override;
    bool chooseFont(std::string &font) override;
    bool askNumber(const std::string &prompt, double &value) override;

    // What an unattended error dialog answers (a box answers unattendedAnswer, also when it is
    // closed without a button).
    static int unattendedErrorAnswer(unsigned buttonSet);

private:
    QWidget *boxOwner() const;
    QWidget *questionOwner() const;
    void echo(const std::string &text, const std::string &caption) const;
};

} // namespace kx::ui

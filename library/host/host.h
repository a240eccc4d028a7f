#pragma once
// The host interface: everything core code needs from the user interface. Core code never calls
// a window; the programs implement this with Qt, tests with scripted answers (ScriptedHost).

#include "library/strings/string_table.h"

#include <cstdint>
#include <string>

namespace kx {

// Message-box styles and answers keep the numbers that string tables and button words carry.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned TypeMask = 0xF;
constexpr unsigned IconHand = 0x10; // stop
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;
constexpr unsigned IconAsterisk = 0x40; // information
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefButton2 = 0x100;
constexpr unsigned DefButton3 = 0x200;
constexpr unsigned TaskModal = 0x2000;
} // namespace mb

namespace id {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace id

// Answers of the error dialog (its end codes).
namespace errans {
constexpr int Cancel = 2;
constexpr int Quit = 3;
constexpr int Retry = 4;
constexpr int Continue = 5;
} // namespace errans

class Host
{
public:
    virtual ~Host() = default;

    // A message box; `style` is a combination of mb:: values. Returns an id:: answer.
    virtual int messageBox(const std::string &text, const std::string &caption, unsigned style) = 0;

#ifndef Q_MOC_RUN
    // The same box with table texts named by their ids (either or both), looked up here: window
    // code hands its table texts on by name and keeps one lookup of its own (kx::ui::text).
    template <class Text, class Caption>
    int messageBox(const Text &text, const Caption &caption,
                   unsigned style) requires(TextId<Text> || TextId<Caption>)
    {
        return messageBox(said(text), said(caption), style);
    }
#endif

    // The error dialog: message, caption and the button set of the error framework
    // (0x1 Quit, 0x2 Retry, 0x4 Continue, 0x8 Cancel; 0x10/0x20/0x40 pick the default).
    // Returns an errans:: answer.
    virtual int errorDialog(const std::string &text, const std::string &caption,
                            unsigned buttonSet) = 0;

    // The system sound of a message-box icon (0 for the plain beep).
    virtual void beep(unsigned iconType) = 0;

    // A temporary status-bar text; `milliseconds` 0 keeps it until replaced.
    virtual void statusText(const std::string &text, int milliseconds) = 0;
#ifndef Q_MOC_RUN
    template <TextId Id> void statusText(Id text, int milliseconds)
    {
        statusText(kx::text(text), milliseconds);
    }
#endif

    // The question before a file conversion, answered with Start (true) or Cancel: the
    // explanation and, with `destination`, an edit of the destination path that starts from its
    // value and gives back what was typed. The default asks an OK/Cancel box with the
    // destination below the text.
    virtual bool fileConversionDialog(const std::string &text, const std::string &caption,
                                      std::string *destination);

    // The standard questions of the windows, each false (nothing chosen) by default, as Cancel:
    // a web address opened in the user's browser (true once it was handed over);
    virtual bool openUrl(const std::string &url);
    // a colour chosen, starting from `rgb` (0xRRGGBB) and giving back the choice;
    virtual bool chooseColour(uint32_t &rgb);
    // a font chosen, starting from `font` (the toolkit's font description) and giving back the
    // choice;
    virtual bool chooseFont(std::string &font);
    // a number typed on the keypad under `prompt`, starting from `value`.
    virtual bool askNumber(const std::string &prompt, double &value);

    // A long operation is still at work (from its inner loops, on any thread): the place to
    // animate the busy cursor. It never dispatches messages. Nothing by default.
    virtual void stillBusy();

    // The process is asked to end with a status (Quit in the error dialog, fatal box).
    // The default ends it at once; tests override it to observe the status.
    [[noreturn]] virtual void exitProcess(int status);

private:
#ifndef Q_MOC_RUN
    template <class T> static std::string said(const T &text)
    {
        if constexpr (TextId<T>)
            return kx::text(text);
        else
            return text;
    }
#endif
};

// What a box answers when nobody can answer it (a console program, a display nobody watches):
// the safe way out, OK, No or Cancel, and Abort for an abort/retry/ignore box, so that a fatal
// box stops the process instead of going on after the failure.
int unattendedAnswer(unsigned style);

// The process-wide host. Never null: until a program installs its own, a host that answers
// every question with its default (Cancel/No/Continue) and shows nothing is in place.
Host &host();
// Installs `h` (not owned) and returns the previous host; nullptr restores the silent default,
// which answers every box with unattendedAnswer and writes the text of an abort/retry/ignore box
// on standard error.
Host *setHost(Host *h);

} // namespace kx

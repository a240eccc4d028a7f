#pragma once
// Start-up steps shared by every window program and the window tests.

#include <QStringList>

namespace kx::ui {

// QApplication sets the C library's locale from the environment; number text in files and
// formats must not follow a comma-decimal locale, so numbers go back to the classic form.
void useClassicNumbers();

// Qt's own texts (file and font dialogs, the standard buttons of message boxes and button boxes)
// in Japanese like every other text of the programs, whatever the user's locale. Installed once
// per application; false when Qt's Japanese catalogue is not installed (the texts stay English).
bool useJapaneseQtTexts();

// What every window program does right after making its QApplication (classic numbers, Qt's
// texts in Japanese, the notice of settings files left alone).
void initApplication();

// Before the QApplication of a program that also serves scripts: without a display (no DISPLAY
// and no WAYLAND_DISPLAY) Qt would abort for want of its platform, so the offscreen one is taken;
// a platform the user named (QT_QPA_PLATFORM) stays. True when the offscreen one was chosen.
bool useOffscreenWithoutDisplay();

// A termination request (SIGTERM, SIGHUP, SIGINT) ends the message loop, so the program leaves
// as after its last window closed: its model lock and private folders go with the objects that
// hold them. The signal handler only writes to a pipe; the loop does the rest.
void endOnTerminationSignal();

// The program's arguments after the QApplication took its own, each with its bytes kept
// (as pathText keeps them): a model path that is not UTF-8 still names the file.
QStringList commandLineArguments(int argc, char **argv);

} // namespace kx::ui

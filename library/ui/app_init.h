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

// What every window program does right after making its QApplication.
void initApplication();

// The program's arguments after the QApplication took its own, each with its bytes kept
// (platform::keepFileNameBytes): a model path that is not UTF-8 still names the file.
QStringList commandLineArguments(int argc, char **argv);

} // namespace kx::ui

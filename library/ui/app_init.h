#pragma once
// Start-up steps shared by every window program and the window tests.

namespace kx::ui {

// QApplication sets the C library's locale from the environment; number text in files and
// formats must not follow a comma-decimal locale, so numbers go back to the classic form.
void useClassicNumbers();

} // namespace kx::ui

#pragma once
// Where small dialogs open.

class QWidget;

namespace kx {

// Centres a window on the mouse pointer, wholly on the pointer's screen.
void PlaceWindowAtCursor(QWidget *window);

} // namespace kx

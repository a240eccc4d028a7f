#pragma once
// The arrangements of an MDI workspace as a desktop's MDI client makes them: the default
// rectangle of a new child (a large share of the workspace, each further child staggered by a
// title bar), cascade (the same staggered rectangles), tile side by side or one above another
// (the workspace shared out) and the minimised children lined up along the bottom.

#include <QRect>

#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace kx::ui {

// The `index`-th staggered rectangle in `area`, `step` pixels further right and down than the
// one before. The stagger starts again at the top left after as many steps as fit into a third
// of the area's height; every rectangle is the area less that whole stagger, so each one ends
// inside the area.
QRect staggeredRect(const QRect &area, int index, int step);

// `count` tiles sharing `area` out. Side by side: floor(sqrt(count)) tiles to a column and the
// last column takes the rest; one above another: the same, rows for columns.
std::vector<QRect> tiledRects(const QRect &area, int count, bool sideBySide);

// How far one child is staggered from the one before: its title bar and frame.
int staggerStep(const QMdiSubWindow &w);

// Gives `w` the default rectangle of the `index`-th child of `area` (a maximised child keeps its
// state and gets the rectangle for its restore).
void placeAtDefault(QMdiArea &area, QMdiSubWindow &w, int index);

// The shown children that are not minimised, restored to normal size and staggered; the active
// one comes last and stays on top.
void cascadeWindows(QMdiArea &area);
// The shown children that are not minimised, restored and tiled over the area (less the row of
// the minimised ones when there are any), the active one first.
void tileWindows(QMdiArea &area, bool sideBySide);
// The minimised children in a row along the bottom of the area from the left, further rows
// above it.
void arrangeIcons(QMdiArea &area);

} // namespace kx::ui

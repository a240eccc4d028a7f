/*
 * Places the child windows of an MDI area: staggered, tiled, or minimised ones in rows along the
 * bottom edge. Two functions compute plain rectangles from an area and numbers; the others read
 * the widgets, ask for those rectangles and apply them. Cascading and tiling first split the shown
 * children into normal and minimised, and leave the minimised ones where they are. Nothing is
 * remembered between calls: the stacking order at the call decides who goes where.
 */
#include "library/ui/mdi_arrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cmath>

namespace kx::ui {

namespace {

// The shown children, bottom of the stack first; minimised ones apart.
void shownChildren(QMdiArea &area, QList<QMdiSubWindow *> &normal,
                   QList<QMdiSubWindow *> &minimised)
{
    for (QMdiSubWindow *w : area.subWindowList(QMdiArea::StackingOrder)) {
        if (w->isHidden())
            continue;
        (w->isMinimized() ? minimised : normal).append(w);
    }
}

// The workspace left to the normal children: the minimised ones keep their row at the bottom.
QRect openArea(QMdiArea &area, const QList<QMdiSubWindow *> &minimised)
{
    QRect r = area.viewport()->rect();
    int iconRow = 0;
    for (const QMdiSubWindow *w : minimised)
        iconRow = std::max(iconRow, w->height());
    // A row as tall as the viewport or taller is ignored, so the height left stays positive.
    if (iconRow > 0 && iconRow < r.height())
        r.setBottom(r.bottom() - iconRow);
    return r;
}

void restore(QMdiSubWindow *w)
{
    if (w->isMaximized())
        w->showNormal();
}

} // namespace

QRect staggeredRect(const QRect &area, int index, int step)
{
    step = std::max(1, step);
    // The offsets use up at most a third of the height. Height 600 and step 25 give 8 steps: each
    // window is 200 smaller both ways, index 8 starts at 200 and ends on the area's edge, index 9
    // is back at the corner.
    const int steps = std::max(0, area.height() / (3 * step));
    const int at = step * (std::max(0, index) % (steps + 1));
    const int stagger = steps * step;
    return QRect(area.left() + at, area.top() + at, std::max(1, area.width() - stagger),
                 std::max(1, area.height() - stagger));
}

std::vector<QRect> tiledRects(const QRect &area, int count, bool sideBySide)
{
    std::vector<QRect> tiles;
    if (count <= 0)
        return tiles;
    // Laid out as columns of the area's width and height; one above another swaps the two.
    const int along = sideBySide ? area.width() : area.height();
    const int across = sideBySide ? area.height() : area.width();
    // Rounded down, so the last line takes the remainder: 5 windows make lines of 2 and 3, 3
    // windows make three lines of 1.
    const int perLine = std::max(1, int(std::sqrt(double(count))));
    const int lines = count / perLine;
    for (int line = 0, done = 0; line < lines; ++line) {
        const int here = line + 1 == lines ? count - done : perLine;
        // Multiplied before dividing, so neighbours share an edge and no pixel is lost: 100 in
        // three gives 0, 33, 66, 100.
        const int a0 = along * line / lines, a1 = along * (line + 1) / lines;
        for (int k = 0; k < here; ++k, ++done) {
            const int c0 = across * k / here, c1 = across * (k + 1) / here;
            tiles.push_back(sideBySide
                                ? QRect(area.left() + a0, area.top() + c0, a1 - a0, c1 - c0)
                                : QRect(area.left() + c0, area.top() + a0, c1 - c0, a1 - a0));
        }
    }
    return tiles;
}

int staggerStep(const QMdiSubWindow &w)
{
    QStyleOptionTitleBar title;
    title.initFrom(&w);
    const int bar = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, &w);
    const int frame = w.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &w);
    return std::max(1, bar + frame);
}

void placeAtDefault(QMdiArea &area, QMdiSubWindow &w, int index)
{
    const bool maximised = w.isMaximized();
    if (maximised)
        w.showNormal();
    // Set between the two state changes, so that a maximised window has this rectangle to return
    // to.
    w.setGeometry(staggeredRect(area.viewport()->rect(), index, staggerStep(w)));
    if (maximised)
        w.showMaximized();
}

void cascadeWindows(QMdiArea &area)
{
    QList<QMdiSubWindow *> normal, minimised;
    shownChildren(area, normal, minimised);
    const QRect r = openArea(area, minimised);
    for (int i = 0; i < normal.size(); ++i) {
        restore(normal[i]);
        normal[i]->setGeometry(staggeredRect(r, i, staggerStep(*normal[i])));
        // Raised from the bottom up, which keeps their order among themselves.
        normal[i]->raise();
    }
}

void tileWindows(QMdiArea &area, bool sideBySide)
{
    QList<QMdiSubWindow *> normal, minimised;
    shownChildren(area, normal, minimised);
    // Topmost first, so the active window's usual place on top earns the first tile.
    std::reverse(normal.begin(), normal.end());
    const std::vector<QRect> tiles =
        tiledRects(openArea(area, minimised), int(normal.size()), sideBySide);
    for (int i = 0; i < normal.size(); ++i) {
        restore(normal[i]);
        normal[i]->setGeometry(tiles[std::size_t(i)]);
    }
}

void arrangeIcons(QMdiArea &area)
{
    QList<QMdiSubWindow *> normal, minimised;
    shownChildren(area, normal, minimised);
    const QRect r = area.viewport()->rect();
    int x = r.left(), bottom = r.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow *w : minimised) {
        // The first test keeps an icon wider than the viewport from leaving an empty row.
        if (x > r.left() && x + w->width() > r.right() + 1) {
            x = r.left();
            bottom -= rowHeight;
            rowHeight = 0;
        }
        w->move(x, bottom - w->height());
        x += w->width();
        rowHeight = std::max(rowHeight, w->height());
    }
}

} // namespace kx::ui

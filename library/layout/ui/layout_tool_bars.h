#pragma once
// The layout screen's two tool bars on the program's main window: the tools docked at its right
// edge, the object commands at its left, each put back where the user left it ("PrnToolBarState"
// and "PrnToolBarState2" in the "Print" key below the program's own key). A docked bar's place is
// the side it is docked at and its order among the bars of that side. A bar dragged off the
// window floats; it floats at its place on the screen again when that place lies on a screen,
// else it is docked at the side it was last docked at.

#include <QPointer>
#include <Qt>

#include <array>
#include <string>

class QMainWindow;
class QRect;
class QToolBar;

namespace kx::layout::ui {

inline constexpr const char *kToolBarStates[2] = {"PrnToolBarState", "PrnToolBarState2"};

class LayoutToolBars
{
public:
    // Takes both bars, which are not shown before dock().
    LayoutToolBars(QToolBar *tools, QToolBar *objects);
    ~LayoutToolBars();
    LayoutToolBars(const LayoutToolBars &) = delete;
    LayoutToolBars &operator=(const LayoutToolBars &) = delete;

    QToolBar *tools() const { return m_bars[0]; }
    QToolBar *objects() const { return m_bars[1]; }

    // Entering: both bars on `frame` at their kept places (no key: the first places) and shown.
    void dock(QMainWindow &frame, const std::string &programKey);
    // Leaving: the places kept under the key (none without one), the bars off the window.
    void undock(const std::string &programKey);
    // While the pages print the bars rest.
    void setShown(bool shown);
    // `bar` of `frame` floating at `r` (screen coordinates), as a drag off the window leaves it.
    static void floatAt(QMainWindow &frame, QToolBar &bar, const QRect &r);

private:
    // The side bar `i` is docked at, or was last docked at while it floats.
    Qt::ToolBarArea lastSide(int i) const;

    std::array<QPointer<QToolBar>, 2> m_bars;
    std::array<Qt::ToolBarArea, 2> m_lastSide{Qt::RightToolBarArea, Qt::LeftToolBarArea};
    QPointer<QMainWindow> m_frame;
};

} // namespace kx::layout::ui

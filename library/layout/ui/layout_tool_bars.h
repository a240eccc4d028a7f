#pragma once
// The layout screen's two tool bars on the program's main window: the tools docked at its right
// edge, the object commands at its left, each put back where the user left it ("PrnToolBarState"
// and "PrnToolBarState2" in the "Print" key below the program's own key). A bar's place is the
// side it is docked at and its order among the bars of that side; a bar docks only (a place
// beside the window is not kept, so none is offered).

#include <QPointer>

#include <array>
#include <string>

class QMainWindow;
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

private:
    std::array<QPointer<QToolBar>, 2> m_bars;
    QPointer<QMainWindow> m_frame;
};

} // namespace kx::layout::ui

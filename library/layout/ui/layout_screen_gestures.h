#pragma once
// The layout screen's mouse gestures on the page: the canvas's events go to PageGestures
// (library/layout/page_gestures.h), which decides them; this shows what the pointer would do and
// carries out what a finished gesture makes of the layout.

#include "library/layout/page_gestures.h"

#include <QPoint>

#include <cstdint>

namespace kx::layout::ui {

class PageLayoutScreen;

class LayoutScreenGestures
{
public:
    LayoutScreenGestures(PageLayoutScreen &screen, PageLayout &layout, const LayoutMapping &mapping,
                         const GridSettings &grid);

    // What the gestures decide: the tool, the tracking frame.
    PageGestures &state() { return m_gestures; }
    const PageGestures &state() const { return m_gestures; }

    // ---- mouse events of the canvas (window pixels, the events' times in milliseconds) ----
    void pressAt(Qt::MouseButton b, QPoint px, std::int64_t timeMs);
    void moveTo(QPoint px, std::int64_t timeMs);
    // The mouse over the page with no button held: the pointer shows what a press would do.
    void hoverAt(QPoint px);
    // Ctrl went down or up.
    void controlKey(bool down);
    void releaseAt(Qt::MouseButton b, QPoint px, Qt::KeyboardModifiers m);
    void doubleClickAt(QPoint px);

private:
    void createToolObject(int tool, LayoutRect r);

    PageLayoutScreen &m_screen;
    PageGestures m_gestures;
};

} // namespace kx::layout::ui

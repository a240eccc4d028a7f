#pragma once
// A tool window of a frame (the overview, the drawing palette, a bar floating beside the frame)
// floats above its owner, the frame, and above no other program. A window manager ties a tool
// window to its owner only when the owner is on the screen first: one mapped before its owner is
// tied to nothing, and the owner is stacked over it. A tool window shown while its owner is not
// yet on the screen therefore goes there right after the owner.

#include <QObject>

#include <functional>

class QWidget;

namespace kx::ui {

// Whether the window that owns `tool` (its parent's window) is on the screen; true without one.
bool ownerOnScreen(const QWidget &tool);

class AfterOwner : public QObject
{
public:
    // `show` puts the tool window on the screen (its base class's show: never `tool.show()` of a
    // window that routes its shows here).
    AfterOwner(QWidget &tool, std::function<void()> show);

    // Shows the tool window at once when its owner is on the screen, else right after the owner
    // goes there.
    void show();
    // A show that waits for the owner is dropped.
    void cancel() { m_waiting = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showWaiting();

    QWidget &m_tool;
    std::function<void()> m_show;
    bool m_waiting = false;
};

// For a tool window that does not route its shows through an AfterOwner (a bar put back floating
// from the settings): shown before its owner is on the screen, it is taken off the screen again
// and shown right after the owner. Nothing for one hidden or whose owner is on the screen.
void followOwner(QWidget &tool);

} // namespace kx::ui

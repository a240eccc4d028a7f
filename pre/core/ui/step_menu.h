#pragma once
// A step window's own popup in the frame's menu bar: inserted before the zoom menu and shown
// only while its window is the active one; its commands rest while the window is inactive.

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;

class StepMenu : public QObject
{
    Q_OBJECT
public:
    // `title`: the popup's text; `objectName`: its name for scripts.
    StepMenu(CSubWnd *window, const char *title, const char *objectName);

    QMenu *menu() const { return m_menu; }
    bool active() const { return m_active; }
    // Adds command `id` to the frame and the popup: `run` when chosen, enabled while the window
    // is active and `enabled` holds. `text` is the item's text, `tip` its status text.
    QAction *add(int id, const QString &text, const QString &tip, std::function<void()> run,
                 std::function<bool()> enabled);
    void addSeparator();
    // Called with the window's activation.
    std::function<void(bool)> onActivated;

private:
    void activated(bool active);

    CSubWnd *m_window;
    QMenu *m_menu;
    bool m_active = false;
};

// Ctrl and Shift held now (the rules of both windows look at them when they are asked).
bool ctrlShiftHeld();

} // namespace kx::pre::ui

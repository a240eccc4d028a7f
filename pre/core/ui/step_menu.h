#pragma once
// A step window's own popup in the frame's menu bar, stated as the window's table: the frame
// places it before the zoom menu, shows it while its window is the active one and rests its
// commands otherwise.

#include "library/ui/kx_mdi_frame.h"

#include <QObject>

#include <functional>
#include <string>

class QAction;

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;

class StepMenu : public QObject
{
    Q_OBJECT
public:
    // `title`: the popup's text; `objectName`: its name for scripts.
    StepMenu(CSubWnd *window, const std::string &title, const char *objectName);

    // Adds command `id` to the frame and the popup: `run` when chosen, enabled while `enabled`
    // holds. `text` is the item's text, `tip` its status text.
    QAction *add(int id, const QString &text, const QString &tip, std::function<void()> run,
                 std::function<bool()> enabled);
    void addSeparator();
    // Hands the popup's table to the frame, once every item is added.
    void install();
    // Called with the window's activation.
    std::function<void(bool)> onActivated;

private:
    void activated(bool active);

    CSubWnd *m_window;
    kx::ui::WindowMenus m_table;
    bool m_active = false;
};

// Ctrl and Shift held now (the rules of both windows look at them when they are asked).
bool ctrlShiftHeld();

} // namespace kx::pre::ui

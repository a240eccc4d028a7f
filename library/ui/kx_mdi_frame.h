#pragma once
// The MDI frame base: a main window whose workspace is an MDI area, over which whole-workspace
// screens can be pushed (a stack); the topmost pushed screen is shown, popping returns to the
// one below or to the MDI area. While any screen is pushed the frame shows no menu bar and none
// of its own tool bars, only the dialog bar of the top screen when it has one.
//
// The frame's menus and bars show the active window's part only: each window states its popups,
// its items in the frame's popups and its tool bars in a table, the frame installs them, and
// another window's commands rest and leave the menus while it is not the active one.

#include "library/utilities/window_command_owners.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <vector>

class QMdiSubWindow;

class QDockWidget;
class QMdiArea;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace kx::ui {

class CDlgBarEx;
class CPDVStatusBar;
class MenuRest;
struct BarControl;

// An item of a window's table. Popups are found by their object names, commands by their
// actions' ("cmd<id>", children of the frame).
struct WindowMenuItem
{
    const char *menu; // the popup's object name; nullptr: a command of the window without an item
    int id;           // 0: a separator
    bool own = true;  // false: the frame's command, placed in the window's popup as well
};

// A popup of the window's own, placed before the frame's popup `before` (at the end without it).
struct WindowPopup
{
    const char *name;
    QString title;
    const char *before;
};

struct WindowToolBar
{
    const char *name;
    QString title;
    std::vector<int> ids; // 0: a separator
};

struct WindowMenus
{
    std::vector<WindowPopup> popups;
    std::vector<WindowMenuItem> items;
    std::vector<WindowToolBar> toolBars;
};

// What an install made.
struct InstalledMenus
{
    std::vector<QMenu *> popups;
    std::vector<QToolBar *> toolBars;
};

// What a pushed screen may answer when the frame wants to pop it.
enum class PopAnswer { Destroy = 0, HideAndKeep = 1, Refuse = 2 };

// Implemented by widgets that are pushed over the workspace.
class PushedScreen
{
public:
    virtual ~PushedScreen() = default;
    // Told after the push, once the push has returned (the screen is visible).
    virtual void onPushed() {}
    // Asked before a pop.
    virtual PopAnswer queryPop() { return PopAnswer::Destroy; }
    // The key table the frame carries while the screen is on top; 0: the frame's own.
    virtual int keyTable() const { return 0; }
    // The frame's copy over a screen that is no model window: its drawing to the clipboard.
    virtual void copyDrawing() {}
};

// The string id of the idle prompt.
constexpr int kIdleMessage = 57345;
// The command that pops the top screen.
constexpr int kPopScreenCommand = 10116;

class CKXMDIFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CKXMDIFrame(QWidget *parent = nullptr);
    ~CKXMDIFrame() override;

    QMdiArea *mdiArea() const { return m_mdi; }

    // Shows `screen` over the workspace, with its dialog bar `bar` (or none) at the top; the
    // frame takes ownership of both.
    virtual void PushModalScreen(QWidget *screen, QToolBar *bar = nullptr);
    // Pushes `screen` with a dialog bar built from `controls` (none when empty); `barId` is
    // the bar's id. Returns the bar.
    virtual CDlgBarEx *CreateScreenBar(QWidget *screen, const std::vector<BarControl> &controls,
                                       int barId);
    // Pops the topmost screen as it answers; false when nothing is pushed or it refused.
    bool PopModalScreen();
    int pushedCount() const { return static_cast<int>(m_pushed.size()); }
    QWidget *topScreen() const { return m_pushed.empty() ? nullptr : m_pushed.back().screen; }
    // The dialog bar of the top screen (none when it has none); a failed check when nothing is
    // pushed.
    QToolBar *GetModalScreenBar() const;

    // Shows a string of the string table (its prompt part) in the status bar; the idle
    // message shows the frame's current prompt.
    virtual void SetMessageText(int id);
    // A button of a screen's dialog bar was clicked; the base pops the screen on the pop
    // command.
    virtual void OnBarCommand(int id);

    // ---- the windows' menus and bars ----
    // Installs `window`'s table: its popups (a popup of that name already in the bar is taken as
    // it is), its items in its own and the frame's popups (in a frame's popup its items form a
    // group of their own), its tool bars at the top, hidden. An item of a popup or command the
    // frame lacks is left out. Returns what it made.
    InstalledMenus installWindowMenus(QMdiSubWindow *window, const WindowMenus &menus);
    // The state command `id` shows, given its own rule's: absent while it belongs to a window
    // other than the active one.
    CommandState windowCommandState(int id, const CommandState &own) const
    {
        return m_owners.stateOf(id, own);
    }
    // After the commands' states were applied: the popups of windows other than the active one
    // leave the bar, every menu holds its shown items only, and a popup that holds none leaves it.
    void holdWindowMenus();

    // The model status bar with panes of `widths` characters, between the workspace and the
    // prompt bar (a column with the workspace above it); the frame owns it.
    CPDVStatusBar *installModelBar(const std::vector<int> &widths);

protected:
    // After every push and accepted pop (what the frame shows has changed).
    virtual void onScreensChanged() {}
    // A menu item highlighted or a tool-bar button hovered shows its action's status tip (the
    // prompt of its command); leaving it gives an empty tip and the idle message comes back, as
    // does a button a closing menu uncovers under the resting pointer (library/ui/menu_rest.h).
    virtual void showStatusTip(const QString &tip);
    bool event(QEvent *e) override;

public:
    // Where the scrolling keys of a dialog bar go: the top screen, else the active MDI child.
    QWidget *keyTarget() const;

private:
    void windowActivated(QMdiSubWindow *window);
    // The active window's tool bars shown, the other windows' hidden (not while screens cover).
    void showWindowBars();

    struct WindowParts
    {
        const QMdiSubWindow *window;
        std::vector<QPointer<QMenu>> popups;
        std::vector<QPointer<QToolBar>> toolBars;
        QMetaObject::Connection gone; // the window's end: its parts forgotten
    };
    std::vector<WindowParts> m_windowParts;
    WindowCommandOwners m_owners;

    struct Pushed
    {
        QWidget *screen;
        QToolBar *bar;
        bool menuWasVisible;
    };

    QStackedWidget *m_stack;
    QMdiArea *m_mdi;
    std::vector<Pushed> m_pushed;         // screens owned through the stack, bars by the frame
    std::vector<QToolBar *> m_hiddenBars; // the frame's bars hidden by the first push
    std::vector<QPointer<QDockWidget>> m_hiddenDocks; // its docked tools, likewise
    QPointer<QMdiSubWindow> m_activeUnderScreens;     // the active window when the first came
    bool m_maximizedUnderScreens = false;             // and whether it was maximised
    MenuRest *m_menuRest;                             // a child of the frame
};

} // namespace kx::ui

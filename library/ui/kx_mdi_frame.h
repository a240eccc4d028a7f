#pragma once
// The MDI frame base: a main window whose workspace is an MDI area, over which whole-workspace
// screens can be pushed (a stack); the topmost pushed screen is shown, popping returns to the
// one below or to the MDI area. While any screen is pushed the frame shows no menu bar and none
// of its own tool bars, only the dialog bar of the top screen when it has one.

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QMdiSubWindow;

class QDockWidget;
class QMdiArea;
class QStackedWidget;
class QToolBar;

namespace kx::ui {

class CDlgBarEx;
struct BarControl;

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
    // The dialog bar of the top screen (none when it has none); std::out_of_range when
    // nothing is pushed.
    QToolBar *GetModalScreenBar() const;

    // Shows a string of the string table (its prompt part) in the status bar; the idle
    // message shows the frame's current prompt.
    virtual void SetMessageText(int id);
    // A button of a screen's dialog bar was clicked; the base pops the screen on the pop
    // command.
    virtual void OnBarCommand(int id);

protected:
    // After every push and accepted pop (what the frame shows has changed).
    virtual void onScreensChanged() {}
    // A menu item highlighted or a tool-bar button hovered shows its action's status tip (the
    // prompt of its command); leaving it gives an empty tip and the idle message comes back.
    virtual void showStatusTip(const QString &tip);
    bool event(QEvent *e) override;

public:
    // Where the scrolling keys of a dialog bar go: the top screen, else the active MDI child.
    QWidget *keyTarget() const;

private:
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
};

} // namespace kx::ui

#pragma once
// The MDI frame base: a main window whose workspace is an MDI area, over which whole-workspace
// screens can be pushed (a stack); the topmost pushed screen is shown, popping returns to the
// one below or to the MDI area.

#include <QMainWindow>

#include <vector>

class QMdiArea;
class QStackedWidget;

namespace kx::ui {

// What a pushed screen may answer when the frame wants to pop it.
enum class PopAnswer { Destroy = 0, HideAndKeep = 1, Refuse = 2 };

// Implemented by widgets that are pushed over the workspace.
class PushedScreen
{
public:
    virtual ~PushedScreen() = default;
    // Told after the push (the screen is visible).
    virtual void onPushed() {}
    // Asked before a pop.
    virtual PopAnswer queryPop() { return PopAnswer::Destroy; }
};

class CKXMDIFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CKXMDIFrame(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdi; }

    // Shows `screen` over the workspace; the frame takes ownership.
    virtual void PushModalScreen(QWidget *screen);
    // Pops the topmost screen as it answers; false when nothing is pushed or it refused.
    bool PopModalScreen();
    int pushedCount() const { return static_cast<int>(m_pushed.size()); }
    QWidget *topScreen() const { return m_pushed.empty() ? nullptr : m_pushed.back(); }

private:
    QStackedWidget *m_stack;
    QMdiArea *m_mdi;
    std::vector<QWidget *> m_pushed; // owned through the stack
};

} // namespace kx::ui

#pragma once
// A menu that closes may uncover a tool-bar button under the resting pointer: the window system
// then tells the button that the pointer entered it (a window manager does so after the chosen
// command has run), and the button shows its prompt over the one the command has just set,
// although the user never moved onto it. The frame shows its current prompt instead; once the
// pointer moves, a button under it shows its prompt again.

#include <QObject>
#include <QPoint>

class QWidget;

namespace kx::ui {

class MenuRest : public QObject
{
public:
    // Watches the menus of `frame` (popups whose parent lies in it).
    explicit MenuRest(QWidget &frame);
    ~MenuRest() override;

    // Whether a button's prompt arriving now is one the closing menu uncovered: no menu is open
    // and the pointer has not moved since the last of the frame's menus closed.
    bool uncovered() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget &m_frame;
    bool m_resting = false;
    QPoint m_closedAt;
};

} // namespace kx::ui

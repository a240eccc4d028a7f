#pragma once
// The lists of a result window (its tables and sheets): they go with the window, shown while it
// is the active result window and no page is pushed over the workspace, hidden otherwise, so
// that no list stands over another window's picture or over the print page. A child of its
// window; the frame finds them all when a page is pushed or popped.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QMdiSubWindow;

namespace kx::post::ui {

class PostFrameServices;

class WindowLists : public QObject
{
    Q_OBJECT
public:
    WindowLists(QMdiSubWindow &window, const PostFrameServices &frame);

    // A list of the window (made again when its values change); shown or hidden at once.
    void add(QWidget *list);
    // Whether the user sees the window: it is the active result window (or stands alone) and no
    // page covers the workspace.
    bool wanted() const;
    // Shown when wanted (also a list the user closed), hidden otherwise.
    void place();

private:
    void show(bool on);

    QMdiSubWindow &m_window;
    const PostFrameServices &m_frame;
    std::vector<QPointer<QWidget>> m_lists;
    bool m_areaHooked = false;
};

} // namespace kx::post::ui

#pragma once
// The overview window and the linked views: a burst of view changes in the result windows
// reaches the overview (and, while the views are linked, the other windows) once, a short
// time after its last change.

#include <QObject>
#include <QTimer>

namespace kx::post::ui {

class CTotalView;
class PostDocument;
class PostFrameServices;
class ResultWndSet;

class OverviewLink
{
public:
    OverviewLink(PostDocument &doc, PostFrameServices &services, ResultWndSet &wnds, QWidget *frame,
                 bool linked);
    ~OverviewLink();
    OverviewLink(const OverviewLink &) = delete;
    OverviewLink &operator=(const OverviewLink &) = delete;

    CTotalView *overview() const { return m_overview; }
    bool linked() const { return m_linked; }
    void setLinked(bool linked);
    // A view change or another notice, delivered after the burst it belongs to.
    void notify(int message);
    bool pending() const { return m_timer.isActive(); }
    // The windows take the active one's view now (when linked) and the overview follows.
    void sync();
    // The windows changed their views each on its own (tiled, cascaded): no link, the overview
    // follows at once.
    void refreshOverviewOnly();
    void toggleOverview();
    void stop();

private:
    void deliver();

    ResultWndSet &m_wnds;
    CTotalView *m_overview = nullptr;
    QTimer m_timer;
    int m_pending = 0;
    bool m_linked = true;
};

} // namespace kx::post::ui

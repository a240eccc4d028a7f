#include "post/frame/ui/overview_link.h"

#include "post/frame/ui/result_wnd_set.h"
#include "post/views/ui/total_view.h"

namespace kx::post::ui {

namespace {
// A burst of view changes reaches the overview this long after its last change.
constexpr int kOverviewDelayMs = 500;
} // namespace

OverviewLink::OverviewLink(PostDocument &doc, PostFrameServices &services, ResultWndSet &wnds,
                           QWidget *frame, bool linked)
    : m_wnds(wnds), m_linked(linked)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kOverviewDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { deliver(); });
    m_overview = new CTotalView(doc, services, frame);
}

OverviewLink::~OverviewLink()
{
    m_timer.stop();
    delete m_overview;
}

void OverviewLink::setLinked(bool linked)
{
    m_linked = linked;
    if (m_linked)
        sync();
}

void OverviewLink::notify(int message)
{
    m_pending = message;
    m_timer.start();
}

void OverviewLink::deliver()
{
    if (m_linked)
        sync(); // tells the overview too
    else
        m_overview->notice(m_pending);
}

void OverviewLink::sync()
{
    m_wnds.alignToActive();
    refreshOverviewOnly();
}

void OverviewLink::refreshOverviewOnly()
{
    // The windows' own notices of this change are answered here.
    m_timer.stop();
    m_overview->notice(notice::ViewChanged);
}

void OverviewLink::toggleOverview()
{
    if (m_overview->isVisible()) {
        m_overview->hide();
    } else {
        m_overview->show();
        m_overview->notice(notice::ViewChanged);
    }
}

void OverviewLink::stop()
{
    m_timer.stop();
}

} // namespace kx::post::ui

/*
 * Keeps the result windows in an array whose index is the window number, with null for one not
 * made yet, so the loops here skip null slots. show() fills a slot on first use and lets the
 * events object watch the window; later calls reuse it. A fit-pending mark, set there and again
 * when a new file is read, tells windows still waiting for their first fit from those with a view.
 * joinCommonView() relies on it both to find a view to share and to decide whether the restored
 * window may take it.
 */
#include "post/frame/ui/result_wnd_set.h"

#include "post/views/ui/post_wnd.h"

#include <QMdiArea>
#include <QWidget>

#include <algorithm>

namespace kx::post::ui {

ResultWndSet::ResultWndSet(QMdiArea &area, PostDocument &doc, PostFrameServices &frame,
                           Factory factory, QObject &events)
    : m_area(area), m_doc(doc), m_frame(frame), m_factory(std::move(factory)), m_events(events)
{}

ResultWndSet::~ResultWndSet()
{
    // The windows use the document: they go first.
    for (CPostWnd *&w : m_wnds) {
        delete w;
        // An emptied slot keeps the loops and lookups off this window while the later ones are
        // destroyed.
        w = nullptr;
    }
}

CPostWnd *ResultWndSet::at(int number) const
{
    // The range test comes before the cast, which would turn -1 into a huge index.
    return number >= 0 && number < ResultWndCount ? m_wnds[std::size_t(number)] : nullptr;
}

CPostWnd *ResultWndSet::active() const
{
    return dynamic_cast<CPostWnd *>(m_area.activeSubWindow());
}

int ResultWndSet::numberOf(const CPostWnd *w) const
{
    const auto it = std::find(m_wnds.begin(), m_wnds.end(), w);
    return it == m_wnds.end() ? kOtherWindow : int(it - m_wnds.begin());
}

// Climbs the parent chain from `watched`. For a legend the steps are legend, canvas, window, so
// the canvas has set the flag by the time the window matches. `onCanvas` is left untouched when
// the result is null.
CPostWnd *ResultWndSet::owning(const QObject *watched, bool &onCanvas) const
{
    // What lies on the drawing area (a legend) is part of it.
    bool throughCanvas = false;
    for (const QObject *o = watched; o; o = o->parent())
        for (CPostWnd *c : m_wnds) {
            if (!c)
                continue;
            throughCanvas = throughCanvas || o == c->canvas();
            if (o == c) {
                onCanvas = throughCanvas;
                return c;
            }
        }
    return nullptr;
}

bool ResultWndSet::inFrame(const QWidget *w) const
{
    return w->window() == m_area.window();
}

const CPostWnd *ResultWndSet::commonViewHolder(const CPostWnd *except) const
{
    const auto holds = [except](const CPostWnd *c) {
        // A window still waiting for its fit, or with a scale of 0 or less, has no view worth
        // sharing.
        return c && c != except && !c->isMinimized() && !c->fitPending() && c->view().scale > 0;
    };
    if (const CPostWnd *a = active(); holds(a))
        return a;
    const auto it = std::find_if(m_wnds.begin(), m_wnds.end(), holds);
    return it == m_wnds.end() ? nullptr : *it;
}

void ResultWndSet::joinCommonView(const QObject *watched) const
{
    bool onCanvas = false;
    CPostWnd *w = owning(watched, onCanvas);
    if (!w || onCanvas || w->isMinimized() || !w->fitPending() || !m_doc.isLoaded())
        return;
    if (const CPostWnd *c = commonViewHolder(w))
        w->takeViewOnFirstShow(c->view());
}

CPostWnd *ResultWndSet::show(int number, bool minimised, const QIcon &icon)
{
    if (number < 0 || number >= ResultWndCount)
        return nullptr;
    // A reference to the slot, so assigning the factory's result below also stores it.
    CPostWnd *&w = m_wnds[std::size_t(number)];
    if (w) {
        // An existing window ignores `minimised` and `icon`; it is restored if needed and
        // activated.
        if (w->isMinimized())
            w->showNormal();
        m_area.setActiveSubWindow(w);
        return w;
    }
    w = m_factory(number, m_doc, m_frame);
    w->setWindowIcon(icon);
    w->setFitPending(true);
    m_area.addSubWindow(w);
    w->installEventFilter(&m_events);
    if (minimised) {
        w->showMinimized();
        CPostWnd *first = m_wnds[WndHenkei];
        if (first && first != w && !first->isMinimized())
            w->SetViewTransform(&first->view());
    } else {
        w->show();
        m_area.setActiveSubWindow(w);
    }
    return w;
}

void ResultWndSet::broadcast(int message) const
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->onNotice(message);
}

void ResultWndSet::redraw() const
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->SetViewTransform(&w->view());
}

void ResultWndSet::redraw(std::span<const int> numbers) const
{
    // Numbers out of range or of windows not made yet are skipped, since at() gives null for both.
    for (int n : numbers)
        if (CPostWnd *w = at(n))
            w->SetViewTransform(&w->view());
}

void ResultWndSet::resetForNewFile() const
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->ResetForNewFile();
}

void ResultWndSet::modelRead(bool newFile) const
{
    for (CPostWnd *w : m_wnds)
        if (w) {
            if (newFile) {
                // commonViewHolder() tests both the mark and the scale. Without a new file neither
                // changes, and each window redraws with the view it had.
                w->setFitPending(true);
                w->view().scale = kFitPending;
            }
            w->SetViewTransform(&w->view());
            w->canvas()->update();
        }
}

void ResultWndSet::modelClosed() const
{
    for (CPostWnd *w : m_wnds)
        if (w) {
            w->canvas()->update();
            w->SetViewTransform(&w->view());
        }
}

void ResultWndSet::arrange(bool tile) const
{
    if (tile)
        m_area.tileSubWindows();
    else
        m_area.cascadeSubWindows();
    // The refit has to follow the layout, which gives the windows their new sizes.
    for (CPostWnd *w : m_wnds)
        if (w)
            w->refit();
}

void ResultWndSet::setCursor(Qt::CursorShape shape) const
{
    for (CPostWnd *w : m_wnds)
        if (w)
            w->canvas()->setCursor(shape);
}

void ResultWndSet::alignToActive() const
{
    if (CPostWnd *a = active()) {
        // Only origin and scale are passed on, not the active window's width and height. Without
        // an active result window nothing changes.
        const PostViewTransform v = a->view();
        for (CPostWnd *w : m_wnds)
            if (w && w != a)
                w->SetZoom(v.originX, v.originY, v.scale);
    }
}

bool ResultWndSet::activeMaximized() const
{
    const CPostWnd *a = active();
    return a && a->isMaximized();
}

} // namespace kx::post::ui

/*
 * Turns paints, resizes, scrolling, zoom requests and window state changes into updates of one
 * view transform, m_view, which the drawing then reads. While its scale is kFitPending the view
 * cannot be drawn or zoomed; SetViewTransform, the first paint or a restore from the icon fits it
 * to the model or takes over a linked window's view. Screen paints and copies both run through the
 * virtual Draw, followed by the scale bar. The flag array tells the drawing what to show: a paint
 * narrows it to the painted region before Draw, while a copy switches every flag on first and
 * narrows it afterwards. The scroll bars follow m_view and are set again after each zoom, fit or
 * resize.
 */
#include "post/views/ui/post_wnd.h"

#include "post/views/ui/grid_dialog.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/ui_text.h"
#include "post/core/element_visibility.h"
#include "post/resources/post_string_ids.h"
#include "post/views/arrow_settings.h"
#include "post/views/scale_settings.h"
#include "post/views/window_command_ids.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace kx::post::ui {

namespace {

// The horizontal dialog base unit / 4 of the scale bar's placement, from the default font.
int baseUnitQuarter()
{
    // Integer division: an average character width of 9 pixels gives 2. The lower bound of 1 keeps
    // the bar from collapsing to no height with a font narrower than 4 pixels.
    return std::max(1, QFontMetrics(QApplication::font()).averageCharWidth() / 4);
}

ScrollRequest requestOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollRequest::LineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollRequest::LineForward;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollRequest::PageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollRequest::PageForward;
    case QAbstractSlider::SliderMove:
        return ScrollRequest::Thumb;
    case QAbstractSlider::SliderToMinimum:
        return ScrollRequest::Start;
    case QAbstractSlider::SliderToMaximum:
        return ScrollRequest::End;
    default:
        return ScrollRequest::Other;
    }
}

// What a drawing target shows: the clip region of the screen or a bitmap, everything for a
// vector copy.
class ShownRegion : public ShownArea
{
public:
    explicit ShownRegion(const DrawTarget &t) : m_target(t) {}
    bool everything() const override { return m_target.kind == DrawTarget::Vector; }
    bool meets(const ScreenRect &box) const override
    {
        // A QRect built from two corner points includes both, so a box with left equal to right is
        // still one pixel wide and can meet the clip region.
        return m_target.clip.intersects(
            QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
    }
    bool shows(int x, int y) const override { return m_target.clip.contains(QPoint(x, y)); }

private:
    // Held by reference, so the target must outlive this object; the visibility tests below build
    // it as a temporary for a single call.
    const DrawTarget &m_target;
};

} // namespace

QSize usableResultWndSize(const QMdiArea *area)
{
    // A workspace of 1200 x 800 gives 900 x 600; the fixed size serves when there is no workspace.
    return area ? QSize(area->width() * 3 / 4, area->height() * 3 / 4) : QSize(640, 480);
}

PostCanvas::PostCanvas(CPostWnd *owner) : QWidget(nullptr), m_owner(owner)
{
    // Without tracking Qt reports moves only while a button is held, and the coordinates in the
    // status panes would not follow the pointer.
    setMouseTracking(true);
    // Qt no longer erases the background before a paint, so paintClient must fill the region
    // itself, even when no model is loaded.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(32, 32);
}

void PostCanvas::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    m_owner->paintClient(p, e->region());
}

void PostCanvas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_owner->clientResized(size());
}

void PostCanvas::mouseMoveEvent(QMouseEvent *e)
{
    m_owner->clientMouseMoved(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

// The flag array is sized once for the largest model, with kGaussSlots entries per element for a
// window that works by Gauss points, so loading a model needs no resizing here.
CPostWnd::CPostWnd(PostDocument &doc, PostFrameServices &frame, poststr::Id titleId,
                   bool selectsGaussPoints, QWidget *parent)
    : CKXMDIChild(parent), m_doc(doc), m_frame(frame), m_titleId(titleId),
      m_gaussUnit(selectsGaussPoints),
      m_flags(std::size_t(selectsGaussPoints ? kMaxElements * kGaussSlots : kMaxElements), 0)
{
    m_view.scale = kFitPending;
    setWindowTitle(kx::ui::text(titleId));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *client = new QWidget;
    auto *grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_canvas = new PostCanvas(this);
    // Screen readers and the acceptance scripts find the result drawing by the window's name.
    m_canvas->setAccessibleName(windowTitle());
    m_hBar = new QScrollBar(Qt::Horizontal);
    m_vBar = new QScrollBar(Qt::Vertical);
    m_hBar->setObjectName("hscroll");
    m_vBar->setObjectName("vscroll");
    grid->addWidget(m_canvas, 0, 0);
    grid->addWidget(m_vBar, 0, 1);
    grid->addWidget(m_hBar, 1, 0);
    setWidget(client);
    for (QScrollBar *bar : {m_hBar, m_vBar}) {
        const bool horizontal = bar == m_hBar;
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, horizontal](int action) {
            if (m_settingBars)
                return;
            // When Qt emits this signal the slider position has already moved but the bar's value
            // has not. The view takes what it can of the request, and the position it really
            // reached is then written back, so bar and picture agree at the ends of the range.
            scrollBy(horizontal, requestOf(action), bar->sliderPosition());
            bar->setSliderPosition(horizontal ? m_scroll.hPos : m_scroll.vPos);
        });
    }
    // One default for every reader, also after a cancelled arrow dialog.
    m_arrowHead = readArrowHead();
}

CPostWnd::~CPostWnd() = default;

bool CPostWnd::isMinimizedNow() const
{
    return isMinimized();
}

// Works on the view passed in, which need not be the window's own. Without model extents the scale
// becomes 1, so drawing still gets a positive scale.
void CPostWnd::fitIfPending(PostViewTransform &v) const
{
    if (v.scale != kFitPending)
        return;
    if (const auto e = GetModelExtents(model()))
        fitToClient(v, *e, GetLeftMargin());
    else
        v.scale = 1.0f;
}

void CPostWnd::storeExtents()
{
    // A window that takes another's view without being fitted still needs the model's extents
    // (scroll bars, scale bounds).
    if (const auto e = GetModelExtents(model())) {
        m_view.xMin = float(e->xMin);
        m_view.yMin = float(e->yMin);
        m_view.xMax = float(e->xMax);
        m_view.yMax = float(e->yMax);
    }
}

void CPostWnd::SetViewTransform(const PostViewTransform *v)
{
    if (!m_doc.isLoaded())
        return;
    // Null or the window's own view means "keep the view": the pending fit, the flags, the bars
    // and the repaint below are still done.
    if (v && v != &m_view) {
        // The client size is the window's own.
        const int w = m_view.width, h = m_view.height;
        m_view = *v;
        m_view.width = w;
        m_view.height = h;
    }
    // A minimised window has no client area worth fitting to, so the fit stays pending until it is
    // restored. A linked window's view takes precedence over fitting.
    if (m_fitPending && !isMinimizedNow()) {
        if (!applyFirstView())
            fitIfPending(m_view);
        m_fitPending = false;
    }
    if (m_view.scale != kFitPending)
        storeExtents();
    m_flagsStale = true;
    selectEverything();
    m_frame.UpdateStatusBar();
    updateScrollBars();
    m_canvas->update();
}

void CPostWnd::Draw(QPainter &p, PostViewTransform &v, int /*mode*/)
{
    fitIfPending(v);
    // The metrics are those of the font already set in the painter, so callers set the numeric
    // font before calling Draw.
    const QFontMetrics fm = p.fontMetrics();
    m_textHeight = fm.height();
    m_textWidth = fm.averageCharWidth();
}

void CPostWnd::ResetForNewFile()
{
    // Views of the previous model must not be reachable with ZoomBack. With the scale pending,
    // updateScrollBars also puts the bars back to an empty range.
    m_history.clear();
    m_view.scale = kFitPending;
    m_fitPending = true;
    updateScrollBars();
}

int scaleTextLeft(const QPainter &p, const QString &text, int left, const QRect &client)
{
    // With the client's right edge at 799 and a text 60 pixels wide, the text starts at 737 at the
    // latest; a smaller `left` is kept.
    return std::min(left, client.right() - p.fontMetrics().horizontalAdvance(text) - 2);
}

void CPostWnd::DrawScaleBar(QPainter &p, const float *value, const QRect &client)
{
    if (!HasScaleBar())
        return;
    const int u = baseUnitQuarter();
    QRect bar;
    // The right and bottom edges are set first because left and top are measured from them. With u
    // = 1 and a client ending at (799, 599), the bracket spans x 766 to 799 and y 597 to 599, then
    // moves to x 748 to 781 and y 583 to 585.
    bar.setRight(client.right());
    bar.setLeft(bar.right() - 33);
    bar.setBottom(client.bottom());
    bar.setTop(bar.bottom() - 2 * u);
    bar.translate(-18 * u, -14 * u);
    p.save();
    p.setPen(QPen(m_doc.colour(18), 1));
    p.drawPolyline(QPolygon(
        {bar.topLeft(), bar.bottomLeft(), bar.bottomRight(), QPoint(bar.right(), bar.top() - 1)}));
    p.setFont(m_doc.scaleFont());
    p.setPen(m_doc.scaleTextColour());
    // Without a value the bracket is still drawn, with no number under it.
    const QString text = value ? QString::asprintf("%f", double(*value)) : QString();
    // The number starts under the bracket.
    p.drawText(QPoint(scaleTextLeft(p, text, bar.left(), client),
                      bar.bottom() + 2 + p.fontMetrics().ascent()),
               text);
    p.restore();
    // Where the window's own bar lies (a page picture's bar is not the window's).
    if (p.device() == m_canvas)
        m_scaleBarRect = bar;
}

bool CPostWnd::listCommand(int id, CGridDialog *table)
{
    if (!table)
        return false;
    // The window shows the list when the user sees the window (WindowLists): the print page
    // takes a numeric list unseen.
    if (id == cmd::CopyValues)
        return table->copyText();
    if (id == cmd::PrintValues)
        return table->print();
    return false;
}

bool CPostWnd::IsElementVisible(const DrawTarget &t, int element) const
{
    return elementShown(model(), element, m_view, ShownRegion(t));
}

bool CPostWnd::IsGaussPointVisible(const DrawTarget &t, int point) const
{
    return gaussPointShown(model(), m_doc.gaussFlags(), point, m_view, ShownRegion(t));
}

bool CPostWnd::isSelectedElementVisible(const DrawTarget &t, int element) const
{
    // The qualified call skips overrides: an override of IsElementVisible that uses this method
    // would otherwise call itself without end.
    return CPostWnd::IsElementVisible(t, element) && elementSelected(m_doc.elementFlags(), element);
}

void CPostWnd::SelectVisibleElements(const DrawTarget &t)
{
    // Asks the virtual visibility test, so a window that overrides it also narrows its flags here.
    selectShownElements(model(), m_flags, [&](int e) { return IsElementVisible(t, e); });
    m_flagsStale = false;
}

void CPostWnd::SelectVisibleGaussPoints(const DrawTarget &t)
{
    selectShownGaussPoints(model(), m_doc.elementFlags(), m_doc.gaussFlags(), m_flags,
                           [&](int g) { return IsGaussPointVisible(t, g); });
    m_flagsStale = false;
}

void CPostWnd::SetAllElementFlags(std::uint8_t value)
{
    setAllFlags(model(), m_flags, false, value);
    m_flagsStale = false;
}

void CPostWnd::SetAllGaussFlags(std::uint8_t value)
{
    setAllFlags(model(), m_flags, true, value);
    m_flagsStale = false;
}

void CPostWnd::selectEverything()
{
    if (GetSelectionUnit() == ElementUnit)
        SetAllElementFlags(1);
    else
        SetAllGaussFlags(1);
}

void CPostWnd::selectVisible(const DrawTarget &t)
{
    if (GetSelectionUnit() == ElementUnit)
        SelectVisibleElements(t);
    else
        SelectVisibleGaussPoints(t);
}

void CPostWnd::afterViewChange()
{
    m_flagsStale = true;
    m_canvas->update();
    updateScrollBars();
    m_frame.NotifyOverview(notice::ViewChanged);
}

void CPostWnd::SetZoom(int originX, int originY, float scale)
{
    if (!m_doc.isLoaded())
        return;
    // The extents must be current before clampScale, which takes its bounds from the view.
    storeExtents();
    // Compared as it would be stored: a scale past the bounds changes nothing once bounded.
    const float bounded = float(clampScale(scale, m_view));
    if (bounded == m_view.scale && originX == m_view.originX && originY == m_view.originY)
        return;
    // A view not yet fitted (a window still an icon) was never shown: going back to it would
    // paint with no element on the screen.
    if (m_view.scale > 0)
        m_history.push(m_view);
    m_view.originX = originX;
    m_view.originY = originY;
    m_view.scale = bounded;
    selectEverything();
    afterViewChange();
}

void CPostWnd::ZoomBack()
{
    // goBack writes the earlier view into m_view; with an empty history nothing is repainted or
    // announced.
    if (!m_history.goBack(m_view))
        return;
    m_flagsStale = true;
    updateScrollBars();
    m_canvas->update();
    if (!isMinimizedNow())
        m_frame.NotifyOverview(notice::ViewChanged);
}

void CPostWnd::ZoomInAt(QPoint p)
{
    // A scale that is not positive covers the pending view too, which can neither be zoomed nor be
    // kept as a step to go back to.
    if (!m_doc.isLoaded() || m_view.scale <= 0)
        return;
    m_history.push(m_view);
    ZoomAbout(m_view, p.x(), p.y(), double(m_view.scale) * kZoomStep);
    afterViewChange();
}

void CPostWnd::ZoomInRect(const QRect &r)
{
    if (!m_doc.isLoaded() || m_view.scale <= 0)
        return;
    // The old view is copied first and enters the history only when the zoom succeeds, so a
    // refused rectangle leaves no step that changes nothing.
    const PostViewTransform before = m_view;
    // The right and bottom edges are one past QRect's own: left 10 with width 20 gives 30, where
    // right() would give 29.
    if (!zoomToRect(m_view, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}))
        return;
    m_history.push(before);
    afterViewChange();
}

void CPostWnd::ZoomOutAt(QPoint p)
{
    if (!m_doc.isLoaded() || m_view.scale <= 0)
        return;
    // Zooming out is a step of its own and takes nothing from the history, so ZoomBack after it
    // returns to the closer view.
    m_history.push(m_view);
    ZoomAbout(m_view, p.x(), p.y(), double(m_view.scale) / kZoomStep);
    afterViewChange();
}

void CPostWnd::scrollBy(bool horizontal, ScrollRequest r, int thumb)
{
    const view::Axis axis = horizontal ? view::Axis::Horizontal : view::Axis::Vertical;
    const int units = view::scrollUnits(m_scroll, m_view, axis, r, thumb);
    if (units != 0) {
        const int moved = view::scroll(m_scroll, m_view, axis, units);
        // Shifts the pixels already on the canvas by the distance the view really moved, so Qt
        // repaints just the strip uncovered. At the end of the range there are no units to move
        // and the picture stays.
        m_canvas->scroll(horizontal ? moved : 0, horizontal ? 0 : moved);
        scrollScaleBar(horizontal ? moved : 0, horizontal ? 0 : moved);
        scrolled(horizontal ? moved : 0, horizontal ? 0 : moved);
    }
    m_flagsStale = true;
    m_frame.NotifyOverview(notice::ViewChanged);
}

void CPostWnd::scrollScaleBar(int dx, int dy)
{
    // The bar stays where it is while the picture moves: repaint its old and new place.
    if (!HasScaleBar() || m_scaleBarRect.isEmpty())
        return;
    // The canvas scroll has carried the bar's pixels along, so the shifted place holds a stray
    // copy. The stored rectangle is the bracket alone; the margins reach out over the number below
    // it.
    m_canvas->update(m_scaleBarRect.translated(dx, dy).adjusted(0, 0, 32, 24));
    m_canvas->update(m_scaleBarRect.adjusted(0, 0, 32, 24));
}

void CPostWnd::updateScrollBars()
{
    // Without a model or a fitted scale the default state is used, as there is no picture to
    // scroll over.
    m_scroll = m_doc.isLoaded() && m_view.scale > 0 ? scrollStateFor(m_view) : ScrollState{};
    // Keeps the bars' handler from taking these changes for scrolling by the user.
    m_settingBars = true;
    m_hBar->setRange(0, std::max(0, m_scroll.hMax));
    m_vBar->setRange(0, std::max(0, m_scroll.vMax));
    m_hBar->setPageStep(std::max(1, view::pageUnits(m_view, view::Axis::Horizontal)));
    m_vBar->setPageStep(std::max(1, view::pageUnits(m_view, view::Axis::Vertical)));
    m_hBar->setValue(m_scroll.hPos);
    m_vBar->setValue(m_scroll.vPos);
    m_settingBars = false;
}

void CPostWnd::onNotice(int message)
{
    if (message == notice::ModeChanged)
        RebuildMenu();
    else if (message == notice::Repaint)
        m_canvas->update();
}

void CPostWnd::refit()
{
    if (!m_doc.isLoaded() || isMinimizedNow())
        return;
    m_view.width = m_canvas->width();
    m_view.height = m_canvas->height();
    // Setting the sentinel forces a fresh fit even when the view already has a scale. The history
    // is left as it is.
    m_view.scale = kFitPending;
    fitIfPending(m_view);
    m_fitPending = false;
    m_flagsStale = true;
    updateScrollBars();
    m_canvas->update();
}

bool CPostWnd::applyFirstView()
{
    // False tells the callers to fit the model instead. The stored view is not dropped here: a
    // paint may use it before giveUsableSize applies it again at the final size and then clears
    // it.
    if (!m_firstView || !GetModelExtents(model()))
        return false;
    m_view.width = m_canvas->width();
    m_view.height = m_canvas->height();
    storeExtents();
    // As linked views pass it on: origin and scale as they are.
    m_view.originX = m_firstView->originX;
    m_view.originY = m_firstView->originY;
    m_view.scale = m_firstView->scale;
    return true;
}

void CPostWnd::giveUsableSize()
{
    // This runs from a timer, so the window may have been minimised again in the meantime.
    if (isMinimizedNow() || !mdiArea()) {
        m_firstView.reset();
        return;
    }
    bool resized = false;
    const QSize usable = usableResultWndSize(mdiArea());
    // Only a window under half the usable size in either direction is enlarged. With 900 x 600
    // usable, one of 400 x 500 is resized and one of 500 x 300 is kept.
    if (!isMaximized() && (width() < usable.width() / 2 || height() < usable.height() / 2)) {
        const QSize area = mdiArea()->viewport()->size();
        // Moves the window so that it fits into the workspace: in a viewport 1200 wide, a 900 wide
        // window at x 500 goes to 300. The inner max keeps the upper limit from dropping below 0,
        // which std::clamp does not allow.
        const QPoint at(std::clamp(x(), 0, std::max(0, area.width() - usable.width())),
                        std::clamp(y(), 0, std::max(0, area.height() - usable.height())));
        setGeometry(QRect(at, usable));
        resized = true;
    }
    // The common view is taken once, at the size the window keeps.
    if (m_doc.isLoaded() && applyFirstView()) {
        m_fitPending = false;
        m_flagsStale = true;
        updateScrollBars();
        m_canvas->update();
    } else if (resized) {
        // An earlier fit was made for the small size, so it is done again; a window that kept its
        // size keeps its view.
        refit();
    }
    m_firstView.reset();
}

void CPostWnd::renderCopy(QPainter &p, QSize size, DrawTarget::Kind kind)
{
    m_view.width = size.width();
    m_view.height = size.height();
    // The flags still describe the region painted last; without this the copy would lack the
    // elements outside it.
    selectEverything();
    p.save();
    p.setFont(m_doc.numericFont());
    Draw(p, m_view, 0);
    p.restore();
    if (HasScaleBar())
        DrawScaleBar(p, GetScaleValue(), QRect(QPoint(0, 0), size));
    if (const auto origin = shownLegendOrigin()) {
        // On white with a grey frame, as the floating legend looks.
        const QRect box(*origin, GetLegendRect().size());
        p.save();
        p.fillRect(box, Qt::white);
        p.setPen(Qt::gray);
        // drawRect with a thin pen covers one pixel more than the rectangle's width and height, so
        // shrinking by one keeps the frame inside the box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.restore();
        const QPoint rows = *origin + QPoint(0, 2);
        DrawLegend(p, &rows);
    }
    const DrawTarget t{kind, QRegion(0, 0, size.width(), size.height())};
    selectVisible(t);
    m_flagsStale = false;
}

void CPostWnd::paintClient(QPainter &p, const QRegion &region)
{
    p.fillRect(region.boundingRect(), m_doc.colour(9));
    if (!m_doc.isLoaded())
        return;
    // The fit has to come before the flags are chosen, because visibility is tested against the
    // fitted view.
    if (m_fitPending && !isMinimizedNow()) {
        if (!applyFirstView())
            fitIfPending(m_view);
        m_fitPending = false;
        updateScrollBars();
    }
    // Hidden behind a maximised active window: nothing to draw.
    CPostWnd *active = m_frame.GetActiveResultWnd();
    if (active && active != this && active->isMaximized())
        return;
    const DrawTarget t{DrawTarget::Screen, region};
    selectVisible(t);
    p.save();
    p.setFont(m_doc.numericFont());
    Draw(p, m_view, 0);
    p.restore();
    if (HasScaleBar())
        DrawScaleBar(p, GetScaleValue(), m_canvas->rect());
}

void CPostWnd::clientResized(QSize size)
{
    // The size is recorded even when nothing else can be done yet, so that a later fit finds it.
    m_view.width = size.width();
    m_view.height = size.height();
    if (!m_doc.isLoaded() || isMinimizedNow())
        return;
    updateScrollBars();
    m_flagsStale = true;
    m_frame.NotifyOverview(notice::ViewChanged);
}

void CPostWnd::clientMouseMoved(QPoint p)
{
    if (!m_doc.isLoaded() || m_view.scale <= 0)
        return;
    const WorldPoint w = screenToWorld(p.x(), p.y(), m_view);
    // The space flag reserves a place for the sign, so 3.5 and -3.5 both take six characters and
    // the pane does not jitter.
    m_frame.setStatusPane(1, QString::asprintf("% 6.2f", w.x));
    m_frame.setStatusPane(2, QString::asprintf("% 6.2f", w.y));
}

void CPostWnd::closeEvent(QCloseEvent *e)
{
    // A result window lives as long as the program; closing it only minimises it.
    e->ignore();
    // With a modal screen active the request closes the frame's screen instead, and the window is
    // not minimised.
    if (m_frame.IsModalScreenActive()) {
        m_frame.closeFrame();
        return;
    }
    showMinimized();
}

void CPostWnd::changeEvent(QEvent *e)
{
    CKXMDIChild::changeEvent(e);
    // The event carries the old state, so a restore shows as minimised before and not minimised
    // now.
    if (e->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized) &&
        !isMinimizedNow())
        // After the workspace has placed the restored window.
        QTimer::singleShot(0, this, &CPostWnd::giveUsableSize);
    if (e->type() == QEvent::WindowStateChange && !isMinimizedNow() && m_fitPending) {
        m_view.width = m_canvas->width();
        m_view.height = m_canvas->height();
        // Passing the window's own view keeps it and carries out the pending fit at the size just
        // stored; the delayed giveUsableSize fits again if it enlarges the window.
        SetViewTransform(&m_view);
    }
}

} // namespace kx::post::ui

/*
 * Shows the model in a child window of the frame and turns mouse, wheel, key and scroll bar input
 * into view changes and selections. The canvas only forwards its events; the window holds the
 * view, the rubber band and the fit state. A view change goes to m_view first, and the scroll
 * bars, the canvas and the frame are then brought up to date, after zooms by viewMoved(). Clicks
 * and band drags end in PickAt() and PickInRect(), which report the objects that left and joined
 * the selection.
 */
#include "pre/core/ui/sub_wnd.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/resources/pre_string_ids.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace kx::pre::ui {

ModelCanvas::ModelCanvas(CSubWnd *owner) : m_owner(owner)
{
    setObjectName("canvas");
    // Without tracking, moves would arrive only while a button is down and the coordinate display
    // would stand still.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintCanvas() has to cover the whole
    // canvas, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 40);
}

void ModelCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_owner->paintCanvas(p);
}

void ModelCanvas::resizeEvent(QResizeEvent *)
{
    m_owner->canvasResized(width(), height());
}

void ModelCanvas::mousePressEvent(QMouseEvent *e)
{
    // A press that passOutsidePress() takes for itself never reaches the window's gestures.
    if (kx::ui::CKXMDIChild::passOutsidePress(this, e))
        return;
    m_owner->canvasPress(e);
}

void ModelCanvas::mouseMoveEvent(QMouseEvent *e)
{
    m_owner->canvasMove(e);
}

void ModelCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    m_owner->canvasRelease(e);
}

void ModelCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (kx::ui::CKXMDIChild::passOutsidePress(this, e))
        return;
    m_owner->canvasDoubleClick(e);
}

void ModelCanvas::keyPressEvent(QKeyEvent *e)
{
    m_owner->canvasKey(e);
}

void ModelCanvas::wheelEvent(QWheelEvent *e)
{
    // A wheel notch is normally 120 units and the division cuts towards zero: 240 gives 2 steps,
    // -120 gives -1 and 90 gives none.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0)
        return;
    if (e->modifiers() & Qt::ControlModifier) {
        const QPoint p = e->position().toPoint();
        // One event zooms by one step about the cursor, however many notches it carries.
        steps > 0 ? m_owner->zoomInAt(p) : m_owner->zoomOutAt(p);
        return;
    }
    // Three lines for each notch: 240 units scroll six lines up.
    for (int i = 0; i < 3 * std::abs(steps); ++i)
        m_owner->vScroll(steps > 0 ? scroll::LineUp : scroll::LineDown);
}

CSubWnd::CSubWnd(PreFrame *frame, model::ModelStore &store, prestr::Id titleId, int accelId,
                 unsigned drawWhat)
    : m_frame(frame), m_store(store), m_titleId(titleId), m_accelId(accelId), m_drawWhat(drawWhat)
{
    setWindowTitle(kx::ui::text(titleId));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setGesturesEnabled(true);
    m_view.canPick = [this](const model::ObjRef &o) { return CanPick(o); };
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_canvas = new ModelCanvas(this);
    // Screen readers and the acceptance scripts find the drawing area by the window's name.
    m_canvas->setAccessibleName(windowTitle());
    m_h = new QScrollBar(Qt::Horizontal);
    m_v = new QScrollBar(Qt::Vertical);
    m_h->setObjectName("hscroll");
    m_v->setObjectName("vscroll");
    grid->addWidget(m_canvas, 0, 0);
    grid->addWidget(m_v, 0, 1);
    grid->addWidget(m_h, 1, 0);
    setWidget(body);
    // Both bars share this translation into scroll codes. Qt emits actionTriggered before it takes
    // over the bar's new value, so the position that syncScrollBars() sets during the call
    // replaces Qt's own step.
    auto hook = [this](QScrollBar *bar, bool vertical) {
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, vertical](int action) {
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = scroll::LineUp;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = scroll::LineDown;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = scroll::PageUp;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = scroll::PageDown;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = scroll::Top;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = scroll::Bottom;
                break;
            default:
                return; // thumb tracking scrolls only when released
            }
            vertical ? vScroll(code) : hScroll(code);
        });
        // A dragged thumb scrolls the view once, on release, to the position it was left at.
        connect(bar, &QScrollBar::sliderReleased, this, [this, bar, vertical] {
            vertical ? vScroll(scroll::ThumbPosition, bar->sliderPosition())
                     : hScroll(scroll::ThumbPosition, bar->sliderPosition());
        });
    };
    hook(m_h, false);
    hook(m_v, true);
}

const EditorState &CSubWnd::editor() const
{
    return m_frame->editor();
}

// Target 0 is the window's own canvas, as paintCanvas() passes it. For other targets the key-point
// marks and the highlighted selection are left out.
void CSubWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    paintModelLayer(p, v, target);
    if (target == 0)
        paintSelectionLayer(p, v);
}

void CSubWnd::paintModelLayer(QPainter &p, const model::ViewTransform &v, int target)
{
    unsigned what = m_drawWhat;
    if (target != 0)
        what &= ~paint::KeyPoints;
    PaintModel(p, m_store.data(), editor(), v, what);
}

void CSubWnd::paintSelectionLayer(QPainter &p, const model::ViewTransform &v)
{
    QtGeometryPainter g(p, editor());
    for (const model::ObjRef &o : m_view.selection())
        g.DrawHighlighted(m_store.data(), o, v);
}

void CSubWnd::paintCanvas(QPainter &p)
{
    p.fillRect(m_canvas->rect(), colourRef(editor().colours[14]));
    const int highlight = m_frame->highlightMode();
    // The highlight modes replace the normal drawing, selection included, but only in the active
    // model window. A mode other than 0 and Materials is itself the segment flag that
    // paintMemberSets() looks for, hence the cast.
    if (highlight == 0 || m_frame->activeModelWindow() != this)
        OnDraw(p, m_view.transform(), 0);
    else if (highlight == highlight::Materials)
        PaintModel(p, m_store.data(), editor(), m_view.transform(), paint::AnalysisModel);
    else
        paintMemberSets(p, m_store.data(), editor(), m_view.transform(), uint16_t(highlight));
    if (!m_band.isNull()) {
        // Width 0 makes a cosmetic pen, one pixel wide under any painter transform.
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_band.normalized());
    }
    const auto &zoom = m_frame->zoomMode();
    if (zoom.bandVisible() && m_frame->activeModelWindow() == this) {
        p.setPen(QPen(colourRef(editor().colours[4]).darker(300), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        const model::DevicePoint a = zoom.anchor(), c = zoom.corner();
        p.drawRect(QRect(QPoint(a.x, a.y), QPoint(c.x, c.y)).normalized());
    }
}

void CSubWnd::canvasPress(QMouseEvent *e)
{
    // A press during a band drag starts a new gesture: the band's drag will not end.
    if (!m_band.isNull()) {
        m_band = QRect();
        m_canvas->update();
    }
    gesturePress(e);
}

void CSubWnd::canvasMove(QMouseEvent *e)
{
    canvasMouseMoved(e->position().toPoint());
    gestureMove(e);
}

void CSubWnd::canvasRelease(QMouseEvent *e)
{
    gestureRelease(e);
}

void CSubWnd::canvasDoubleClick(QMouseEvent *e)
{
    // A second press, as the gestures have always seen it.
    gesturePress(e);
}

void CSubWnd::canvasResized(int w, int h)
{
    // Layout may first report an empty size, so the initial fit waits until both sides are above 0
    // and then runs once. fitModel() relies on m_fitted to know that this has happened.
    const bool first = !m_fitted && w > 0 && h > 0;
    if (first) {
        m_view.fitInitial(w, h);
        m_fitted = true;
    }
    m_view.setClientSize(w, h);
    // The window takes its final size in steps (laid out, then maximised); a fitted model
    // follows them until the user moves the view. The view before the first fit was never one
    // of this model's, so it is not one to go back to.
    if (m_fitModelOnResize && m_view.fitModel(m_store.data(), false))
        m_canvas->update();
    SetScrollRanges();
    m_frame->viewChanged();
}

void showCursorCoordinates(PreFrame &frame, const model::ViewTransform &v, QPoint p)
{
    frame.showCoordinates(ModelView::coordinateText(model::DeviceToWorldX(v, p.x())),
                          ModelView::coordinateText(model::DeviceToWorldY(v, p.y())));
}

void CSubWnd::canvasMouseMoved(QPoint p)
{
    showCursorCoordinates(*m_frame, m_view.transform(), p);
}

// Gives the scroll step for a key, or nothing for a key that does not scroll. The codes serve both
// directions, so LineUp with `horizontal` set means left. Home and End run along the horizontal
// bar, and with Ctrl along the vertical one: Ctrl+Home yields {false, Top}.
std::optional<ScrollKey> scrollKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_PageUp:
        return ScrollKey{false, scroll::PageUp};
    case Qt::Key_PageDown:
        return ScrollKey{false, scroll::PageDown};
    case Qt::Key_End:
        return ScrollKey{!ctrl, scroll::Bottom};
    case Qt::Key_Home:
        return ScrollKey{!ctrl, scroll::Top};
    case Qt::Key_Left:
        return ScrollKey{true, scroll::LineUp};
    case Qt::Key_Up:
        return ScrollKey{false, scroll::LineUp};
    case Qt::Key_Right:
        return ScrollKey{true, scroll::LineDown};
    case Qt::Key_Down:
        return ScrollKey{false, scroll::LineDown};
    default:
        return std::nullopt;
    }
}

void CSubWnd::canvasKey(QKeyEvent *e)
{
    if (const std::optional<ScrollKey> step = scrollKey(e->key(), e->modifiers()))
        step->horizontal ? hScroll(step->code) : vScroll(step->code);
}

void CSubWnd::onModelChanged(int)
{
    SetScrollRanges();
    m_canvas->update();
}

// The selection refers to objects of the previous model, so it is dropped before the repaint.
// Unlike ClearSelection(), this does not call OnObjectsRemoved().
void CSubWnd::onModelReplaced()
{
    m_view.clearSelection();
    SetScrollRanges();
    m_canvas->update();
}

// The common end of a zoom, a step back or a shown range. Clearing m_fitModelOnResize keeps later
// resizes from fitting the model again over the view just chosen.
void CSubWnd::viewMoved()
{
    m_fitModelOnResize = false;
    SetScrollRanges();
    m_canvas->update();
    m_frame->viewChanged();
}

void CSubWnd::ZoomAt(int x, int y, float scale)
{
    // The view gets the current model data before it zooms, as in the other zooms and in
    // showRange().
    m_view.boundBy(m_store.data());
    m_view.zoomAt(x, y, scale);
    viewMoved();
}

void CSubWnd::zoomInAt(QPoint p)
{
    m_view.boundBy(m_store.data());
    m_view.zoomIn(model::DevicePoint{p.x(), p.y()});
    viewMoved();
}

void CSubWnd::zoomOutAt(QPoint p)
{
    m_view.boundBy(m_store.data());
    m_view.zoomOut(model::DevicePoint{p.x(), p.y()});
    viewMoved();
}

void CSubWnd::zoomToRect(const model::DeviceRect &r)
{
    m_view.boundBy(m_store.data());
    m_view.zoomToRect(r);
    viewMoved();
}

void CSubWnd::GoBack()
{
    if (m_view.goBack())
        viewMoved();
}

// Refreshes neither the scroll bars nor the canvas, unlike viewMoved(); that is left to the
// caller.
void CSubWnd::SetOrigin(int32_t x, int32_t y)
{
    m_fitModelOnResize = false;
    m_view.setOrigin(x, y);
    m_frame->viewChanged();
}

bool CSubWnd::showRange(const WorldRange &r)
{
    // When the view declines the range, the result is false and resizes go on following the model
    // as before.
    m_view.boundBy(m_store.data());
    if (!m_view.showRange(r))
        return false;
    viewMoved();
    return true;
}

void CSubWnd::fitModel()
{
    // Before the first fit there is no usable size, so only the flag is set and canvasResized()
    // does the fitting later.
    if (m_fitted && m_view.fitModel(m_store.data()))
        viewMoved();
    // Must come after viewMoved(), which clears the flag; set earlier, the model would not follow
    // the next resize.
    m_fitModelOnResize = true;
}

void CSubWnd::SetScrollRanges()
{
    m_view.setScrollRanges(m_store.data());
    syncScrollBars();
}

void CSubWnd::syncScrollBars()
{
    // The bars follow the view here, so their signals are held back until the function returns.
    const QSignalBlocker bh(m_h), bv(m_v);
    // Ranges go before values because setValue() clamps to the current range: with an old maximum
    // of 50, a position of 80 would end at 50. A negative maximum from the view becomes 0, which
    // leaves the bar nothing to scroll.
    m_h->setRange(0, std::max(0, m_view.hMax()));
    m_v->setRange(0, std::max(0, m_view.vMax()));
    m_h->setPageStep(std::max(1, view::pageUnits(m_view.transform(), view::Axis::Horizontal)));
    m_v->setPageStep(std::max(1, view::pageUnits(m_view.transform(), view::Axis::Vertical)));
    m_h->setValue(m_view.hPos());
    m_v->setValue(m_view.vPos());
}

void CSubWnd::vScroll(int code, int thumb)
{
    if (m_view.scrollVertical(code, thumb)) {
        m_fitModelOnResize = false;
        syncScrollBars();
        m_canvas->update();
        m_frame->viewChanged();
    } else {
        // The view did not move, but the bar may have been dragged; this puts its thumb back to
        // the view's position.
        syncScrollBars();
    }
}

void CSubWnd::hScroll(int code, int thumb)
{
    if (m_view.scrollHorizontal(code, thumb)) {
        m_fitModelOnResize = false;
        syncScrollBars();
        m_canvas->update();
        m_frame->viewChanged();
    } else {
        syncScrollBars();
    }
}

unsigned CSubWnd::keyFlags(Qt::KeyboardModifiers m)
{
    unsigned f = 0;
    if (m & Qt::ShiftModifier)
        f |= keys::Shift;
    if (m & Qt::ControlModifier)
        f |= keys::Control;
    return f;
}

void CSubWnd::PickAt(unsigned flags, model::DevicePoint p)
{
    PickResult r = m_view.pickAt(m_store.data(), editor().pickSize, flags, p);
    // Removals are reported before additions, so a listener hears of the newly picked objects
    // last.
    OnObjectsRemoved(r.removed);
    OnObjectsAdded(r.added);
    m_canvas->update();
}

void CSubWnd::PickInRect(unsigned flags, const model::DeviceRect &rect)
{
    PickResult r = m_view.pickInRect(m_store.data(), editor().pickSize, flags, rect);
    OnObjectsRemoved(r.removed);
    OnObjectsAdded(r.added);
    m_canvas->update();
}

void CSubWnd::ClearSelection()
{
    const auto removed = m_view.clearSelection();
    // With an empty pick mask the selection is still cleared, but nobody is told.
    if (m_view.pickMask() != 0)
        OnObjectsRemoved(removed);
    m_canvas->update();
}

void CSubWnd::OnLClick(Qt::KeyboardModifiers m, QPoint p)
{
    PickAt(keyFlags(m), model::DevicePoint{p.x(), p.y()});
}

void CSubWnd::OnLDragStart(Qt::KeyboardModifiers, QPoint p)
{
    m_bandStart = p;
    // QRect(p, p) covers one pixel and so is not null: the band exists from the first moment, and
    // a null rectangle stands for no band.
    m_band = QRect(p, p);
}

void CSubWnd::OnLDragMove(Qt::KeyboardModifiers, QPoint p)
{
    m_band = QRect(m_bandStart, p);
    m_canvas->update();
}

void CSubWnd::OnLDragEnd(Qt::KeyboardModifiers m, QPoint p)
{
    const QRect r = QRect(m_bandStart, p).normalized();
    // Cleared before the pick, so the repaint that PickInRect() asks for no longer shows the band.
    m_band = QRect();
    // right() and bottom() of a QRect are the last pixels inside it, so 1 is added for the outer
    // edge: a drag from (10, 5) to (30, 20) gives 10, 5, 31, 21.
    PickInRect(keyFlags(m), model::DeviceRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

void CSubWnd::closeEvent(QCloseEvent *e)
{
    // Model windows are never closed by the user: the close minimises.
    e->ignore();
    showMinimized();
}

bool CSubWnd::event(QEvent *e)
{
    // Both a window activation and incoming focus are reported to the frame; the event then goes
    // on to the base class for its normal handling.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn)
        m_frame->viewActivated();
    return CKXMDIChild::event(e);
}

} // namespace kx::pre::ui
